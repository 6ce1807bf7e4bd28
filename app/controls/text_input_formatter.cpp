#include "app/controls/text_input_formatter.h"

DecimalTextInputFormatter::DecimalTextInputFormatter(bool allowNegative)
    : allowNegative_(allowNegative),
      pattern_(allowNegative ? QStringLiteral("^-?[0-9]*\\.?[0-9]*$") : QStringLiteral("^[0-9]*\\.?[0-9]*$")) {}

TextEditingValue DecimalTextInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                             const TextEditingValue& newValue) const {
  if (newValue.text.isEmpty() || pattern_.match(newValue.text).hasMatch()) return newValue;
  return oldValue;
}

TextEditingValue DigitsOnlyTextInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                                const TextEditingValue& newValue) const {
  TextEditingValue out;
  int base = newValue.selection.baseOffset;
  int extent = newValue.selection.extentOffset;
  for (int i = 0; i < newValue.text.size(); ++i) {
    const QChar c = newValue.text[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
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
