#include "app/model/print_enum.h"

#include <stdexcept>

namespace {

struct PrintEnumPaperEntry {
  PrintPaper member;
  qint64 code;
  const char* name;
  const char* key;
};

const PrintEnumPaperEntry kPrintEnumPaperTable[] = {
    {PrintPaper::transparent, 0, "transparent", "editor_continuousPaper"},
    {PrintPaper::gap, 1, "gap", "editor_gapPaper"},
    {PrintPaper::blackLabel, 2, "blackLabel", "editor_blackmark"},
    {PrintPaper::tattooPaper, 3, "tattooPaper", "TattooPaper"},
    {PrintPaper::singlePaper, 4, "singlePaper", "SingleSheet"},
    {PrintPaper::foldPaper, 5, "foldPaper", "FoldingPaper"},
};

struct PrintEnumRotationEntry {
  PrintRotation member;
  qint64 code;
  const char* name;
};

// left is 0, not 360.
const PrintEnumRotationEntry kPrintEnumRotationTable[] = {
    {PrintRotation::up, 90, "up"},
    {PrintRotation::right, 180, "right"},
    {PrintRotation::down, 270, "down"},
    {PrintRotation::left, 0, "left"},
};

const PrintEnumPaperEntry& printEnumPaper(PrintPaper member) {
  return kPrintEnumPaperTable[static_cast<int>(member)];
}

const PrintEnumRotationEntry& printEnumRotation(PrintRotation member) {
  return kPrintEnumRotationTable[static_cast<int>(member)];
}

[[noreturn]] void printEnumInvalid(const char* enumName, qint64 code) {
  throw std::invalid_argument(std::string("Invalid value for ") + enumName + ": " + std::to_string(code));
}

}  // namespace

qint64 value(PrintPaper member) { return printEnumPaper(member).code; }
QString nameKey(PrintPaper member) { return QString::fromLatin1(printEnumPaper(member).key); }
QString enumText(PrintPaper member) {
  return QStringLiteral("PrintPaper.") + QString::fromLatin1(printEnumPaper(member).name);
}

template <>
PrintPaper fromValue<PrintPaper>(qint64 code) {
  for (const auto& entry : kPrintEnumPaperTable)
    if (entry.code == code) return entry.member;
  printEnumInvalid("PrintPaper", code);
}

qint64 value(PrintRotation member) { return printEnumRotation(member).code; }
int index(PrintRotation member) { return static_cast<int>(member); }
QString enumText(PrintRotation member) {
  return QStringLiteral("PrintRotation.") + QString::fromLatin1(printEnumRotation(member).name);
}

template <>
PrintRotation fromValue<PrintRotation>(qint64 code) {
  for (const auto& entry : kPrintEnumRotationTable)
    if (entry.code == code) return entry.member;
  printEnumInvalid("PrintRotation", code);
}
