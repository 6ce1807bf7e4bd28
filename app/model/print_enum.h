#pragma once
// Stored codes of printing that templates keep: the paper kind (a template's
// paperType) and the paper output direction (its rotation, in degrees).
// fromValue<E>(code) gives the first member with that code and never falls
// back: an unknown code throws std::invalid_argument
// "Invalid value for <Enum>: <code>".
#include "app/model/ribbon_enum.h"

#include <QString>

#define PRINT_PAPER_MEMBERS(M)                \
  M(transparent, 0, "editor_continuousPaper") \
  M(gap, 1, "editor_gapPaper")                \
  M(blackLabel, 2, "editor_blackmark")        \
  M(tattooPaper, 3, "TattooPaper")            \
  M(singlePaper, 4, "SingleSheet")            \
  M(foldPaper, 5, "FoldingPaper")
ZANTRO_ENUM(PrintPaper, PRINT_PAPER_MEMBERS)
// Message key of the paper kind's display name.
QString nameKey(PrintPaper member);
template <>
PrintPaper fromValue<PrintPaper>(qint64 code);

// Members in clockwise order; views pick the direction's arrow by index().
// left is 0, not 360.
#define PRINT_ROTATION_MEMBERS(M) \
  M(up, 90, "")                   \
  M(right, 180, "")               \
  M(down, 270, "")                \
  M(left, 0, "")
ZANTRO_ENUM(PrintRotation, PRINT_ROTATION_MEMBERS)
int index(PrintRotation member);
template <>
PrintRotation fromValue<PrintRotation>(qint64 code);
