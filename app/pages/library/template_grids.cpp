/*
 * Fills the three template tabs, each a column with a divider over a paged grid whose cells are
 * built from the view models of one shared scope. The local tab has its own paging controller and
 * refreshes it on changes, while the cloud and system tabs show the controllers of their view
 * models. A cell's click goes to the scope's opener, a menu choice to the handler of that list. In
 * the system tab a tap stores the choice in the category view model and hands the tapped
 * category's id to the system list; the chips are rebuilt on the category view model's change
 * signal. The scope is held by reference and must outlive the widgets.
 */
#include "app/pages/library/template_grids.h"

#include "app/controls/placeholders.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/library/cell_menu.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/net_template.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/library/template_opener.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A category chip or second-level entry: its name looked up as a message
// key, the chosen one marked in the theme colour.
class CategoryItem : public QWidget {
 public:
  // Name, style and chosen mark are fixed here, so a changed choice needs new items;
  // rebuildCategories() makes them.
  CategoryItem(QString name, bool chip, bool chosen, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), name_(std::move(name)), chip_(chip), chosen_(chosen), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    const QFont f = appTextStyle({.fontSize = 15}).font();
    const double textW = QFontMetricsF(f).horizontalAdvance(name_);  // measured as stored
    // The addition is the side room around the text: with a name 60 wide and uiRatio(75) equal to
    // 75, a chip is 135 wide, leaving 37.5 on each side.
    setFixedSize(qRound(chip_ ? textW + uiRatio(75) : textW + uiRatio(60)), qRound(uiRatio(chip_ ? 40 : 30)));
  }
  bool chosen() const { return chosen_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = chosen_ ? kThemeColor : kBlackColor;
    if (chip_) {
      // An unchosen chip gets a white pen on a white fill, so no outline shows; the chosen one
      // differs by its coloured, thicker outline.
      p.setPen(QPen(chosen_ ? kThemeColor : kWhiteColor, chosen_ ? uiRatio(2) : 1));
      p.setBrush(kWhiteColor);
      // A pen is centred on the outline, so the rectangle is drawn in on each side to leave room
      // for the outer half. Half the height as radius makes the ends round.
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), height() / 2.0, height() / 2.0);
    } else if (chosen_) {
      // A bar centred on the bottom edge: in an item 80 wide with uiRatio(10) equal to 10, it runs
      // from 35 to 45.
      p.fillRect(QRectF((width() - uiRatio(10)) / 2, height() - uiRatio(3), uiRatio(10), uiRatio(3)), kThemeColor);
    }
    // A second-level entry keeps black text even when chosen; the bar alone marks it.
    p.setPen(chip_ ? text : kBlackColor);
    p.setFont(appTextStyle({.fontSize = 15}).font());
    p.drawText(rect(), Qt::AlignCenter, controlsMessage(name_));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The position test lets the user cancel a press by dragging off the item before releasing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  QString name_;
  bool chip_, chosen_;
  std::function<void()> onTap_;
};

// The whole filtered list makes up a single page. The scope comes as a parameter, which the
// coroutine keeps in its own frame.
QCoro::Task<PagingController<TemplateModel>::PageOutcome> localTemplatePage(TemplateLibraryScope* ref) {
  co_return PagingController<TemplateModel>::Page{ref->local().lastFilterState(), std::nullopt};
}

}  // namespace

LocalTemplateListWidget::LocalTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent)
    : QWidget(parent), ref_(ref), pages_(new PagingController<TemplateModel>(1, this)) {
  setFixedWidth(qRound(width));
  TemplateLibraryScope* scope = &ref_;
  // The lambda ignores the page number, as there is one page, and is no coroutine itself: a
  // coroutine lambda would read its captures from the lambda object, which might be gone by the
  // time it resumed.
  pages_->setLoader([scope](qint64) { return localTemplatePage(scope); });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(templateDivider(this));
  grid_ = pagedGrid(
      this, pages_,
      [this](int index, QWidget* host) -> QWidget* {
        // A copy, since the menu callback keeps the template beyond this call. An index past the
        // end gives a default template instead of a failed access.
        const TemplateModel t = pages_->items().value(index);
        // Without a user the menu is built as for a non-designer.
        const bool designer = ref_.services().user() && ref_.services().user()->isDesigner();
        auto* cell = new TemplateCell({.name = t.name,
                                       .height = t.height,
                                       .width = t.width,
                                       .localDirectoryName = t.localDirectoryName,
                                       .onMenuTap =
                                           [scope = &ref_, t](TemplateCellMenuType type) {
                                             afterThisEvent([scope, t, type] { onLocalMenu(*scope, type, t); });
                                           },
                                       .rightMenuTitleList = localMenuEntries(designer),
                                       .templateDir = ref_.services().templateDir(),
                                       .historyDir = ref_.services().historyDir()},
                                      host);
        // A local template is opened by its folder name, not by its id as in the other two tabs.
        const QString folder = t.localDirectoryName, name = t.name;
        onLeftClick(cell, [this, folder, name] {
          llog().d(QString::fromUtf8("点击了  ") + name);
          ref_.opener().openLocalTemplateWithID(folder);
        });
        return cell;
      },
      templateGridOptions());
  column->addWidget(grid_, 1);
  // The grid follows the list and the filter: both give a new first page.
  connect(&ref_.local(), &TemplateLocalDataViewModel::changed, pages_, [this] { pages_->refresh(); });
  // The cells must be fetched again here, not just redrawn, because the page itself holds the
  // filtered list.
  connect(&ref_.filter(), &TemplateFilterViewModel::changed, pages_, [this] { pages_->refresh(); });
  // The chosen printer model is one of the filter's inputs, so the list can change although the
  // filter's own state has not.
  connect(&ref_.services(), &LibraryServices::printerChanged, pages_, [this] { pages_->refresh(); });
  // A designer's menu has one entry more.
  connect(&ref_.services(), &LibraryServices::userChanged, pages_, [this] { pages_->refresh(); });
}

TemplateCell* LocalTemplateListWidget::cell(int index) const { return qobject_cast<TemplateCell*>(grid_->cell(index)); }

LocalTemplateListWidget* localTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent) {
  return new LocalTemplateListWidget(ref, width, parent);
}

// Makes no controller of its own, unlike the local tab. The grid's index is used directly in the
// cloud view model's state(), so the controller's items and that list have to run in step.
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
        // The callbacks hold the scope and not this widget, because a menu action is deferred and
        // may run after the widget is gone.
        TemplateLibraryScope* scope = &ref_;
        return netTemplateCell(
            ref_.cloud().state().value(index), host, cloudMenuEntries(),
            [scope](TemplateCellMenuType type, const TemplateModel& t) { onCloudMenu(*scope, type, t); },
            [scope](qint64 id) { scope->opener().openCloudTemplateWithID(id); });
      },
      templateGridOptions());
  column->addWidget(grid_, 1);
  // A filter change redraws the cells without reloading.
  connect(&ref_.filter(), &TemplateFilterViewModel::changed, grid_, [this] { grid_->rebuildCells(); });
}

CloudTemplateListWidget* cloudTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent) {
  return new CloudTemplateListWidget(ref, width, parent);
}

// ---- the system templates -------------------------------------------------------------------------

NetTemplateListWidget::NetTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent)
    : QWidget(parent), ref_(ref), width_(width) {
  setFixedWidth(qRound(width));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(templateDivider(this));

  categories_ = new QWidget(this);
  auto* cats = new QVBoxLayout(categories_);
  cats->setContentsMargins(qRound(uiRatio(20)), qRound(uiRatio(10)), 0, 0);
  cats->setSpacing(qRound(uiRatio(15)));
  // This box has no member of its own; rebuildCategories() reaches it through
  // l1Row_->parentWidget() to hide or show the whole row.
  auto* l1Box = new QWidget(categories_);
  l1Row_ = new QHBoxLayout(l1Box);
  l1Row_->setContentsMargins(0, 0, 0, 0);
  l1Row_->setSpacing(qRound(uiRatio(15)));
  l2Box_ = new QWidget(categories_);
  l2Row_ = new QHBoxLayout(l2Box_);
  l2Row_->setContentsMargins(0, 0, 0, 0);
  l2Row_->setSpacing(0);
  cats->addWidget(l1Box);
  cats->addWidget(l2Box_);
  column->addWidget(categories_);
  column->addSpacing(qRound(uiRatio(10)));

  grid_ = pagedGrid(
      this, ref_.netData().controller(),
      [this](int index, QWidget* host) -> QWidget* {
        TemplateLibraryScope* scope = &ref_;
        return netTemplateCell(
            ref_.netData().state().value(index), host, systemMenuEntries(),
            [scope](TemplateCellMenuType type, const TemplateModel& t) { onSystemMenu(*scope, type, t); },
            [scope](qint64 id) { scope->opener().openNetTemplateWithID(id); });
      },
      templateGridOptions());
  column->addWidget(grid_, 1);
  connect(&ref_.netCategory(), &TemplateNetCategoryViewModel::changed, this, &NetTemplateListWidget::rebuildCategories);
  // The signal tells of later changes only, so the rows for the present state are built by hand,
  // once their layouts exist.
  rebuildCategories();
}

// Throws both rows away and builds them again from the category view model, so the marks, the
// texts and the indexes held by the tap callbacks match its state.
void NetTemplateListWidget::rebuildCategories() {
  // deleteLater rather than delete: a tap can lead here while the tapped item is still inside its
  // own mouse handler.
  for (QWidget* w : l1Chips_ + l2Items_) w->deleteLater();
  l1Chips_.clear();
  l2Items_.clear();
  while (l1Row_->count()) delete l1Row_->takeAt(0);
  while (l2Row_->count()) delete l2Row_->takeAt(0);
  TemplateNetCategoryViewModel& cats = ref_.netCategory();
  // Until the categories have arrived the list counts as empty, which hides the first row.
  const QList<CategoryModel> list =
      cats.status() == TemplateNetCategoryViewModel::Status::data ? cats.state() : QList<CategoryModel>{};
  // A single category offers no choice, so it gets no chip; its children still appear below, since
  // they come from the selected category.
  if (list.size() >= 2) {
    for (int i = 0; i < list.size(); ++i) {
      auto* chip = new CategoryItem(
          list[i].name, true, list[i].id == cats.selectedCategory().id, [this, i] { tapFirstLevel(i); },
          l1Row_->parentWidget());
      l1Row_->addWidget(chip);
      l1Chips_ << chip;
    }
  }
  // The stretch pushes the chips to the left. It was removed with the other layout items above, so
  // it has to be added again on each rebuild.
  l1Row_->addStretch(1);
  const QList<CategoryModel> children = cats.selectedCategory().children;
  for (int i = 0; i < children.size(); ++i) {
    auto* item = new CategoryItem(
        children[i].name, false, children[i].id == cats.selectedSubcategory().id, [this, i] { tapSecondLevel(i); },
        l2Box_);
    l2Row_->addWidget(item);
    l2Items_ << item;
  }
  l2Row_->addStretch(1);
  l1Row_->parentWidget()->setVisible(!l1Chips_.isEmpty());
  l2Box_->setVisible(!children.isEmpty());
}

void NetTemplateListWidget::tapFirstLevel(int index) {
  TemplateNetCategoryViewModel& cats = ref_.netCategory();
  // The index counts in the same list the chips were built from. An index out of range gives an
  // empty category.
  const CategoryModel chosen = cats.state().value(index);
  cats.selectCategory(chosen);
  // A category with children starts on its first child; one without clears the second level, so no
  // entry of the category left behind stays chosen.
  if (!chosen.children.isEmpty())
    cats.selectSubcategory(chosen.children.first());
  else
    cats.clearSubcategory();
  ref_.netData().setTypeId(chosen.id);
}

void NetTemplateListWidget::tapSecondLevel(int index) {
  TemplateNetCategoryViewModel& cats = ref_.netCategory();
  // The index counts among the children of the category selected now, from which the entries were
  // built.
  const CategoryModel chosen = cats.selectedCategory().children.value(index);
  cats.selectSubcategory(chosen);
  ref_.netData().setTypeId(chosen.id);
}

NetTemplateListWidget* netTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent) {
  return new NetTemplateListWidget(ref, width, parent);
}
