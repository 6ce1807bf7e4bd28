#include "app/pages/library/template_grids.h"

#include "app/controls/public_widget.h"
#include <QPointer>
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/library/cell_menu.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/library/template_tool.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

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

QCoro::Task<PagingController<TemplateModel>::Page> localTemplatePage(TemplateLibraryScope* ref) {
  co_return PagingController<TemplateModel>::Page{ref->local().lastFliterState(), std::nullopt};
}

}  // namespace

QWidget* templateDivider(QWidget* parent) {
  auto* line = new QWidget(parent);
  line->setFixedHeight(qMax(1, qRound(uiRatio(1))));
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, kColorGreyEBEBEB);
  line->setPalette(p);
  return line;
}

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

LocalTemplateListWidget::LocalTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent)
    : QWidget(parent), ref_(ref), pages_(new PagingController<TemplateModel>(1, this)) {
  setFixedWidth(qRound(width));
  TemplateLibraryScope* scope = &ref_;
  pages_->setLoader([scope](qint64) { return localTemplatePage(scope); });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(templateDivider(this));
  grid_ = pagedGrid(
      this, pages_,
      [this](int index, QWidget* host) -> QWidget* {
        const TemplateModel t = pages_->items().value(index);
        const bool designer = ref_.user() && ref_.user()->isDesigner();
        auto* cell = new TemplateCell({.name = t.name,
                                       .height = t.height,
                                       .width = t.width,
                                       .localDirectoryName = t.localDirectoryName,
                                       .onMenuTap =
                                           [scope = &ref_, t](TemplateCellMenuType type) {
                                             afterThisEvent([scope, t, type] { onLocalMenu(*scope, type, t); });
                                           },
                                       .rightMenuTitleList = localMenuEntries(designer),
                                       .templateDir = ref_.templateDir(),
                                       .historyDir = ref_.historyDir()},
                                      host);
        const QString folder = t.localDirectoryName, name = t.name;
        onLeftClick(cell, [this, folder, name] {
          llog().d(QString::fromUtf8("点击了  ") + name);
          TemplateTool::openLocalTemplateWithID(folder, ref_);
        });
        return cell;
      },
      templateGridOptions());
  column->addWidget(grid_, 1);
  // The grid follows the list and the filter: both give a new first page.
  connect(&ref_.local(), &TemplateLocalDataViewModel::changed, pages_, [this] { pages_->refresh(); });
  connect(&ref_.filter(), &TemplateFilterViewModel::changed, pages_, [this] { pages_->refresh(); });
  connect(&ref_, &TemplateLibraryScope::printerChanged, pages_, [this] { pages_->refresh(); });
  // A designer's menu has one entry more.
  connect(&ref_, &TemplateLibraryScope::userChanged, pages_, [this] { pages_->refresh(); });
}

TemplateCell* LocalTemplateListWidget::cell(int index) const { return qobject_cast<TemplateCell*>(grid_->cell(index)); }

LocalTemplateListWidget* localTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent) {
  return new LocalTemplateListWidget(ref, width, parent);
}

TemplateCell* netTemplateCell(TemplateLibraryScope& ref, const TemplateModel& t, QWidget* host,
                              QList<TemplateCellMenuType> entries, NetCellMenu menu, NetCellOpen open) {
  auto* cell = new TemplateCell({.name = t.name,
                                 .height = t.height,
                                 .width = t.width,
                                 .imageUrl = t.preview,
                                 .onMenuTap =
                                     [scope = &ref, t, menu](TemplateCellMenuType type) {
                                       afterThisEvent([scope, t, type, menu] { menu(*scope, type, t); });
                                     },
                                 .rightMenuTitleList = std::move(entries)},
                                host);
  const qint64 id = t.id;
  const QString name = t.name;
  onLeftClick(cell, [scope = &ref, id, name, open] {
    llog().d(QString::fromUtf8("点击了  ") + name);
    open(*scope, id);
  });
  return cell;
}

namespace {
// The cloud grid says when the cloud gave no answer; a click asks again.
PagedGridOptions cloudGridOptions(TemplateLibraryScope& ref) {
  PagedGridOptions o = templateGridOptions();
  QPointer<PagingController<TemplateModel>> pages(ref.cloud().controller());
  o.errorBuilder = [pages] {
    QWidget* box = nullBoxWidget({.imageName = QString(), .title = QStringLiteral("NetworkCode6"), .width = uiRatio(400)});
    box->setObjectName(QStringLiteral("cloudUnreachable"));
    box->setCursor(Qt::PointingHandCursor);
    // After the click: the retry replaces this box, which must outlive its event.
    onLeftClick(box, [pages] {
      afterThisEvent([pages] {
        if (pages) pages->retry();
      });
    });
    return box;
  };
  return o;
}
}  // namespace

CloudTemplateListWidget::CloudTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent)
    : QWidget(parent), ref_(ref) {
  setFixedWidth(qRound(width));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(templateDivider(this));
  grid_ = pagedGrid(
      this, ref_.cloud().controller(),
      [this](int index, QWidget* host) -> QWidget* {
        return netTemplateCell(ref_, ref_.cloud().state().value(index), host, cloudMenuEntries(), onCloudMenu,
                               TemplateTool::openCloudTemplateWithID);
      },
      cloudGridOptions(ref_));
  column->addWidget(grid_, 1);
  // A filter change redraws the cells without reloading.
  connect(&ref_.filter(), &TemplateFilterViewModel::changed, grid_, [this] { grid_->rebuildCells(); });
}

CloudTemplateListWidget* cloudTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent) {
  return new CloudTemplateListWidget(ref, width, parent);
}
