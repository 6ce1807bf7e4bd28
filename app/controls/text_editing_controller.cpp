/*
 * Each setter goes through setValue, which emits changed only when the text or the selection
 * really differs, so a field that writes back what it just read starts no loop.
 */
#include "app/controls/text_editing_controller.h"

TextEditingController::TextEditingController(const QString& text, QObject* parent)
    : QObject(parent), value_{text, TextSelection{}} {}

void TextEditingController::setText(const QString& text) { setValue({text, TextSelection{}}); }

void TextEditingController::setSelection(const TextSelection& selection) { setValue({value_.text, selection}); }

void TextEditingController::setValue(const TextEditingValue& value) {
  if (value == value_) return;
  value_ = value;
  Q_EMIT changed();
}

void TextEditingController::clear() { setValue({QString(), TextSelection::collapsed(0)}); }
