/*
 * Makes the one editing scope on first use, hands it out through a static pointer that does not
 * own it, and tells the boards when the printer facts they draw with change.
 */
#include "app/pages/edit/state/edit_global_scope.h"

#include "app/core/qt_owned.h"
#include "app/pages/edit/state/element_state.h"
#include "app/store/kesto_manager.h"

#include <QPointer>

namespace {
QPointer<EditGlobalScope>& scopeGlobalSlot() {
  static QPointer<EditGlobalScope> slot;
  return slot;
}
}  // namespace

EditGlobalScope::EditGlobalScope()
    : locations([](const EditRibbonLocationModel& key) { return std::make_shared<RibbonLocationViewModel>(key); }),
      combined([](const EditCombinedKey& key) {
        return std::make_shared<RibbonCombinedWatch>(key.ribbonUUID, key.typeCode);
      }) {}

EditGlobalScope::~EditGlobalScope() {
  // Boards hold document scopes that point back here; they go first.
  boards_.reset();
}

EditGlobalScope& EditGlobalScope::instance() {
  QPointer<EditGlobalScope>& slot = scopeGlobalSlot();
  // A QPointer turns null when its object is destroyed, so a call after the scope has ended makes
  // a new one instead of returning a dangling reference.
  if (!slot) slot = new EditGlobalScope;
  return *slot;
}

EditGlobalScope* EditGlobalScope::ifMade() { return scopeGlobalSlot().data(); }

void EditGlobalScope::resetForTests() {
  // The slot only points at the scope, which lives for the run; a test ends
  // it here.
  QtOwned<EditGlobalScope> ending(scopeGlobalSlot().data());
  ending.reset();
}

void EditGlobalScope::setPrinterModels(const PrinterModelLookup* lookup) {
  // Setting the same value again emits nothing, which spares the boards a repaint.
  if (printerModels_ == lookup) return;
  printerModels_ = lookup;
  emit printerChanged();
}

void EditGlobalScope::setChosenPrinter(const QString& name) {
  if (chosenPrinter_ == name) return;
  chosenPrinter_ = name;
  emit printerChanged();
}

TemplateStorage EditGlobalScope::storage() const {
  TemplateStorage s = storage_;
  // Only the returned copy gets the default store; storage_ keeps its null, so the default is
  // looked up afresh on each call.
  if (!s.kesto) s.kesto = &KestoManager::instance();
  return s;
}
