#pragma once
// Filters that decide, edit by edit, what a field keeps of what was typed.
#include "app/controls/text_editing_controller.h"

#include <QRegularExpression>
#include <memory>
#include <vector>

class TextInputFormatter {
 public:
  virtual ~TextInputFormatter() = default;
  virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                            const TextEditingValue& newValue) const = 0;
};
using TextInputFormatters = std::vector<std::shared_ptr<const TextInputFormatter>>;

// Keeps the text a decimal number while it is typed: an optional minus (with
// allowNegative), digits, at most one point, digits. Anything else keeps the
// old value.
class DecimalTextInputFormatter : public TextInputFormatter {
 public:
  explicit DecimalTextInputFormatter(bool allowNegative = false);
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;
  bool allowNegative() const { return allowNegative_; }

 private:
  bool allowNegative_;
  QRegularExpression pattern_;
};

// Drops every character that is not an ASCII digit, keeping the rest of the
// edit (so typing a letter changes nothing, pasting "1a2" gives "12").
class DigitsOnlyTextInputFormatter : public TextInputFormatter {
 public:
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;
};

TextEditingValue applyFormatters(const TextInputFormatters& formatters, const TextEditingValue& oldValue,
                                 TextEditingValue newValue);
