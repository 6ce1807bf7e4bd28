/*
 * Builds the frame and resource picture dialogs around a shared page of category chips, search
 * line, paged grid and bottom bar. Taps push an item into selection_, which marks the tiles and
 * enables the import button, while the view model's change signal keeps the chips and the search
 * line in step with the category. An import records the pick in the history, hands the address to
 * the caller and dismisses the dialog by its tag. The kind flag decides the tag and whether the
 * picture is loaded first to learn its size.
 */
#include "app/pages/edit/elements/image/frame_dialog.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/network_image.h"
#include "app/controls/paged_grid.h"
#include "app/controls/public_dialog.h"
#include "app/controls/search_suggestion_bar.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/toast.h"
#include "app/controls/type_tag_widget.h"
#include "app/core/app_colors.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/elements/image/catalog_access.h"
#include "app/pages/edit/elements/image/catalog_dialog_parts.h"
#include "app/pages/edit/elements/image/material_data_view_model.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

// One object for the whole process, made at the first call; catalogSetup reads it each time a
// dialog is built.
PictureCatalogAccess& pictureCatalogAccess() {
  static PictureCatalogAccess access;
  return access;
}

namespace file_local {

// The item a category switch pushes: nothing is selected.
ResourceItem blankItem() {
  ResourceItem blank;
  // Besides the id, the empty image matters: selected() and the import button both treat an item
  // without an image as no choice.
  blank.id = -1;
  return blank;
}

}  // namespace file_local

FramePage::FramePage(FrameDataViewModel::Setup setup, bool isFrame, OnPick onPick, QWidget* parent)
    : QWidget(parent), isFrame_(isFrame), onPick_(std::move(onPick)) {
  vm_ = isFrame ? std::make_unique<FrameDataViewModel>(std::move(setup))
                : std::make_unique<ResourceDataViewModel>(std::move(setup));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kHoverGreyBackgroundColor);
  setPalette(pal);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* top = new QVBoxLayout;
  top->setContentsMargins(int(uiRatio(20)), int(uiRatio(20)), int(uiRatio(20)), 0);
  top->setSpacing(int(uiRatio(10)));
  tagsBox_ = new QWidget(this);
  tagsBox_->setObjectName(QString::fromLatin1(kCatalogTagsName));
  tagsBox_->setFixedHeight(int(uiRatio(40)));
  new QHBoxLayout(tagsBox_);
  tagsBox_->layout()->setContentsMargins(0, 0, 0, 0);
  top->addWidget(tagsBox_);

  searchRow_ = new QWidget(this);
  searchRow_->setFixedHeight(int(uiRatio(30)));
  auto* searchLine = new QHBoxLayout(searchRow_);
  searchLine->setContentsMargins(0, 0, 0, 0);
  searchLine->addStretch(1);
  search_ = new TextEditingController(QString(), this);
  // The word is stored as it is typed, but nothing is loaded until it is submitted; a later page
  // or a change of category uses whatever is stored by then.
  connect(search_, &TextEditingController::changed, this, [this] { vm_->setSearchText(search_->text()); });
  SearchSuggestionOptions so;
  so.showSuggestion = false;
  so.width = 192;
  so.height = 30;
  so.onSubmit = [this](const QString& word) { vm_->doSearch(word); };
  so.onCleanTap = [this] { vm_->doSearch(QString()); };
  auto* bar = new SearchSuggestionBar(search_, {}, {}, so, searchRow_);
  bar->setObjectName(QString::fromLatin1(kCatalogSearchName));
  searchLine->addWidget(bar);
  top->addWidget(searchRow_);
  column->addLayout(top);

  PagedGridOptions go;
  go.padding = QMarginsF(20, 15, 20, 15);
  // A list left empty by a cancelled request is not a real answer, so the grid is told to treat it
  // as busy.
  go.busyWhenEmpty = [this] { return vm_->lastRequestCancelled(); };
  grid_ = new PagedGrid(
      &vm_->pagingList(),
      [this](int index, QWidget* cellParent) -> QWidget* {
        // A copy, because the list may be replaced while the tile still exists. An index out of
        // range gives a default item.
        const ResourceItem item = vm_->items().value(index);
        CatalogTileArgs args;
        args.image = item.image;
        args.onSingle = [this, item] {
          llog().d(QStringLiteral("点击了  ") + item.image);
          selection_.push(item);
        };
        args.onDouble = [this, item] {
          llog().d(QStringLiteral("点击了  ") + item.image);
          selection_.push(item);
          // The captured item is imported, not the current selection, so the import does not
          // depend on what the listeners do with the push.
          importItem(item, true);
        };
        auto* tile = new CatalogTile(std::move(args), cellParent);
        // Compared by id, so a tile built again for the same item shows as selected too.
        selection_.listen(tile, [tile, id = item.id](const std::optional<ResourceItem>& chosen) {
          tile->setSelected(chosen && chosen->id == id);
        });
        return tile;
      },
      go, this);
  grid_->setObjectName(QString::fromLatin1(kCatalogGridName));
  column->addWidget(grid_, 1);

  bar_ = new CatalogBottomBar([this] { close(); },
                              [this] {
                                if (const std::optional<ResourceItem> item = selected()) importItem(*item, false);
                              },
                              this);
  column->addWidget(bar_);
  // The condition matches the one in selected(), so the button is enabled exactly when a press
  // finds an item to import.
  selection_.listen(bar_, [this](const std::optional<ResourceItem>& item) {
    bar_->setImportEnabled(item && !item->image.isEmpty());
  });
  connect(vm_.get(), &FrameDataViewModel::changed, this, [this] { syncWithList(); });
  // Sets the search line for the starting category; there are no chips yet, and loadTypes calls
  // this again once they exist.
  syncWithList();
  loadTypes();
}

FramePage::~FramePage() = default;

CatalogTile* FramePage::tile(int index) const { return qobject_cast<CatalogTile*>(grid_->cell(index)); }

std::optional<ResourceItem> FramePage::selected() const {
  const std::optional<ResourceItem>& v = selection_.value();
  if (!v || v->image.isEmpty()) return std::nullopt;
  return v;
}

QCoro::Task<void> FramePage::loadTypes() {
  const QPointer<FramePage> self(this);
  QList<ResourceType> types;
  // A failure is logged and ends the load, leaving the page without chips. The handler uses
  // nothing of the page, which may be gone by then.
  try {
    auto pending = vm_->typeList();
    types = co_await pending;
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("catalog categories: %1").arg(QString::fromUtf8(e.what())));
    co_return;
  }
  if (!self) co_return;
  // Must be set before the strip is built, since the builders below look up their names in types_
  // by index.
  types_ = types;
  chips_.clear();
  auto* strip = typeTagWidget(
      int(types_.size()), [this](int i) { chooseType(i); },
      [this](int i) {
        auto* chip = new CatalogChip(types_[i].name);
        chips_ << chip;
        // The gap after every chip but the last.
        auto* holder = new QWidget;
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, i + 1 < types_.size() ? int(uiRatio(15)) : 0, 0);
        row->addWidget(chip);
        holder->setProperty("chipIndex", i);
        return holder;
      },
      uiRatio(960), uiRatio(40));
  tagsBox_->layout()->addWidget(strip);
  // New chips do not know the current category, so it is marked here.
  syncWithList();
  emit typesArrived();
}

void FramePage::chooseType(int index) {
  if (index < 0 || index >= types_.size()) return;
  // Cleared before the switch, so an item of the old category cannot be imported while the new one
  // loads.
  selection_.push(file_local::blankItem());
  vm_->updateSelectTypeModel(types_[index]);
}

void FramePage::syncWithList() {
  const qint64 current = vm_->selectType().id;
  for (int i = 0; i < chips_.size(); ++i) chips_[i]->setSelected(types_.value(i).id == current);
  // The height goes to zero along with the visibility, because history is not searched and the
  // line should take no room.
  searchRow_->setFixedHeight(current == kHistoryTypeId ? 0 : int(uiRatio(30)));
  searchRow_->setVisible(current != kHistoryTypeId);
}

void FramePage::importItem(ResourceItem item, bool viaDoubleClick) {
  // Frames stay open while their picture loads, so a second click could otherwise deliver the pick
  // twice.
  if (imported_) return;
  imported_ = true;
  // Resources are handed on without loading, with the invalid size of a default QSize.
  if (!isFrame_) {
    // A double click hands the picture on before its history is written.
    if (viaDoubleClick) pick(item.image, QSize());
    vm_->addToHistory(item);
    if (!viaDoubleClick) pick(item.image, QSize());
    close();
    return;
  }
  // The history is written without waiting for the picture, so a frame whose load fails is still
  // recorded.
  vm_->addToHistory(item);
  const QPointer<FramePage> self(this);
  // The address is copied into the callback because item ends with this function, and the page may
  // be gone when the answer comes.
  NetworkImageCache::instance().load(item.image, this, [self, address = item.image](const QImage& image) {
    if (!self) return;
    if (image.isNull()) {
      llog().d(QStringLiteral("预加载失败: ") + address);
      // The address is still handed on after a failed load, with 0 x 0 in place of the pixel size;
      // a loaded 600 x 400 picture reports 600 x 400.
      self->pick(address, QSize(0, 0));
    } else {
      self->pick(address, image.size());
    }
    self->close();
  });
}

void FramePage::pick(const QString& address, QSize size) {
  if (onPick_) onPick_(address, size);
}

// Dismisses by tag, which must be the one the show functions pass to the layer.
void FramePage::close() { dismissDialog(QString::fromLatin1(isFrame_ ? kFrameDialogTag : kResourceDialogTag)); }

namespace file_local {

FrameDataViewModel::Setup catalogSetup() {
  const PictureCatalogAccess& a = pictureCatalogAccess();
  FrameDataViewModel::Setup s;
  s.net = a.net;
  s.boxes = a.boxes;
  // Both callbacks are optional: without them the name is empty and the user counts as no
  // designer. They are asked once per dialog, so a later change does not reach an open page.
  s.deviceName = a.deviceName ? a.deviceName() : QString();
  s.isDesigner = a.isDesigner && a.isDesigner();
  return s;
}

PublicDialogWidget* catalogDialog(FramePage* page, const QString& title, const char* tag) {
  PublicDialogArgs args;
  args.bgColor = kHoverGreyBackgroundColor;
  // The tag is kept as a bare pointer, so it must point to a string that outlives the dialog.
  args.onTapClose = [tag] { dismissDialog(QString::fromLatin1(tag)); };
  return publicDialogWidget(page, title, args);
}

}  // namespace file_local

// The device text only keys the catalog; the model name comes from the
// selected printer model.
PublicDialogWidget* frameDialog(const QString&, std::function<void(const QString&, QSize)> onPick) {
  auto* page = new FramePage(file_local::catalogSetup(), true, std::move(onPick));
  return file_local::catalogDialog(page, QStringLiteral("eidtor_ribbonFrame"), kFrameDialogTag);
}

PublicDialogWidget* resourceDialog(const QString&, std::function<void(const QString&)> onPick) {
  // The resource caller has no use for a size, so this wrapper drops it and passes the address
  // alone.
  auto* page =
      new ResourcePage(file_local::catalogSetup(), [onPick = std::move(onPick)](const QString& address, QSize) {
        if (onPick) onPick(address);
      });
  return file_local::catalogDialog(page, QStringLiteral("eidtor_ribbonMaterial"), kResourceDialogTag);
}

// Without a dialog layer no page is built and the callback is never called.
void showFrameDialog(const QString& device, std::function<void(const QString&, QSize)> onPick) {
  if (DialogLayer* layer = DialogLayer::instance())
    layer->showDialog(frameDialog(device, std::move(onPick)), {.tag = QString::fromLatin1(kFrameDialogTag)});
}

// Uses the resource tag, the same one that close() dismisses for this kind.
void showResourceDialog(const QString& device, std::function<void(const QString&)> onPick) {
  if (DialogLayer* layer = DialogLayer::instance())
    layer->showDialog(resourceDialog(device, std::move(onPick)), {.tag = QString::fromLatin1(kResourceDialogTag)});
}
