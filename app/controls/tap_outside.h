#pragma once
// Reports a pointer press that lands outside a widget while that widget holds
// the keyboard focus (the fields end an edit on it).
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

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
