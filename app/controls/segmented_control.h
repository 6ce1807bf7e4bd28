#pragma once
// A sliding segmented control: a row of picture (or text) segments over a
// grey track and a coloured thumb that slides to the chosen one. The
// selected segment is drawn white on the thumb, the others black; a click
// on the segment already chosen is no choice unless the options ask for
// it. The slide runs on the application timer, so a virtual clock moves it
// in tests.
#include "app/core/app_timer.h"

#include <QColor>
#include <QEasingCurve>
#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>

struct SegmentEntry {
  SegmentEntry(int v, QString pictureAsset, QString textKey = {})
      : value(v), picture(std::move(pictureAsset)), text(std::move(textKey)) {}
  int value = 0;
  QString picture;  // asset path; drawn as a mask in the segment's colour
  QString text;     // a message key, shown localised where there is no picture
};

struct SegmentedControlOptions {
  double height = 38;  // design units
  double padding = 4;  // between the track's edge and the thumb
  double pictureSide = 24;
  double fontSize = 14;  // of text segments, design units
  int slideMs = 200;
  QColor thumbColor;  // invalid: the application's segment colour
  QColor trackColor;  // invalid: light grey
  // A click on the segment already chosen calls back too (the thumb stays).
  bool repeatChoice = false;
};

class SlidingSegmentedControl : public QWidget {
  Q_OBJECT
 public:
  SlidingSegmentedControl(QList<SegmentEntry> segments, int value, std::function<void(int)> onChanged,
                          SegmentedControlOptions options = {}, QWidget* parent = nullptr);
  ~SlidingSegmentedControl() override;

  int value() const { return value_; }
  // Shows another value without calling back (the model changed elsewhere).
  void setValue(int value);
  const QList<SegmentEntry>& segments() const { return segments_; }
  // Where the thumb is now, in widget coordinates.
  QRectF thumbRect() const;
  QRectF segmentRect(int index) const;
  bool isSliding() const { return slide_ != 0; }
  static QEasingCurve slideCurve() { return QEasingCurve(QEasingCurve::InOutCubic); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  QSize sizeHint() const override;

 private:
  int indexOf(int value) const;
  void slideTo(int index);
  void step();
  qint64 now() const;

  QList<SegmentEntry> segments_;
  QList<QImage> masks_;
  int value_;
  std::function<void(int)> onChanged_;
  SegmentedControlOptions o_;
  double thumbIndex_ = 0;  // fractional while sliding
  double from_ = 0, to_ = 0;
  qint64 slideStart_ = 0;
  AppTimer::Id slide_ = 0;
};
