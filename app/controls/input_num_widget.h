#pragma once
// The number field of the property and print panels: a framed quantity input
// with stacked plus and minus faces at its right, in whole or decimal mode.
#include "app/controls/input_qty.h"

#include <QMargins>

struct InputNumOptions {
  QColor borderColor = QColor(Qt::white);
  double borderWidth = -1;  // below 0: 1 design unit
  bool canDecimal = false;
  TextEditingController* controller = nullptr;
  QtyCallback onQtyDownChanged;
  QtyCallback onQtyUpChanged;
  QMargins padding;
  Qt::Alignment textAlign = Qt::AlignCenter;
  bool textFileCheckDecimalPlaces = false;
};

class InputNumWidget : public QWidget {
  Q_OBJECT
 public:
  InputNumWidget(const InputQtySettings& settings, const InputNumOptions& options, double width,
                 QWidget* parent = nullptr);
  InputQty* qty() const { return qty_; }
  const InputNumOptions& options() const { return options_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  InputNumOptions options_;
  InputQty* qty_ = nullptr;
};

// The settings the number field hands to its quantity input.
InputQtySettings inputNumSettings(QtyNumber value, QtyNumber max, QtyNumber min, QtyDoneCallback onFinish,
                                  QtyCallback onChange, QtyDoneCallback onTapOutside, QtyNumber step,
                                  const InputNumOptions& options);

InputNumWidget* inputNumWidget(QtyNumber value, QtyNumber max, QtyNumber min, QtyDoneCallback onFinish,
                               QtyCallback onChange, QtyDoneCallback onTapOutside, double width, QtyNumber step,
                               const InputNumOptions& options = {}, QWidget* parent = nullptr);

// The button faces: a white 30 x 20 box with an arrow, in a light grey ground.
QWidget* plusBtn(QWidget* parent = nullptr);
QWidget* minusBtn(QWidget* parent = nullptr);
