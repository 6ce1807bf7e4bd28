/*
 * Supplies the shared building blocks of the library's template grids. A grid takes its options
 * from templateGridOptions() and can have its cells made by netTemplateCell(), which ties clicks
 * to the caller's callbacks. A click runs its callback inside the release event, while a menu
 * choice waits for the next turn of the event loop.
 */
#include "app/pages/library/template_grid_parts.h"

#include "app/controls/placeholders.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

namespace {

// A child of the widget it watches, so it goes when the widget goes. The filter returns false and
// the widget still receives the release after onTap, so onTap must not delete the widget directly.
class LeftClickFilter : public QObject {
 public:
  LeftClickFilter(QObject* parent, std::function<void()> onTap) : QObject(parent), onTap_(std::move(onTap)) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(e);
      auto* w = static_cast<QWidget*>(watched);
      if (m->button() == Qt::LeftButton && w->rect().contains(m->position().toPoint()) && onTap_) onTap_();
    }
    return false;
  }

 private:
  std::function<void()> onTap_;
};

}  // namespace

QWidget* templateDivider(QWidget* parent) {
  auto* line = new QWidget(parent);
  // If uiRatio(1) gave 0.4, rounding would make the height 0; qMax keeps one pixel.
  line->setFixedHeight(qMax(1, qRound(uiRatio(1))));
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, kColorGreyEBEBEB);
  line->setPalette(p);
  return line;
}

// The application is the timer's context, so f runs even if the cell is gone; f must own what it
// uses.
void afterThisEvent(std::function<void()> f) { QTimer::singleShot(0, QCoreApplication::instance(), std::move(f)); }

void onLeftClick(QWidget* widget, std::function<void()> onTap) {
  widget->installEventFilter(new LeftClickFilter(widget, std::move(onTap)));
}

PagedGridOptions templateGridOptions() {
  const TemplateGridLayout& g = sliverGridDelegateWithMaxCrossAxisExtent();
  PagedGridOptions o;
  o.maxCellWidth = g.maxCrossAxisExtent;
  o.spacing = g.spacing;
  o.aspectRatio = g.childAspectRatio;
  o.padding = QMarginsF(20, 20, 20, 20);
  o.emptyBuilder = [] {
    return nullBoxWidget({.imageName = QString(), .title = QStringLiteral("tips_nullTemplate"), .width = std::nullopt});
  };
  return o;
}

TemplateCell* netTemplateCell(const TemplateModel& t, QWidget* host, QList<TemplateCellMenuType> entries,
                              NetCellMenu menu, NetCellOpen open) {
  auto* cell = new TemplateCell(
      {.name = t.name,
       .height = t.height,
       .width = t.width,
       .imageUrl = t.preview,
       .onMenuTap = [t, menu](TemplateCellMenuType type) { afterThisEvent([t, type, menu] { menu(type, t); }); },
       .rightMenuTitleList = std::move(entries)},
      host);
  const qint64 id = t.id;
  const QString name = t.name;
  onLeftClick(cell, [id, name, open] {
    llog().d(QString::fromUtf8("点击了  ") + name);
    open(id);
  });
  return cell;
}
