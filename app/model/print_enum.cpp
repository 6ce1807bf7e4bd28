/*
 * Defines the code, text and name key lookups of the two print enumerations over their member
 * tables, and the way back from a stored code, which throws for an unknown one.
 */
#include "app/model/print_enum.h"

#include "app/model/enum_table.h"

ZANTRO_ENUM_DEFINE(PrintPaper)
QString nameKey(PrintPaper member) { return QString::fromLatin1(enum_table::byMember(kPrintPaperTable, member).extra); }

template <>
PrintPaper fromValue<PrintPaper>(qint64 code) {
  return enum_table::memberOf(kPrintPaperTable, code, "PrintPaper");
}

// index gives the place in the member list, up 0 to left 3, not the degrees; reordering the list
// changes it.
ZANTRO_ENUM_DEFINE(PrintRotation)
int index(PrintRotation member) { return static_cast<int>(member); }

template <>
PrintRotation fromValue<PrintRotation>(qint64 code) {
  return enum_table::memberOf(kPrintRotationTable, code, "PrintRotation");
}
