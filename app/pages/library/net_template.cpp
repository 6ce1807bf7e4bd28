#include "app/pages/library/net_template.h"

#include "app/controls/public_widget.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/net/net_service_catalog.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/library/cell_menu.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/library/template_grids.h"
#include "app/pages/library/template_tool.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QCoro::Task<PagingController<TemplateModel>::Page> systemTemplatePage(TemplateLibraryScope* ref, qint64 pageNo,
                                                                      std::optional<qint64> typeId) {
  auto loading = TemplateNetDataViewModel::loadData(ref, pageNo, typeId);
  const QList<TemplateDetails> rows = co_await loading;
  PagingController<TemplateModel>::Page page;
  page.items = fliterModel(corverTemplateDetailsToTemplateModel(rows), *ref);
  if (rows.size() >= kSystemPageSize) page.nextKey = pageNo + 1;
  co_return page;
}

// A category chip or second-level entry: its name looked up as a message
// key, the chosen one marked in the theme colour.
class CategoryItem : public QWidget {
 public:
  CategoryItem(QString name, bool chip, bool chosen, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), name_(std::move(name)), chip_(chip), chosen_(chosen), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    const QFont f = appTextStyle({.fontSize = 15}).font();
    const double textW = QFontMetricsF(f).horizontalAdvance(name_);  // measured as stored
    setFixedSize(qRound(chip_ ? textW + uiRatio(75) : textW + uiRatio(60)), qRound(uiRatio(chip_ ? 40 : 30)));
  }
  bool chosen() const { return chosen_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = chosen_ ? kThemeColor : kBlackColor;
    if (chip_) {
      p.setPen(QPen(chosen_ ? kThemeColor : kWhiteColor, chosen_ ? uiRatio(2) : 1));
      p.setBrush(kWhiteColor);
      p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), height() / 2.0, height() / 2.0);
    } else if (chosen_) {
      p.fillRect(QRectF((width() - uiRatio(10)) / 2, height() - uiRatio(3), uiRatio(10), uiRatio(3)), kThemeColor);
    }
    p.setPen(chip_ ? text : kBlackColor);
    p.setFont(appTextStyle({.fontSize = 15}).font());
    p.drawText(rect(), Qt::AlignCenter, controlsMessage(name_));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  QString name_;
  bool chip_, chosen_;
  std::function<void()> onTap_;
};

}  // namespace

// ---- categories --------------------------------------------------------------------

TemplateNetCategoryViewModel::TemplateNetCategoryViewModel(TemplateLibraryScope& ref, QObject* parent)
    : QObject(parent), ref_(ref), l1_(allTagCategory()), l2_(allTagCategory()) {
  connect(&ref_, &TemplateLibraryScope::printerChanged, this, &TemplateNetCategoryViewModel::refresh);
  connect(&ref_, &TemplateLibraryScope::langChanged, this, &TemplateNetCategoryViewModel::refresh);
  refresh();
}

void TemplateNetCategoryViewModel::refresh() { build(); }

QCoro::Task<void> TemplateNetCategoryViewModel::build() {
  const quint64 mine = ++generation_;
  status_ = Status::loading;
  emit changed();
  QPointer<TemplateNetCategoryViewModel> self(this);
  QList<CategoryModel> list;
  if (NetService* net = ref_.net()) {
    try {
      auto asking = NetServiceTemplate::getCategory(*net, ref_.deviceName());
      list = co_await asking;
    } catch (const std::exception& e) {
      llog().e(QStringLiteral("template categories: ") + QString::fromUtf8(e.what()));
    }
  }
  if (!self || mine != generation_) co_return;
  state_ = list;
  status_ = Status::data;
  emit changed();
}

void TemplateNetCategoryViewModel::updateSelectL1Model(const CategoryModel& model) {
  l1_ = model;
  emit changed();
}
void TemplateNetCategoryViewModel::updateSelectL2Model(const CategoryModel& model) {
  l2_ = model;
  emit changed();
}
void TemplateNetCategoryViewModel::resetL2Model() {
  l2_ = allTagCategory();
  emit changed();
}

// ---- system templates ------------------------------------------------------------------

TemplateNetDataViewModel::TemplateNetDataViewModel(TemplateLibraryScope& ref, QObject* parent)
    : QObject(parent), ref_(ref), controller_(new PagingController<TemplateModel>(1, this)) {
  TemplateLibraryScope* scope = &ref_;
  controller_->setLoader([this, scope](qint64 key) { return systemTemplatePage(scope, key, typeId_); });
  connect(controller_, &PagingList::changed, this, &TemplateNetDataViewModel::changed);
  connect(&ref_, &TemplateLibraryScope::printerChanged, this, &TemplateNetDataViewModel::reloadData);
}

void TemplateNetDataViewModel::reloadData() { controller_->refresh(); }

void TemplateNetDataViewModel::setTypeId(qint64 id) {
  typeId_ = id;
  controller_->refresh();
}

QCoro::Task<QList<TemplateDetails>> TemplateNetDataViewModel::loadData(TemplateLibraryScope* ref, qint64 pageNo,
                                                                      std::optional<qint64> typeId) {
  NetService* net = ref->net();
  if (!net) co_return QList<TemplateDetails>{};
  const QString device = ref->deviceName();
  const QStringList sizes = ref->filter().last().sizeList;
  std::optional<QStringList> sizeIds;
  if (!sizes.isEmpty()) sizeIds = sizes;
  auto asking = NetServiceTemplate::getNetTemplate(*net, device, pageNo, ref->filter().currentSearchName(), sizeIds, typeId);
  QList<TemplateDetails> rows = co_await asking;
  for (TemplateDetails& r : rows)
    if (r.device.isEmpty()) r.device = device;
  co_return rows;
}

// ---- save as local -----------------------------------------------------------------------

QCoro::Task<bool> saveNetTemplateToLocal(TemplateLibraryScope& ref, TemplateModel model) {
  auto fetching = fetchNetworkTemplate(ref, model.id, model.userId == 0);
  const std::optional<TemplateModel> fetched = co_await fetching;
  if (!fetched) co_return false;
  TemplateModel copy = *fetched;  // already without this computer's fields
  copy.id = 0;
  copy.userId = 0;
  copy.localUUID = uuidV4();
  copy.localStorageType = 0;
  try {
    auto checking = ExcelTool::checkHasExcel(ref.accessToken(), copy);
    co_await checking;
  } catch (const std::exception& e) {
    llog().w(QStringLiteral("save as local: spreadsheet check: ") + QString::fromUtf8(e.what()));
  }
  EditTemplateViewModel state(copy);
  try {
    EditTemplateViewModel::SaveArgs args;
    args.ribbonData = copy.ribbonData;
    auto saving = state.saveTemplateToDB(args);
    co_await saving;
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("save as local failed: ") + QString::fromUtf8(e.what()));
    co_return false;
  }
  ref.local().reloadData();
  co_return true;
}

// ---- the browser -------------------------------------------------------------------------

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
        return netTemplateCell(ref_, ref_.netData().state().value(index), host, systemMenuEntries(), onSystemMenu,
                               TemplateTool::openNetTemplateWithID);
      },
      templateGridOptions());
  column->addWidget(grid_, 1);
  connect(&ref_.netCategory(), &TemplateNetCategoryViewModel::changed, this, &NetTemplateListWidget::rebuildCategories);
  rebuildCategories();
}

void NetTemplateListWidget::rebuildCategories() {
  for (QWidget* w : l1Chips_ + l2Items_) w->deleteLater();
  l1Chips_.clear();
  l2Items_.clear();
  while (l1Row_->count()) delete l1Row_->takeAt(0);
  while (l2Row_->count()) delete l2Row_->takeAt(0);
  TemplateNetCategoryViewModel& cats = ref_.netCategory();
  const QList<CategoryModel> list = cats.status() == TemplateNetCategoryViewModel::Status::data ? cats.state()
                                                                                                 : QList<CategoryModel>{};
  if (list.size() >= 2) {
    for (int i = 0; i < list.size(); ++i) {
      auto* chip = new CategoryItem(list[i].name, true, list[i].id == cats.selectL1().id, [this, i] { tapFirstLevel(i); },
                                    l1Row_->parentWidget());
      l1Row_->addWidget(chip);
      l1Chips_ << chip;
    }
  }
  l1Row_->addStretch(1);
  const QList<CategoryModel> children = cats.selectL1().children;
  for (int i = 0; i < children.size(); ++i) {
    auto* item = new CategoryItem(children[i].name, false, children[i].id == cats.selectL2().id,
                                  [this, i] { tapSecondLevel(i); }, l2Box_);
    l2Row_->addWidget(item);
    l2Items_ << item;
  }
  l2Row_->addStretch(1);
  l1Row_->parentWidget()->setVisible(!l1Chips_.isEmpty());
  l2Box_->setVisible(!children.isEmpty());
}

void NetTemplateListWidget::tapFirstLevel(int index) {
  TemplateNetCategoryViewModel& cats = ref_.netCategory();
  const CategoryModel chosen = cats.state().value(index);
  cats.updateSelectL1Model(chosen);
  if (!chosen.children.isEmpty()) cats.updateSelectL2Model(chosen.children.first());
  else cats.resetL2Model();
  ref_.netData().setTypeId(chosen.id);
}

void NetTemplateListWidget::tapSecondLevel(int index) {
  TemplateNetCategoryViewModel& cats = ref_.netCategory();
  const CategoryModel chosen = cats.selectL1().children.value(index);
  cats.updateSelectL2Model(chosen);
  ref_.netData().setTypeId(chosen.id);
}

NetTemplateListWidget* netTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent) {
  return new NetTemplateListWidget(ref, width, parent);
}
