#pragma once
// The editing canvas of one board: paints the label through the renderer
// under one transform (offset + 0.01, zoom about the canvas centre),
// forwards the left button's events in board dots to the board's tools,
// and carries the rulers and scrollbars as small painted overlays.
#include "app/core/wheel_notches.h"
#include "app/pages/edit/board/board_document.h"
#include "app/pages/edit/board/board_gestures.h"
#include "app/pages/edit/board/board_overlays.h"
#include "app/pages/edit/board/board_pictures.h"
#include "app/pages/edit/board/board_placement.h"
#include "app/pages/edit/board/board_redraw.h"
#include "app/pages/edit/board/select_move_tool.h"
#include "app/render/align_snap.h"
#include "app/render/label_renderer.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

class QMenu;

namespace board {

struct ElementHooks;

class BoardCanvas : public QWidget, private ToolHost {
  Q_OBJECT
 public:
  static constexpr qint64 kPressDecisionMs = SelectMoveTool::kPressDecisionMs;

  BoardCanvas(BoardDocument* doc, const QSizeF& startArea, QWidget* parent = nullptr);
  ~BoardCanvas() override;

  [[nodiscard]] BoardPlacement& placement() { return placement_; }
  [[nodiscard]] render::AlignSnap& snap() override { return snap_; }
  [[nodiscard]] BoardDocument* document() const override { return doc_; }
  void setGrid(bool on);
  [[nodiscard]] bool grid() const { return grid_; }
  void setSaving(bool on);
  [[nodiscard]] double zoom() const override { return placement_.zoom().zoom; }

  // Under the editor area's shortcut listener the listener owns the keys
  // and the Ctrl and Alt wheel; the canvas then passes them on.
  void setShortcutsElsewhere(bool on) { shortcutsElsewhere_ = on; }
  // The wheel with Alt: the board moves 20 pixels (true: down the label).
  void dragLabelY(bool up);
  // The field a kind placed over an element while it is typed in, if any.
  [[nodiscard]] QObject* inPlaceEditor(qint64 tag) const { return inPlace_.value(tag).data(); }
  // The view a kind keeps for an element while it is shown, if any.
  [[nodiscard]] QObject* elementView(qint64 tag) const { return views_.value(tag).view.data(); }

  // The zoom commands of the keyboard, wheel and pinch.
  void zoomCommand(bool zoomIn, std::optional<double> scale = std::nullopt);
  void zoomTemplate(double z);
  void autoFitSize();
  // A touchpad pinch: phase 0 start, 1 update, 2 end.
  void pinch(double scale, int phase);

  // The scene as drawn now, overlays included.
  [[nodiscard]] render::LabelScene scene() const;
  [[nodiscard]] QPointF toCanvas(const QPointF& widgetPos) const;
  // What the board shows while the pointer rests there: the kind's text for
  // the element under it (a code in error names its trouble); empty for none.
  [[nodiscard]] QString toolTipAt(const QPointF& widgetPos) const;
  [[nodiscard]] QPointF toWidget(const QPointF& canvasPos) const;
  [[nodiscard]] QRectF toWidget(const QRectF& canvasRect) const;

  // The board capture: after 500 ms, the canvas in canvas units at the
  // given ratio (cut to cropRect with rounded corners); PNG bytes, empty
  // when there is no picture.
  QCoro::Task<QByteArray> widgetToImg(render::CaptureOptions options = {});
  // The context menu of a selected element (nothing for others).
  [[nodiscard]] QMenu* buildContextMenu(qint64 tag, QWidget* parent);

  [[nodiscard]] std::optional<QRectF> band() const { return gestures_.band(); }
  [[nodiscard]] QList<QRect> lastDirtyRects() const { return lastDirty_; }
  [[nodiscard]] int pressCount() const {
    const auto* select = gestures_.tool<SelectMoveTool>();
    return select ? select->pressCount() : 0;
  }
  [[nodiscard]] const AdaptiveScrollbar* verticalBar() const { return overlays_.verticalBar(); }
  [[nodiscard]] const AdaptiveScrollbar* horizontalBar() const { return overlays_.horizontalBar(); }
  [[nodiscard]] QRectF topRulerBox() const { return overlays_.topRulerBox(); }
  [[nodiscard]] QRectF leftRulerBox() const { return overlays_.leftRulerBox(); }

 signals:
  void zoomChanged(double zoom);
  void tapSelected(qint64 tag, const QPointF& localPos);
  void lockedDragRefused();
  // Ctrl+S: the page saves the template.
  void saveRequested();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;

 private:
  // What the tools ask of the board.
  [[nodiscard]] double dragDistance() const override;
  [[nodiscard]] bool pinching() const override { return isPanZoom_; }
  void tappedSelected(qint64 tag, const QPointF& local) override;
  void dragEnded(qint64 tag) override;
  void moveRefused() override;
  void redrawArea(const QRectF& area) override;
  void snapCleared() override { onDocumentChanged(); }

  [[nodiscard]] ToolPointer pointer(const QMouseEvent* e) const;
  [[nodiscard]] const ElementHooks* hooksOf(qint64 tag) const;
  void onDocumentChanged();
  void updateCursor(const QPointF& canvasPos);
  void placementChanged();
  void layoutOverlays();
  void loadPictures();
  void refreshAll();
  void syncInPlaceEditors();
  void syncElementViews();

  QPointer<BoardDocument> doc_;
  BoardPlacement placement_;
  render::AlignSnap snap_;
  BoardGestures gestures_;
  bool grid_ = false;
  bool saving_ = false;
  bool shortcutsElsewhere_ = false;
  QHash<qint64, QPointer<QObject>> inPlace_;
  struct KindView {
    RibbonType type{};
    QPointer<QObject> view;
  };
  QHash<qint64, KindView> views_;
  BoardPictures pictures_;

  bool isPanZoom_ = false;
  WheelNotches wheel_;
  double lastPinchScale_ = 1;

  // What was drawn last, to repaint only what changed.
  DrawnScene drawn_;
  QList<QRect> lastDirty_;
  BoardOverlays overlays_;
};

}  // namespace board
