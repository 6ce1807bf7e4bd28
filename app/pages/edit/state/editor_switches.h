#pragma once
// The run's small editor switches, held by the global scope: a true/false
// view model, the editor's shortcut focus, the home-page switch and the home
// page's size. Each publishes its changes; none knows a document.
#include <QObject>
#include <QSizeF>
#include <QString>

// A true/false view model; publishes only changes.
class BoolViewModel : public QObject {
  Q_OBJECT
 public:
  explicit BoolViewModel(bool first = false, QObject* parent = nullptr) : QObject(parent), state_(first) {}
  bool state() const { return state_; }
  void setState(bool value) {
    if (value == state_) return;
    state_ = value;
    emit changed(value);
  }
 signals:
  void changed(bool value);

 private:
  bool state_;
};

// The editor's shortcut switch: on when made. Each switch publishes a new
// focus node (a counter); requestFocus asks the editor area to take the
// keyboard focus.
class KeyboardInEditorBoardFocus : public QObject {
  Q_OBJECT
 public:
  bool isOn() const { return on_; }
  bool wantsFocus() const { return wantsFocus_; }
  int node() const { return node_; }
  QString label() const { return QStringLiteral("ribbonKeyboard"); }
  void requestFocus();
  void unfocus();
 signals:
  void changed();

 private:
  bool on_ = true;
  bool wantsFocus_ = true;
  int node_ = 0;
};

// Whether the home page is shown instead of the editor. Showing the home
// page turns the editor's shortcuts off; showing the editor turns them on.
class HomeEditorBoardSwitchViewModel : public QObject {
  Q_OBJECT
 public:
  explicit HomeEditorBoardSwitchViewModel(KeyboardInEditorBoardFocus& focus) : focus_(focus) {}
  bool state() const { return home_; }
  void showHome(bool home);
 signals:
  void changed(bool home);

 private:
  KeyboardInEditorBoardFocus& focus_;
  bool home_ = true;
};

class HomeSizeNotifier : public QObject {
  Q_OBJECT
 public:
  QSizeF state() const { return size_; }
  void update(const QSizeF& size) {
    size_ = size;
    emit changed();
  }
 signals:
  void changed();

 private:
  QSizeF size_;
};
