// The board's rulers and scrollbars: the ruler widget and their layout.
#include "app/pages/edit/board/board_overlays.h"

#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace board {

// One ruler over the board area; it never takes the mouse.
class RulerOverlay : public QWidget {
 public:
  RulerOverlay(QWidget* parent, bool vertical) : QWidget(parent), vertical_(vertical) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  void setModel(const RulerModel& m) {
    if (m == model_) return;
    model_ = m;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (vertical_) {
      // A quarter turn clockwise: the ruler's start at the top, its
      // baseline at the area's left side.
      p.translate(width(), 0);
      p.rotate(90);
      paintRuler(p, QSizeF(height(), width()), model_, kMidThemeColor);
    } else {
      paintRuler(p, QSizeF(width(), height()), model_, kMidThemeColor);
    }
  }

 private:
  bool vertical_;
  RulerModel model_;
};

BoardOverlays::BoardOverlays(QWidget* canvas, BoardPlacement& placement, std::function<void()> moved)
    : canvas_(canvas), placement_(placement), rulerDefaults_(RulerModel::defaults(uiRatio(1))) {
  topRuler_ = new RulerOverlay(canvas, false);
  leftRuler_ = new RulerOverlay(canvas, true);
  const double barWidth = uiRatio(15);
  vBar_ = new AdaptiveScrollbar(canvas, ScrollbarPosition::right, true, barWidth, [this, moved](double v) {
    placement_.labelDragY(v - std::abs(placement_.position().minY));
    moved();
  });
  hBar_ = new AdaptiveScrollbar(
      canvas, ScrollbarPosition::bottom, true, barWidth,
      [this, moved](double v) {
        placement_.scrollX(v - std::abs(placement_.position().minX));
        moved();
      },
      barWidth);
}

void BoardOverlays::layout(const BoardDocument& doc, double z) {
  const TemplateModel t = doc.templateModel();
  const QSizeF dots = t.getLabelSize(), mm = t.getLabelSizeMM();
  const QRectF label = t.getLabelBgRect();
  const double S = placement_.canvasSide();
  const QPointF off = placement_.offset();
  // A single selected element shows its extent on both rulers.
  std::optional<QPair<double, double>> hBand, vBand;
  const QList<qint64> selected = doc.selectedTags();
  if (selected.size() == 1) {
    for (const render::SceneElement& e : doc.elements())
      if (e.tag == selected.first()) {
        hBand = QPair<double, double>(e.geometry.x - label.left(), e.geometry.width);
        vBand = QPair<double, double>(e.geometry.y - label.top(), e.geometry.height);
      }
  }
  const RulerPlacement top = topRuler(rulerDefaults_, dots.width(), mm.width(), S, off.x(), z, hBand);
  const RulerPlacement left = leftRuler(rulerDefaults_, dots.height(), mm.height(), S, off.y(), z, vBand);
  topRuler_->setGeometry(top.box.toAlignedRect());
  topRuler_->setModel(top.model);
  leftRuler_->setGeometry(left.box.toAlignedRect());
  leftRuler_->setModel(left.model);

  const PositionState& pos = placement_.position();
  const QPointF at = pos.followCenter ? pos.baseLT : pos.pos;
  vBar_->setVisible(false);
  hBar_->setVisible(false);
  if (pos.canDragY) {
    vBar_->placeOver(canvas_->rect());
    vBar_->setController({std::floor(at.y()) + std::abs(pos.minY), pos.maxY + std::abs(pos.minY)});
    vBar_->raise();
  }
  if (pos.canDragX) {
    hBar_->placeOver(canvas_->rect());
    hBar_->setController({std::floor(at.x()) + std::abs(pos.minX), pos.maxX + std::abs(pos.minX)});
    hBar_->raise();
  }
}

QRectF BoardOverlays::topRulerBox() const { return topRuler_->geometry(); }
QRectF BoardOverlays::leftRulerBox() const { return leftRuler_->geometry(); }

}  // namespace board
