#pragma once
// The edited text and selection of a field, owned by whoever builds the field
// so that it can read and set the text from outside.
#include <QObject>
#include <QString>

struct TextSelection {
  int baseOffset = -1;
  int extentOffset = -1;
  static TextSelection collapsed(int offset) { return {offset, offset}; }
  int start() const { return std::min(baseOffset, extentOffset); }
  int end() const { return std::max(baseOffset, extentOffset); }
  bool isValid() const { return baseOffset >= 0 && extentOffset >= 0; }
  bool isCollapsed() const { return baseOffset == extentOffset; }
  bool operator==(const TextSelection&) const = default;
};

struct TextEditingValue {
  QString text;
  TextSelection selection;
  bool operator==(const TextEditingValue&) const = default;
};

class TextEditingController : public QObject {
  Q_OBJECT
 public:
  explicit TextEditingController(const QString& text = {}, QObject* parent = nullptr);

  QString text() const { return value_.text; }
  // A new text leaves no valid selection behind.
  void setText(const QString& text);
  TextSelection selection() const { return value_.selection; }
  void setSelection(const TextSelection& selection);
  const TextEditingValue& value() const { return value_; }
  void setValue(const TextEditingValue& value);
  // Empty text, caret at 0.
  void clear();

 signals:
  void changed();

 private:
  TextEditingValue value_;
};
