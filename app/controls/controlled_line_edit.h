#pragma once
// A one-line edit bound to a TextEditingController, running input formatters
// on every user edit. userChanged reports edits that changed the text, after
// the formatters and after the controller has taken the new value.
#include "app/controls/text_input_formatter.h"

#include <QLineEdit>
#include <QPointer>

class ControlledLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  // Without a controller the edit keeps one of its own.
  explicit ControlledLineEdit(TextEditingController* controller = nullptr, QWidget* parent = nullptr);

  TextEditingController* controller() const { return controller_; }
  void setController(TextEditingController* controller);
  void setFormatters(TextInputFormatters formatters);
  const TextInputFormatters& formatters() const { return formatters_; }
  // A hint drawn while the text is empty, in a font and colour of its own.
  void setHint(const QString& text, const QFont& font, const QColor& color);
  QString hint() const { return hint_; }

 signals:
  void userChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  friend class ControlledLineEditValidator;
  void pullFromController();
  void pushToController();
  void onEdited();

  QPointer<TextEditingController> controller_;
  TextEditingController* ownController_ = nullptr;
  TextInputFormatters formatters_;
  QString lastReported_;
  QString hint_;
  QFont hintFont_;
  QColor hintColor_;
  bool syncing_ = false;
};
