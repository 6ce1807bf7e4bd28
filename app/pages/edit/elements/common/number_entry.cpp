#include "app/pages/edit/elements/common/number_entry.h"

#include "app/controls/input_num_widget.h"
#include "app/pages/edit/state/editor_keyboard.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

// Lives on the text field: opens a new entry each time it takes the focus,
// and when an entry ends with the focus nowhere (Enter takes it away), hands
// it back to the editor's shortcuts, so Ctrl+Z reaches the board.
class NumberEntryFocus : public QObject {
 public:
  NumberEntryFocus(QWidget* field, std::function<void()> began)
      : QObject(field), field_(field), began_(std::move(began)) {
    field->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) began_();
    if (event->type() == QEvent::FocusOut && !QApplication::focusWidget()) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
      for (QWidget* up = field_->parentWidget(); up; up = up->parentWidget()) {
        if (auto* keys = qobject_cast<KeyboardListenerWidget*>(up)) {
          keys->setFocus(Qt::OtherFocusReason);
          break;
        }
      }
    }
    return false;
  }

 private:
  QWidget* field_;
  std::function<void()> began_;
};

}  // namespace

NumberEntryOnce::NumberEntryOnce(QtyDoneCallback report) : state_(std::make_shared<State>()) {
  state_->report = std::move(report);
}

QtyDoneCallback NumberEntryOnce::callback() const {
  return [state = state_](std::optional<QtyNumber> value) {
    if (state->reported) return;
    state->reported = true;
    if (state->report) state->report(value);
  };
}

void NumberEntryOnce::watch(InputNumWidget* field) const {
  new NumberEntryFocus(field->qty()->field(), [state = state_] { state->reported = false; });
}
