/*
 * Builds the picture picker page, whose two view models feed it: one holds the category tree, the
 * other the paged list for the chosen category. Changes in either lead to syncWithList, which
 * lights the matching chip and rebuilds the second row. Clicks on tiles go into the selection
 * stream, which drives the tile highlights and the Import button. A double click, Import and a
 * file of the user's own all end in pickMaterial, which hands the picture on, records it and
 * closes the dialog. Coroutines and late callbacks hold a QPointer to the page, because it may be
 * gone when they resume.
 */
#include "app/pages/edit/elements/image/image_material_dialog.h"

#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/paged_grid.h"
#include "app/controls/public_dialog.h"
#include "app/controls/search_suggestion_bar.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/controls/type_tag_widget.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/elements/image/catalog_access.h"
#include "app/pages/edit/elements/image/catalog_dialog_parts.h"
#include "app/render/image_overlay_tool.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace file_local {

// The cell that picks a file of the user's own: a white card with a dashed
// frame and a plus in a 70 x 70 box; a tap acts at once.
class AddLocalCell : public QWidget {
 public:
  AddLocalCell(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("addLocalImage"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = uiRatio(4);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(rect(), r, r);
    const QColor grey(0xFFAEAEAE);
    // The custom ground: a dashed rounded frame inside the card.
    const double inset = width() * 0.16;
    // The inset is a share of the width on all four sides, so in a cell 100 wide the dashed frame
    // starts 16 in and is 68 wide.
    QPen dashed(grey, uiRatio(1.5), Qt::DashLine);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), r * 2, r * 2);
    // The plus, 18 wide, centred in its 70 x 70 box.
    const QPointF c = QRectF(rect()).center();
    const double half = uiRatio(9);
    p.setPen(QPen(grey, uiRatio(2.5), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
  }
  // Acts on release, and only while the pointer is still inside, so dragging off the cell before
  // letting go cancels the tap.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// A second-level tab: the name with 10 on either side and, under it, a
// 10 x 3 bar in the theme colour while it is the selected one.
class SubTab : public QWidget {
 public:
  SubTab(QString name, bool selected, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), name_(std::move(name)), selected_(selected), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(int(uiRatio(14)));
    setFont(f);
    // The size is fixed here from the translated name, so a name measuring 40 at a ratio of 1
    // gives a tab 60 wide and 30 high.
    setFixedSize(int(QFontMetricsF(f).horizontalAdvance(controlsMessage(name_)) + uiRatio(20)), int(uiRatio(30)));
  }
  [[nodiscard]] bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(selected_ ? kThemeColor : QColor(Qt::black));
    // The text is centred in the height less 5, which leaves the lowest strip to the bar: in a tab
    // 30 high the text has the top 25 and the bar runs from 26 to 29.
    p.drawText(QRectF(0, 0, width(), height() - uiRatio(5)), Qt::AlignCenter, controlsMessage(name_));
    if (selected_)
      p.fillRect(QRectF((width() - uiRatio(10)) / 2, height() - uiRatio(4), uiRatio(10), uiRatio(3)), kThemeColor);
  }
  // The handler rebuilds the row this tab sits in, so the call stays the last thing done here.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  QString name_;
  bool selected_;
  std::function<void()> onTap_;
};

// The "more" button: three dots, no ground.
class MoreButton : public QWidget {
 public:
  explicit MoreButton(std::function<void()> onTap, QWidget* parent) : QWidget(parent), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("materialMore"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF5A5A5A));
    const QPointF c = QRectF(rect()).center();
    // The dots sit at -7, 0 and +7 from the centre with a radius of 2, so together they span 18
    // before scaling.
    for (int i = -1; i <= 1; ++i) p.drawEllipse(c + QPointF(i * uiRatio(7), 0), uiRatio(2), uiRatio(2));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
  }

 private:
  std::function<void()> onTap_;
};

// Tells whether two entries are the same picture. The address of the first decides which key
// counts: one starting with "http" is compared by its catalog id, any other by its local history
// id.
bool isSameEntry(const MaterialDataModel& a, const MaterialDataModel& b) {
  return a.image.startsWith(QLatin1String("http")) ? a.id == b.id : a.localHistoryId == b.localHistoryId;
}

}  // namespace file_local

ImageMaterialPage::ImageMaterialPage(Setup setup, OnPick onPick, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), onPick_(std::move(onPick)) {
  // The view models come first: the search box, the grid and the signal connections below all
  // refer to them.
  data_ = std::make_unique<MaterialDataViewModel>(setup_.data);
  categories_ = std::make_unique<MaterialCategoryViewModel>(setup_.categories);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kHoverGreyBackgroundColor);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, int(uiRatio(20)), 0, 0);
  column->setSpacing(0);

  tagsBox_ = new QWidget(this);
  tagsBox_->setObjectName(QString::fromLatin1(kCatalogTagsName));
  tagsBox_->setFixedSize(int(uiRatio(960)), int(uiRatio(40)));
  auto* tagsRow = new QHBoxLayout(tagsBox_);
  tagsRow->setContentsMargins(0, 0, 0, 0);
  column->addWidget(tagsBox_, 0, Qt::AlignHCenter);

  secondRow_ = new QWidget(this);
  secondRow_->setFixedWidth(int(uiRatio(960)));
  auto* second = new QHBoxLayout(secondRow_);
  second->setContentsMargins(0, 0, 0, 0);
  second->setSpacing(0);
  // The member is a plain QWidget pointer but holds a QScrollArea from here on; the casts here and
  // in rebuildSecondRow rely on that.
  subTabsBox_ = new QScrollArea(secondRow_);
  static_cast<QScrollArea*>(subTabsBox_)->setFrameShape(QFrame::NoFrame);
  static_cast<QScrollArea*>(subTabsBox_)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  static_cast<QScrollArea*>(subTabsBox_)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  subTabsBox_->setAutoFillBackground(false);
  static_cast<QScrollArea*>(subTabsBox_)->viewport()->setAutoFillBackground(false);
  second->addWidget(subTabsBox_);
  more_ = new file_local::MoreButton(
      [this] {
        // The children are copied when the list opens, and the handler keeps the same copy, so a
        // row's index still matches its subcategory even if the selected category changes
        // meanwhile.
        const QList<CategoryModel> children = categories_->selectedCategory().children;
        QList<ArrowListModel> rows;
        for (const CategoryModel& c : children) rows << ArrowListModel{1, c.name, QString()};
        dropDownlistDialog(
            {}, more_, rows,
            [this, children](int i, const QString&) {
              if (i >= 0 && i < children.size()) chooseSubcategory(children[i]);
            },
            {.itemForShow = 10, .lineHeight = std::nullopt, .listHeight = std::nullopt, .listWidth = 300});
      },
      secondRow_);
  second->addWidget(more_);
  second->addStretch(1);
  searchArea_ = new QWidget(secondRow_);
  auto* searchLine = new QHBoxLayout(searchArea_);
  searchLine->setContentsMargins(0, 0, 0, 0);
  searchLine->addStretch(1);
  search_ = new TextEditingController(QString(), this);
  // Typing only stores the text in the view model; the search itself is asked for on submit, and
  // the clean button searches for the empty word.
  connect(search_, &TextEditingController::changed, this, [this] { data_->setSearchText(search_->text()); });
  SearchSuggestionOptions so;
  so.showSuggestion = false;
  so.width = 192;
  so.height = 30;
  so.onSubmit = [this](const QString& word) { data_->doSearch(word); };
  so.onCleanTap = [this] { data_->doSearch(QString()); };
  auto* searchBar = new SearchSuggestionBar(search_, {}, {}, so, searchArea_);
  searchBar->setObjectName(QString::fromLatin1(kCatalogSearchName));
  searchLine->addWidget(searchBar);
  second->addWidget(searchArea_);
  column->addSpacing(int(uiRatio(10)));
  column->addWidget(secondRow_, 0, Qt::AlignHCenter);

  PagedGridOptions go;
  go.padding = QMarginsF(20, 15, 20, 15);
  // An empty grid shows as busy while the last request counts as cancelled, rather than as a list
  // with no pictures.
  go.busyWhenEmpty = [this] { return data_->lastRequestCancelled(); };
  // The grid works directly on the paging list owned by data_ and asks cellFor for the widget of
  // each index.
  grid_ = new PagedGrid(
      &data_->pagingList(), [this](int i, QWidget* p) { return cellFor(i, p); }, go, this);
  grid_->setObjectName(QString::fromLatin1(kCatalogGridName));
  column->addWidget(grid_, 1);

  bar_ = new CatalogBottomBar([this] { close(); },
                              [this] {
                                // Import without a selection does nothing, in addition to the
                                // button being enabled only while something is selected.
                                if (const std::optional<MaterialDataModel> m = selected()) pickMaterial(*m);
                              },
                              this);
  column->addWidget(bar_);
  selection_.listen(bar_, [this](const std::optional<MaterialDataModel>& m) { bar_->setImportEnabled(m.has_value()); });
  connect(data_.get(), &MaterialDataViewModel::changed, this, [this] { syncWithList(); });
  connect(categories_.get(), &MaterialCategoryViewModel::changed, this, [this] { syncWithList(); });
  // The first sync runs before any category has arrived, so that the second row has a settled size
  // from the start; loadCategories syncs again once the chips are there.
  syncWithList();
  loadCategories();
}

ImageMaterialPage::~ImageMaterialPage() = default;

// The cast gives null for the cell that picks a local file, since that cell is not a CatalogTile.
CatalogTile* ImageMaterialPage::tile(int index) const { return qobject_cast<CatalogTile*>(grid_->cell(index)); }

// Builds the widget for one list entry. The handlers capture the entry by value, so they go on
// meaning this picture even after the list behind the index has changed.
QWidget* ImageMaterialPage::cellFor(int index, QWidget* parent) {
  // An index outside the list yields a default entry instead of reading past the end.
  const MaterialDataModel m = data_->items().value(index);
  if (m.image == QLatin1String(kAddLocalImage)) return new file_local::AddLocalCell([this] { pickLocal(); }, parent);
  CatalogTileArgs args;
  args.image = m.image;
  args.onSingle = [this, m] {
    llog().d(QStringLiteral("点击了  ") + m.image);
    selection_.push(m);
  };
  args.onDouble = [this, m] {
    llog().d(QStringLiteral("点击了  ") + m.image);
    // The selection is pushed before the pick, so the tile is marked even when pickMaterial
    // returns at once because a pick is already running.
    selection_.push(m);
    pickMaterial(m);
  };
  const qint64 type = data_->typeId();
  // Entries of the history and of the user's own designs get no favourite mark; the favourites
  // list keeps it, so a picture can be tapped there too.
  if (type != kHistoryTypeId && type != kMyDesignsTypeId) {
    args.favourite = m.isMyFavorite == 1;
    args.onFavourite = [this, m] { tapFavourite(m); };
  }
  auto* tile = new CatalogTile(std::move(args), parent);
  // Each tile listens to the shared selection and compares it with its own entry, so choosing one
  // tile clears the mark on the others without the page tracking the previous one.
  selection_.listen(tile, [tile, m](const std::optional<MaterialDataModel>& chosen) {
    tile->setSelected(chosen && file_local::isSameEntry(m, *chosen));
  });
  return tile;
}

// Waits for the category list and then fills the chip strip. The page may be closed during the
// wait, so no member is touched until the QPointer has been checked.
QCoro::Task<void> ImageMaterialPage::loadCategories() {
  const QPointer<ImageMaterialPage> self(this);
  auto pending = categories_->build();
  const QList<CategoryModel> list = co_await pending;
  if (!self) co_return;
  // syncWithList pairs chips with categories by position, so the list must be empty before the new
  // strip adds to it.
  chips_.clear();
  auto* strip = typeTagWidget(
      int(list.size()), [this](int i) { chooseCategory(i); },
      [this, list](int i) {
        auto* chip = new CatalogChip(list[i].name);
        chips_ << chip;
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        // The gap of 15 goes after each chip but the last, which keeps the strip free of trailing
        // space.
        row->setContentsMargins(0, 0, i + 1 < list.size() ? int(uiRatio(15)) : 0, 0);
        row->addWidget(chip);
        return holder;
      },
      uiRatio(960), uiRatio(40));
  tagsBox_->layout()->addWidget(strip);
  syncWithList();
}

// Switches to a first-level category, selecting its first child or, when it has none, clearing the
// second level. An index outside the list is ignored.
void ImageMaterialPage::chooseCategory(int index) {
  const QList<CategoryModel>& list = categories_->categories();
  if (index < 0 || index >= list.size()) return;
  // A copy, as the reference into the view model's list should not be relied on across the calls
  // that change its selection.
  const CategoryModel c = list[index];
  selection_.clear();
  categories_->selectCategory(c);
  if (!c.children.isEmpty())
    categories_->selectSubcategory(c.children.first());
  else
    categories_->clearSubcategory();
  const QPointer<ImageMaterialPage> self(this);
  // The list is switched last, after both category levels are set. The callback asks the user to
  // sign in, through the given dialog or else a toast, and checks the page first because it may
  // run late.
  data_->setTypeId(
      [self] {
        if (!self) return;
        if (self->setup_.askSignIn)
          self->setup_.askSignIn();
        else
          showToastLocalize(QStringLiteral("tips_plsLogin"));
      },
      c.id);
}

// By value: the choice rebuilds the tab row, and with it the tab whose
// handler holds the category passed in.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void ImageMaterialPage::chooseSubcategory(CategoryModel child) {
  // The selection belongs to the list being left, so it is dropped before the new one is asked
  // for; otherwise Import could take a picture no longer shown.
  selection_.clear();
  categories_->selectSubcategory(child);
  data_->setTypeId({}, child.id);
}

void ImageMaterialPage::tapFavourite(const MaterialDataModel& material) {
  // A missing login check counts as not signed in, so the favourite is changed only when the check
  // exists and says yes.
  if (setup_.data.hasLogin && setup_.data.hasLogin()) {
    data_->collectionMaterial(material.id);
    return;
  }
  if (setup_.askSignIn)
    setup_.askSignIn();
  else
    showToastLocalize(QStringLiteral("tips_plsLogin"));
}

// Lays out the second row afresh for the current category: how wide the search box is, whether the
// tabs need the "more" button, and which tab is marked. It runs on each change of either view
// model, so it must give the same result when repeated.
void ImageMaterialPage::rebuildSecondRow() {
  auto* area = static_cast<QScrollArea*>(subTabsBox_);
  const QList<CategoryModel> children = categories_->selectedCategory().children;
  const qint64 type = data_->typeId();
  // The history and the favourites have no search box, and their tabs may use its 240 as well.
  const bool ownLists = type == kHistoryTypeId || type == kMyFavoritesTypeId;
  const int searchW = ownLists ? 0 : int(uiRatio(240));
  searchArea_->setFixedWidth(searchW);
  searchArea_->setVisible(!ownLists);
  // The tabs, and whether their names leave room without the "more" button.
  QFont f = font();
  f.setPixelSize(int(uiRatio(14)));
  double needed = 0;
  for (const CategoryModel& c : children) needed += QFontMetricsF(f).horizontalAdvance(c.name) + uiRatio(20);
  const int room = int(uiRatio(960)) - searchW;
  // At a ratio of 1 the tabs have 960 - 240 = 720 beside the search box. Ten tabs of 80 need 800,
  // so the "more" button takes 45 and the tab area shrinks to 675.
  const bool crowded = needed > room;
  more_->setFixedSize(crowded ? int(uiRatio(45)) : 0, crowded ? int(uiRatio(45)) : 0);
  more_->setVisible(crowded);
  area->setFixedSize(std::max(0, room - (crowded ? int(uiRatio(45)) : 0)), int(uiRatio(30)));
  auto* strip = new QWidget;
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The tabs listed here belong to the old strip, so the pointers are dropped before that strip is
  // given up below.
  subTabs_.clear();
  for (const CategoryModel& c : children) {
    auto* tab = new file_local::SubTab(
        c.name, c.id == categories_->selectedSubcategory().id, [this, c] { chooseSubcategory(c); }, strip);
    row->addWidget(tab);
    subTabs_ << tab;
  }
  row->addStretch(1);
  strip->setFixedHeight(int(uiRatio(30)));
  // The old strip may hold the tab being clicked: it goes once the click is done.
  if (QWidget* old = area->takeWidget()) old->deleteLater();
  area->setWidget(strip);
  area->setVisible(!children.isEmpty());
  // With neither a search box nor tabs the row would be blank, so it is hidden and its height goes
  // to the grid.
  const bool gone = ownLists && children.isEmpty();
  secondRow_->setFixedHeight(gone ? 0 : int(uiRatio(30)));
  secondRow_->setVisible(!gone);
}

void ImageMaterialPage::syncWithList() {
  const qint64 type = data_->typeId();
  const QList<CategoryModel>& list = categories_->categories();
  // Chips and categories may differ in number while the strip is being built, so the loop stops at
  // the shorter of the two.
  for (int i = 0; i < chips_.size() && i < list.size(); ++i) chips_[i]->setSelected(list[i].id == type);
  rebuildSecondRow();
}

// The one way out for a chosen picture. The material is taken by value because the coroutine
// outlives the click that started it.
QCoro::Task<void> ImageMaterialPage::pickMaterial(MaterialDataModel material) {
  if (picking_) co_return;
  // The flag is not reset: one page makes one pick, so a double click followed by Import does not
  // hand the picture on twice.
  picking_ = true;
  const QPointer<ImageMaterialPage> self(this);
  if (onPick_) onPick_(material.image, QSizeF(double(material.width), double(material.height)), material.isVip);
  auto recording = data_->addToHistory(material);
  co_await recording;
  // The picture went on before its record; the dialog closes either way.
  if (self) self->close();
}

// Lets the user choose a file and sends it through pickMaterial like a catalog picture, so it is
// recorded and closes the dialog in the same way.
QCoro::Task<void> ImageMaterialPage::pickLocal() {
  const QPointer<ImageMaterialPage> self(this);
  ImageToolData picked;
  // A failed result and an exception both end up in this flag, so the checks after the wait deal
  // with a single kind of failure.
  bool failed = false;
  try {
    auto choosing = ImageTool::openImageGetData();
    const PictureResult<ImageToolData> chosen = co_await choosing;
    if (chosen) {
      picked = *chosen;
    } else {
      llog().e(QStringLiteral("selectImage: %1").arg(failureText(chosen.failure())));
      failed = true;
    }
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("selectImage: %1").arg(QString::fromUtf8(e.what())));
    failed = true;
  }
  if (!self) co_return;
  // Only a picture with a real width and height goes on, since the pick handler is given its pixel
  // size.
  if (!failed && picked.hasImage() && picked.width > 0 && picked.height > 0) {
    MaterialDataModel m;
    m.image = picked.path;
    m.width = qint64(picked.width);
    m.height = qint64(picked.height);
    auto picking = pickMaterial(m);
    co_await picking;
    co_return;
  }
  // Cancelling the choice is silent; a failure, or a file without a usable picture, is reported.
  if (failed || !picked.isCancelled) showToastLocalize(QStringLiteral("TheOperationFailed,pleaseTryAgain"));
}

void ImageMaterialPage::close() { dismissDialog(QString::fromLatin1(kImageMaterialDialogTag)); }

PublicDialogWidget* imageMaterialDialog(const QString&, ImageMaterialPage::OnPick onPick) {
  const PictureCatalogAccess& a = pictureCatalogAccess();
  ImageMaterialPage::Setup s;
  s.data.net = a.net;
  s.data.boxes = a.boxes;
  // Each access callback may be unset: the device name is then empty and the user counts as no
  // designer. Both values are read once, so the two view models work with the same ones.
  s.data.deviceName = a.deviceName ? a.deviceName() : QString();
  s.data.isDesigner = a.isDesigner && a.isDesigner();
  s.data.hasLogin = a.hasLogin;
  s.categories.net = a.net;
  s.categories.deviceName = s.data.deviceName;
  s.categories.isDesigner = s.data.isDesigner;
  s.askSignIn = a.askSignIn;
  auto* page = new ImageMaterialPage(std::move(s), std::move(onPick));
  PublicDialogArgs args;
  args.bgColor = kHoverGreyBackgroundColor;
  args.onTapClose = [] { dismissDialog(QString::fromLatin1(kImageMaterialDialogTag)); };
  return publicDialogWidget(page, QStringLiteral("eidtor_ribbonImage"), args);
}

void showImageMaterialDialog(const QString& localUUID, ImageMaterialPage::OnPick onPick) {
  // The dialog is built only when there is a layer to take it; without one nothing is created and
  // the handler is dropped.
  if (DialogLayer* layer = DialogLayer::instance())
    layer->showDialog(imageMaterialDialog(localUUID, std::move(onPick)),
                      {.tag = QString::fromLatin1(kImageMaterialDialogTag)});
}
