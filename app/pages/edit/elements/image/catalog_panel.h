#pragma once
// The property panel the frame and material kinds share: the kind's
// title, the catalog's category row (names, the chosen one underlined, a
// "more" button with the whole list) and the catalog's pictures in a paged
// grid. A tap on a picture gives the selected element that picture and
// records one undo step; its size and place stay. The catalog is the
// document's for its printer model and lives for the run, so the panel
// keeps its category, search and pages from one selection to the next.
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/common/stroke_rows.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_transaction.h"

#include <QPointer>
#include <QString>
#include <functional>

class FrameDataViewModel;
class NetService;
class QWidget;

struct CatalogPanelSetup {
  QString titleKey;
  FrameDataViewModel* catalog = nullptr;
  std::function<void(const QString& address)> pick;
};

// The panel's column, without its frame.
QWidget* catalogPicturePanel(CatalogPanelSetup setup);

// The panel of an element of VM's kind; an empty box for another kind.
template <class VM>
QWidget* catalogKindPanel(const RibbonPanelContext& c, const QString& titleKey, FrameDataViewModel* catalog) {
  if (!c.ribbon || !framedModelOf<typename VM::ContentType>(*c.ribbon->content())) return elementsEmptyPanel();
  auto* vm = new VM(c.ribbon);
  const QPointer<EditAllRibbon> list(c.allRibbon);
  QWidget* panel =
      catalogPicturePanel({.titleKey = titleKey, .catalog = catalog, .pick = [vm, list](const QString& address) {
                             editStep(list.data(), [&] { vm->updateImageUrl(address); });
                           }});
  vm->setParent(panel);
  return elementsFramed(panel, c.ribbon->ribbonUUID());
}

// The catalogs of one document (its localUUID) and printer model: made on
// first use (asking through `net`, the application's service when none),
// kept for the run.
FrameDataViewModel* frameDataViewModelProvider(const QString& uuid, const QString& device, NetService* net = nullptr);
FrameDataViewModel* resourceDataViewModelProvider(const QString& uuid, const QString& device,
                                                  NetService* net = nullptr);

// The centred empty state of a catalog or template list ("tips_nullTemplate").
QWidget* nullBoxBuilder();

// Object names of the panel's parts.
inline constexpr const char* kCatalogPanelTypes = "catalogPanelTypes";
inline constexpr const char* kCatalogPanelMore = "catalogPanelMore";
inline constexpr const char* kCatalogPanelGrid = "catalogPanelGrid";
