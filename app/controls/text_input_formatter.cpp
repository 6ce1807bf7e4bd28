#include "app/controls/text_input_formatter.h"

#include <algorithm>

DecimalTextInputFormatter::DecimalTextInputFormatter(bool allowNegative)
    : allowNegative_(allowNegative),
      pattern_(allowNegative ? QStringLiteral("^-?[0-9]*\\.?[0-9]*$") : QStringLiteral("^[0-9]*\\.?[0-9]*$")) {}

TextEditingValue DecimalTextInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                             const TextEditingValue& newValue) const {
  if (newValue.text.isEmpty() || pattern_.match(newValue.text).hasMatch()) return newValue;
  return oldValue;
}

namespace {
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

TextEditingValue DigitsOnlyTextInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                                const TextEditingValue& newValue) const {
  // What the edit put in: the new text less what it shares with the old at
  // both ends. When none of it is a digit the edit is refused whole, so a
  // letter typed over a selection leaves the old text (and selection) be
  // instead of deleting what was selected.
  const QString& was = oldValue.text;
  const QString& now = newValue.text;
  qsizetype head = 0;
  while (head < was.size() && head < now.size() && was[head] == now[head]) ++head;
  qsizetype tail = 0;
  while (tail < was.size() - head && tail < now.size() - head &&
         was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
    ++tail;
  const QStringView inserted = QStringView(now).mid(head, now.size() - head - tail);
  if (!inserted.isEmpty() && std::none_of(inserted.begin(), inserted.end(), isAsciiDigit)) return oldValue;
  TextEditingValue out;
  int base = newValue.selection.baseOffset;
  int extent = newValue.selection.extentOffset;
  for (int i = 0; i < newValue.text.size(); ++i) {
    const QChar c = newValue.text[i];
    if (isAsciiDigit(c)) {
      out.text.append(c);
      continue;
    }
    // A removed character before a selection end moves that end left.
    if (i < newValue.selection.baseOffset) --base;
    if (i < newValue.selection.extentOffset) --extent;
  }
  out.selection = newValue.selection.isValid() ? TextSelection{base, extent} : newValue.selection;
  return out;
}

TextEditingValue applyFormatters(const TextInputFormatters& formatters, const TextEditingValue& oldValue,
                                 TextEditingValue newValue) {
  for (const auto& f : formatters) newValue = f->formatEditUpdate(oldValue, newValue);
  return newValue;
}
