/*
 * Declares a ring widget whose animation starts on show and stops on hide, and drives the painting
 * through a stored phase.
 */
#pragma once
// An endless spinning progress ring.
#include <QColor>
#include <QWidget>

class QVariantAnimation;

class ProgressRing : public QWidget {
  Q_OBJECT

 public:
  // Sizes in design units.
  explicit ProgressRing(const QColor& color, double diameter = 36, double stroke = 4, QWidget* parent = nullptr);
  bool isSpinning() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QColor color_;
  qreal stroke_;
  // Place in the current cycle, from 0 to 1.
  qreal phase_ = 0;
  QVariantAnimation* spin_;
};
