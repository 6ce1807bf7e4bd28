#pragma once
// Reports a pointer press that lands outside a widget while that widget holds
// the keyboard focus (the fields end an edit on it).
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEvent;

// Turns focus events into the begin and end of editing: focus that leaves
// for a context menu or with the whole window, and comes back, is neither.
class EditingFocus {
 public:
  enum Change { none, gained, lost };
  Change feed(const QEvent* e);
  bool editing() const { return editing_; }

 private:
  bool editing_ = false;
};

class TapOutsideWatcher : public QObject {
  Q_OBJECT
 public:
  TapOutsideWatcher(QWidget* watched, std::function<void()> onTapOutside);
  ~TapOutsideWatcher() override;

 protected:
  bool eventFilter(QObject* obj, QEvent* event) override;

 private:
  QPointer<QWidget> watched_;
  std::function<void()> onTapOutside_;
};
