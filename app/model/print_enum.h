#pragma once
// Stored codes of printing that templates keep: the paper kind (a template's
// paperType) and the paper output direction (its rotation, in degrees).
// fromValue<E>(code) gives the first member with that code and never falls
// back: an unknown code throws std::invalid_argument
// "Invalid value for <Enum>: <code>".
#include "app/model/ribbon_enum.h"

#include <QString>
#include <array>

enum class PrintPaper { transparent, gap, blackLabel, tattooPaper, singlePaper, foldPaper };
inline constexpr std::array kPrintPaperMembers{PrintPaper::transparent, PrintPaper::gap,
                                               PrintPaper::blackLabel,  PrintPaper::tattooPaper,
                                               PrintPaper::singlePaper, PrintPaper::foldPaper};
qint64 value(PrintPaper member);
// Message key of the paper kind's display name.
QString nameKey(PrintPaper member);
// "PrintPaper.gap"
QString enumText(PrintPaper member);
template <>
PrintPaper fromValue<PrintPaper>(qint64 code);

// Members in clockwise order; views pick the direction's arrow by index().
enum class PrintRotation { up, right, down, left };
inline constexpr std::array kPrintRotationMembers{PrintRotation::up, PrintRotation::right, PrintRotation::down,
                                                  PrintRotation::left};
qint64 value(PrintRotation member);
int index(PrintRotation member);
// "PrintRotation.up"
QString enumText(PrintRotation member);
template <>
PrintRotation fromValue<PrintRotation>(qint64 code);
