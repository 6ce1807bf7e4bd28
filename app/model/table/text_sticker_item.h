#pragma once
// The mutable text style of one table editing cell.
#include "app/model/ribbon_enum.h"

#include <QString>

class TextStickerItem {
 public:
  TextStickerItem(bool isBold, double size) : fontSize(size), bold(isBold) {}

  double fontSize;
  QString fontName;  // "" is the default family
  bool bold;
  bool obliqueness = false;  // italic
  bool underline = false;
  bool strikethrough = false;
  double lineSpacing = 0.0;
  double wordSpacing = 0.0;
  TextAlignmentType alignment = TextAlignmentType::center;
  bool antiWhite = false;  // white on black
};
