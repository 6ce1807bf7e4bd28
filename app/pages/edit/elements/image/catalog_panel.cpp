/*
 * Builds the column of a property panel that offers catalog pictures, and keeps the catalogs it
 * reads from. catalogPicturePanel lays out a heading, an empty category row and a paged grid of
 * tiles, and starts a coroutine that fills the row once the categories arrive. A tap on a category
 * goes to the view model, whose changed signal then moves the underline; a tap on a tile hands its
 * address to the caller's pick. The two providers own the view models in static maps, so the
 * callbacks here only watch them through QPointer.
 */
#include "app/pages/edit/elements/image/catalog_panel.h"

#include "app/controls/button_widget.h"
#include "app/controls/paged_grid.h"
#include "app/controls/placeholders.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/elements/image/catalog_dialog_parts.h"
#include "app/pages/edit/elements/image/frame_data_view_model.h"
#include "platform/pictures/picture_file.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <map>
#include <memory>

namespace {

// The row's sizes, in design units.
constexpr double kCatalogRowWidth = 275;
constexpr double kCatalogRowHeight = 40;
constexpr double kCatalogNameGap = 25;
constexpr double kCatalogMoreSide = 25;
constexpr double kCatalogGridWidth = 450;
constexpr double kCatalogGridBelow = 70;
constexpr double kCatalogTileWidth = 80;
constexpr double kCatalogTileGap = 10;

// One category name; the chosen one in the theme colour over a short
// underline.
class CatalogTypeName : public QWidget {
 public:
  CatalogTypeName(const ResourceType& type, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), type_(type), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("catalogType:%1").arg(type.id));
    auto* row = new QVBoxLayout(this);
    row->setContentsMargins(0, 0, 0, qRound(uiRatio(4)));
    text_ = new TextLocalize(type.name, {.fontSize = 16, .textAlign = Qt::AlignCenter}, this);
    row->addWidget(text_);
    setCursor(Qt::PointingHandCursor);
  }
  [[nodiscard]] qint64 typeId() const { return type_.id; }
  [[nodiscard]] bool isChosen() const { return chosen_; }
  void setChosen(bool chosen) {
    // The row marks its names again on each changed signal, so an unchanged state returns before
    // the label is rebuilt.
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    setProperty("chosen", chosen);
    // The text's colour is fixed when it is made: a fresh one takes its place.
    TextLocalizeArgs a = text_->args();
    a.color = chosen ? kThemeColor : QColor(Qt::black);
    auto* fresh = new TextLocalize(type_.name, a, this);
    // replaceWidget hands back the layout item that held the old label, and the caller owns it.
    // Deleting the item leaves the label itself alive, so that goes separately before text_ takes
    // the new one.
    delete layout()->replaceWidget(text_, fresh);
    delete text_;
    text_ = fresh;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!chosen_) return;
    QPainter p(this);
    const QSizeF line(uiRatio(10), uiRatio(2));
    p.fillRect(QRectF(QPointF((width() - line.width()) / 2, height() - line.height()), line), kThemeColor);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  ResourceType type_;
  std::function<void()> onTap_;
  TextLocalize* text_ = nullptr;
  bool chosen_ = false;
};

// The "more" button: its picture, opening the list of every category.
class CatalogMoreButton : public QWidget {
 public:
  CatalogMoreButton(std::function<void(QWidget*)> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setObjectName(QString::fromLatin1(kCatalogPanelMore));
    setFixedSize(qRound(uiRatio(kCatalogMoreSide)), qRound(uiRatio(kCatalogMoreSide)));
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    static const QImage picture = platform::readPictureFile(QStringLiteral(":/assets/icons/more_dialog@2x.png"));
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture.isNull()) p.drawImage(QRectF(rect()), picture);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_(this);
  }

 private:
  std::function<void(QWidget*)> onTap_;
};

// Only tells the view model; the underline follows from its changed signal, so a choice from the
// strip and one from the "more" list end the same way.
void catalogChoose(const QPointer<FrameDataViewModel>& catalog, const ResourceType& type) {
  if (!catalog) return;
  catalog->updateSelectTypeModel(type);
}

// The category row once the list arrived: the names in a strip that
// scrolls sideways and the "more" button at its end.
void catalogFillTypes(QWidget* host, FrameDataViewModel* catalog, const QList<ResourceType>& types) {
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(qRound(uiRatio(8)));
  auto* scroll = new QScrollArea(host);
  scroll->setObjectName(QStringLiteral("catalogTypeStrip"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // At most the row's width, less where the panel is narrower: the "more"
  // button beside it must not cover the last names.
  scroll->setFixedHeight(qRound(uiRatio(kCatalogRowHeight)));
  scroll->setMaximumWidth(qRound(uiRatio(kCatalogRowWidth)));
  scroll->setMinimumWidth(0);
  scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* strip = new QWidget;
  auto* names = new QHBoxLayout(strip);
  names->setContentsMargins(0, 0, 0, 0);
  names->setSpacing(qRound(uiRatio(kCatalogNameGap)));
  const QPointer<FrameDataViewModel> vm(catalog);
  QList<CatalogTypeName*> shown;
  for (const ResourceType& type : types) {
    // The callback copies its type, because the list belongs to the coroutine and is gone before a
    // tap can come.
    auto* name = new CatalogTypeName(
        type, [vm, type] { catalogChoose(vm, type); }, strip);
    names->addWidget(name);
    shown << name;
  }
  names->addStretch();
  scroll->setWidget(strip);
  scroll->setWidgetResizable(true);
  row->addWidget(scroll);
  auto* more = new CatalogMoreButton(
      [vm, types](QWidget* anchor) {
        QList<ArrowListModel> entries;
        // Entries keep the order of types, so the index the list returns leads straight back to
        // the category.
        for (const ResourceType& t : types) entries.append({.type = 1, .title = t.name, .image = {}});
        dropDownlistDialog({}, anchor, entries,
                           [vm, types](int index, const QString&) {
                             if (index >= 0 && index < types.size()) catalogChoose(vm, types[index]);
                           },
                           {.itemForShow = 10, .lineHeight = {}, .listHeight = {}, .listWidth = uiRatio(300)});
      },
      host);
  row->addWidget(more);
  row->addStretch();
  const auto mark = [vm, shown] {
    if (!vm) return;
    // Names are matched by id, not by position; when the selected id is not in the list, no name
    // is underlined.
    for (CatalogTypeName* n : shown) n->setChosen(n->typeId() == vm->selectType().id);
  };
  // With host as the context object the connection ends with the row, while the longer-lived
  // catalog carries on.
  QObject::connect(catalog, &FrameDataViewModel::changed, host, mark);
  // The signal reports later changes only, so the category already selected needs this first pass.
  mark();
}

// The category list arrives later; while it loads, or when it failed, the
// row is an empty box.
QCoro::Task<void> catalogLoadTypes(QPointer<QWidget> host, QPointer<FrameDataViewModel> catalog) {
  QList<ResourceType> types;
  // The panel drops the returned task and nobody awaits it, so a failure has to be caught and
  // logged here.
  try {
    if (!catalog) co_return;
    auto pending = catalog->typeList();
    types = co_await pending;
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("catalog categories: %1").arg(QString::fromUtf8(e.what())));
    co_return;
  }
  // Both are checked again because the panel or the catalog may have been destroyed during the
  // wait.
  if (host && catalog) catalogFillTypes(host, catalog, types);
}

using CatalogKey = std::pair<QString, QString>;

// Finds or makes the view model of one document and device. operator[] inserts an empty slot for a
// new key, which is then filled through the same reference; later calls return that object, so net
// matters only when the key is new. The map keeps ownership.
template <class VM>
FrameDataViewModel* catalogOf(std::map<CatalogKey, std::unique_ptr<FrameDataViewModel>>& family, const QString& uuid,
                              const QString& device, NetService* net) {
  std::unique_ptr<FrameDataViewModel>& slot = family[{uuid, device}];
  if (!slot) {
    typename VM::Setup setup;
    setup.net = net;
    setup.deviceName = device;
    slot = std::make_unique<VM>(setup);
  }
  return slot.get();
}

}  // namespace

FrameDataViewModel* frameDataViewModelProvider(const QString& uuid, const QString& device, NetService* net) {
  // Each provider has a map of its own, so the same uuid and device give two separate catalogs
  // with their own category and pages.
  static std::map<CatalogKey, std::unique_ptr<FrameDataViewModel>> family;
  return catalogOf<FrameDataViewModel>(family, uuid, device, net);
}

FrameDataViewModel* resourceDataViewModelProvider(const QString& uuid, const QString& device, NetService* net) {
  static std::map<CatalogKey, std::unique_ptr<FrameDataViewModel>> family;
  return catalogOf<ResourceDataViewModel>(family, uuid, device, net);
}

QWidget* nullBoxBuilder() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("nullBox"));
  auto* col = new QVBoxLayout(box);
  col->addWidget(nullBoxWidget(), 0, Qt::AlignCenter);
  return box;
}

// setup.catalog must not be null: the grid takes its paging list while the column is being built.
// The panel is returned without a parent, so the caller takes it over.
QWidget* catalogPicturePanel(CatalogPanelSetup setup) {
  auto* panel = new QWidget;
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(qRound(uiRatio(8)));
  col->addWidget(elementsHeading(setup.titleKey));
  auto* types = new QWidget(panel);
  types->setObjectName(QString::fromLatin1(kCatalogPanelTypes));
  // Holds the row's height while it is still empty, so the grid does not jump when the names
  // arrive.
  types->setMinimumHeight(qRound(uiRatio(kCatalogRowHeight)));
  col->addWidget(types);
  FrameDataViewModel* catalog = setup.catalog;
  catalogLoadTypes(types, catalog);

  const QPointer<FrameDataViewModel> vm(catalog);
  const auto pick = setup.pick;
  PagedGridOptions o;
  o.maxCellWidth = kCatalogTileWidth;
  o.spacing = kCatalogTileGap;
  o.emptyBuilder = &nullBoxBuilder;
  PagedGrid* grid = pagedGrid(
      panel, &catalog->pagingList(),
      [vm, pick](int index, QWidget* parent) -> QWidget* {
        // The address is fixed when the tile is made, not when it is tapped. value() gives a
        // default item for an index past the end, so a list that shrank meanwhile causes no
        // out-of-range access.
        const QString address = vm ? vm->items().value(index).image : QString();
        const auto tap = [pick, address] {
          if (pick) pick(address);
        };
        return new CatalogTile({.image = address, .onSingle = tap, .onDouble = tap}, parent);
      },
      o);
  grid->setObjectName(QString::fromLatin1(kCatalogPanelGrid));
  grid->setMaximumWidth(qRound(uiRatio(kCatalogGridWidth)));
  col->addWidget(grid, 1);
  col->addSpacing(qRound(uiRatio(kCatalogGridBelow)) - col->spacing());
  return panel;
}
