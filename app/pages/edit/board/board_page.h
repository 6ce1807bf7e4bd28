#pragma once
// The editing page of one open template: the toolbar, panel and bar areas
// at their sizes around the board area with its canvas, the font-size
// notice, the board capture and the stack of open boards.
#include "app/pages/edit/board/board_canvas.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace board {

// The board area's size before its first layout: the window less the
// toolbars, panels, bars and the strip of open-board tabs.
QSizeF boardConstraintsFor(const QSizeF& windowSize);

// The order the open boards are stacked in: the others in open order, then
// the current one(s), painted last, on top.
QList<int> openBoardStackOrder(const QStringList& boardUUIDs, const QString& currentUUID);

class BoardPage : public QWidget {
  Q_OBJECT
 public:
  BoardPage(BoardDocument* doc, const QSizeF& windowSize, QWidget* parent = nullptr);

  [[nodiscard]] BoardCanvas* canvas() const { return canvas_; }
  // The areas the toolbar, panel and bar issues fill.
  [[nodiscard]] QWidget* topToolArea() const { return top_; }
  [[nodiscard]] QWidget* newRibbonToolArea() const { return left_; }
  [[nodiscard]] QWidget* layerToolArea() const { return layer_; }
  [[nodiscard]] QWidget* propertyPanelArea() const { return panel_; }
  [[nodiscard]] QWidget* bottomBarArea() const { return bottom_; }
  [[nodiscard]] QWidget* boardArea() const { return area_; }
  [[nodiscard]] bool noticeShown() const { return noticeShown_; }

  // The board capture of save, save-as and the exports.
  QCoro::Task<QByteArray> widgetToImg(render::CaptureOptions options = {});
  // Save's picture: selection cleared, printable outline hidden, the label
  // cut out at one pixel per dot, written as "preview.png" in the
  // template's folder. False when nothing could be captured or written.
  QCoro::Task<bool> savePreview();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void layoutArea();

  QPointer<BoardDocument> doc_;
  QWidget* top_;
  QWidget* left_;
  QWidget* area_;
  QWidget* layer_;
  QWidget* panel_;
  QWidget* bottom_;
  BoardCanvas* canvas_;
  bool noticeShown_ = false;
};

}  // namespace board
