#include "app/model/print_enum.h"

#include "app/model/enum_table.h"

namespace {

const enum_table::Entry<PrintPaper> kPrintEnumPaperTable[] = {
    {PrintPaper::transparent, 0, "transparent", "editor_continuousPaper"},
    {PrintPaper::gap, 1, "gap", "editor_gapPaper"},
    {PrintPaper::blackLabel, 2, "blackLabel", "editor_blackmark"},
    {PrintPaper::tattooPaper, 3, "tattooPaper", "TattooPaper"},
    {PrintPaper::singlePaper, 4, "singlePaper", "SingleSheet"},
    {PrintPaper::foldPaper, 5, "foldPaper", "FoldingPaper"},
};

// left is 0, not 360.
const enum_table::Entry<PrintRotation> kPrintEnumRotationTable[] = {
    {PrintRotation::up, 90, "up", ""},
    {PrintRotation::right, 180, "right", ""},
    {PrintRotation::down, 270, "down", ""},
    {PrintRotation::left, 0, "left", ""},
};

}  // namespace

qint64 value(PrintPaper member) { return enum_table::byMember(kPrintEnumPaperTable, member).code; }
QString nameKey(PrintPaper member) {
  return QString::fromLatin1(enum_table::byMember(kPrintEnumPaperTable, member).extra);
}
QString enumText(PrintPaper member) {
  return enum_table::text("PrintPaper", enum_table::byMember(kPrintEnumPaperTable, member).name);
}

template <>
PrintPaper fromValue<PrintPaper>(qint64 code) {
  return enum_table::memberOf(kPrintEnumPaperTable, code, "PrintPaper");
}

qint64 value(PrintRotation member) { return enum_table::byMember(kPrintEnumRotationTable, member).code; }
int index(PrintRotation member) { return static_cast<int>(member); }
QString enumText(PrintRotation member) {
  return enum_table::text("PrintRotation", enum_table::byMember(kPrintEnumRotationTable, member).name);
}

template <>
PrintRotation fromValue<PrintRotation>(qint64 code) {
  return enum_table::memberOf(kPrintEnumRotationTable, code, "PrintRotation");
}
