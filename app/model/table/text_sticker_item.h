#pragma once
// The mutable text style of one table editing cell.
#include "app/model/ribbon_enum.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <string>

// How a text runs: straight lines, vertical columns, or along an arc.
enum class TextDirectionAlignmentType { normal, ver, arcAngle };
inline qint64 value(TextDirectionAlignmentType member) { return static_cast<qint64>(member); }
// Throws std::invalid_argument "Invalid value for TextDirectionAlignmentType: <code>".
template <>
inline TextDirectionAlignmentType fromValue<TextDirectionAlignmentType>(qint64 code) {
  if (code < 0 || code > 2)
    throw std::invalid_argument("Invalid value for TextDirectionAlignmentType: " + std::to_string(code));
  return static_cast<TextDirectionAlignmentType>(code);
}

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
  TextDirectionAlignmentType textDirec = TextDirectionAlignmentType::normal;  // tables keep it as it is
  bool antiWhite = false;                                                     // white on black

  // The values a copy replaces; the others keep this record's.
  struct Changes {
    std::optional<TextAlignmentType> alignment = {};
    std::optional<bool> antiWhite = {};
    std::optional<bool> bold = {};
    std::optional<QString> fontName = {};
    std::optional<double> fontSize = {};
    std::optional<double> lineSpacing = {};
    std::optional<bool> obliqueness = {};
    std::optional<bool> strikethrough = {};
    std::optional<TextDirectionAlignmentType> textDirec = {};
    std::optional<bool> underline = {};
    std::optional<double> wordSpacing = {};
  };
  [[nodiscard]] TextStickerItem copyWith(const Changes& c) const {
    TextStickerItem next = *this;
    if (c.alignment) next.alignment = *c.alignment;
    if (c.antiWhite) next.antiWhite = *c.antiWhite;
    if (c.bold) next.bold = *c.bold;
    if (c.fontName) next.fontName = *c.fontName;
    if (c.fontSize) next.fontSize = *c.fontSize;
    if (c.lineSpacing) next.lineSpacing = *c.lineSpacing;
    if (c.obliqueness) next.obliqueness = *c.obliqueness;
    if (c.strikethrough) next.strikethrough = *c.strikethrough;
    if (c.textDirec) next.textDirec = *c.textDirec;
    if (c.underline) next.underline = *c.underline;
    if (c.wordSpacing) next.wordSpacing = *c.wordSpacing;
    return next;
  }
};
