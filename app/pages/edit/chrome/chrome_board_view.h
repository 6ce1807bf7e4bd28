#pragma once
// What the toolbars need of their board's canvas: zoom and its limits, the
// fit, the guides and grid switches. BoardCanvasChromeView serves it from
// the real canvas.
#include <QObject>
#include <QPointer>

namespace board {
class BoardCanvas;
}

class ChromeBoardView : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual double zoom() const = 0;
  virtual double baseZoom() const = 0;
  double minZoom() const { return baseZoom() * 0.8; }
  double maxZoom() const { return baseZoom() * 3 > 3 ? baseZoom() * 3 : 3; }
  virtual void zoomTemplate(double zoom) = 0;
  // Fits the label into the view (the base zoom stays).
  virtual void autoFitSize() = 0;
  // After the label changed: a new fitted zoom and base, centred.
  virtual void setNewZoomAnPosition() = 0;
  virtual void canDrag(double zoom) = 0;
  virtual bool isOpenAlign() const = 0;
  virtual void openAlign(bool on) = 0;
  virtual bool grid() const = 0;
  virtual void setGrid(bool on) = 0;

 signals:
  void zoomChanged();
  void switchesChanged();
};

class BoardCanvasChromeView final : public ChromeBoardView {
  Q_OBJECT
 public:
  explicit BoardCanvasChromeView(board::BoardCanvas* canvas, QObject* parent = nullptr);
  double zoom() const override;
  double baseZoom() const override;
  void zoomTemplate(double zoom) override;
  void autoFitSize() override;
  void setNewZoomAnPosition() override;
  void canDrag(double zoom) override;
  bool isOpenAlign() const override;
  void openAlign(bool on) override;
  bool grid() const override;
  void setGrid(bool on) override;

 private:
  QPointer<board::BoardCanvas> canvas_;
};
