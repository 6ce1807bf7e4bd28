/*
 * Serves one open board to the canvas: reads come from the board's view models, and commands go
 * back to them. The element list is turned into scene elements only when elements() is asked for,
 * and is then kept in a cache. A new list drops the whole cache, while a change in one element
 * rewrites just its entry; both end in changed(), on which the canvas can read again. The board is
 * held weakly, so methods that need it give an empty result or do nothing once it is gone. Lists
 * that arrive while a spreadsheet is bound also start a delayed refresh of the bound elements.
 */
#include "app/pages/edit/editor/state_board_document.h"

#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/model/ribbon_kinds.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_all_ribbon_layer.h"
#include "app/pages/edit/state/edit_global_scope.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_commands.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/edit/state/printer_facts.h"
#include "app/render/kind_painters.h"

StateBoardDocument::StateBoardDocument(OpenBoard& board, QObject* parent) : BoardDocument(parent), board_(&board) {
  if (EditAllRibbon* l = list()) connect(l, &EditAllRibbon::changed, this, &StateBoardDocument::listChanged);
  if (EditTapRibbonViewModel* s = board.selection())
    connect(s, &EditTapRibbonViewModel::changed, this, &BoardDocument::changed);
  if (EditTemplateViewModel* t = board.templateViewModel())
    connect(t, &EditTemplateViewModel::changed, this, &BoardDocument::changed);
  // Another queue or model list may give the printer another dot grid.
  connect(&EditGlobalScope::instance(), &EditGlobalScope::printerChanged, this, &BoardDocument::changed);
  // The list may already hold elements, and these need their connections and first refresh too.
  listChanged();
}

StateBoardDocument::~StateBoardDocument() {
  // The base class would end these connections as well, but only after the cache members are
  // destroyed, and the connected lambdas use them.
  for (const QMetaObject::Connection& c : elementConnections_) disconnect(c);
}

EditAllRibbon* StateBoardDocument::list() const { return board_ ? board_->allRibbon() : nullptr; }

void StateBoardDocument::listChanged() {
  // The old connections go first: an element that stays in the list would otherwise be connected
  // twice and report each change twice. The cache is marked stale before changed() goes out, so a
  // listener that calls elements() at once gets the new list.
  for (const QMetaObject::Connection& c : elementConnections_) disconnect(c);
  elementConnections_.clear();
  cacheValid_ = false;
  if (EditAllRibbon* l = list()) {
    for (const RibbonElementPtr& v : l->state()) {
      const EditRibbonElement* e = v.get();
      // The raw pointer does not keep the element alive. It is enough because a connection ends
      // with its sender, and the sender here is the element or one of its parts.
      auto touched = [this, e] { elementChanged(e); };
      elementConnections_ << connect(&v->location(), &RibbonLocationViewModel::changed, this, touched)
                          << connect(&v->doubleTap(), &EditDoubleTapRibbonViewModel::changed, this, touched)
                          << connect(v.get(), &EditRibbonElement::contentChanged, this, touched);
    }
  }
  scheduleExcelRefresh();
  emit changed();
}

void StateBoardDocument::elementChanged(const EditRibbonElement* element) {
  // With a stale cache there is nothing to patch, as the next elements() reads everything anew. An
  // inert element has no index entry, so its change is only announced.
  if (cacheValid_) {
    const auto it = cacheIndex_.constFind(element);
    if (it != cacheIndex_.constEnd()) cache_[*it] = sceneOf(*element);
  }
  emit changed();
}

render::SceneElement StateBoardDocument::sceneOf(const EditRibbonElement& v) const {
  render::SceneElement s;
  s.type = v.typeEnum();
  s.tag = v.tag();
  s.geometry = v.location().state();
  s.wrapper = v.getRibbonModel();
  s.model = v.modelNow();
  // The facts are worked out from the type and model set just above. The in-place flag is not part
  // of the model and is added afterwards.
  s.facts = render::handleFactsOf(s.type, s.model);
  s.facts.doubleInput = v.doubleTap().state();
  s.circularRect = v.location().circularRect;
  s.selectedCells = v.content()->cellSelection();
  return s;
}

QList<render::SceneElement> StateBoardDocument::elements() const {
  if (!cacheValid_) {
    cache_.clear();
    cacheIndex_.clear();
    if (EditAllRibbon* l = list()) {
      for (const RibbonElementPtr& v : l->state()) {
        // An element the editor cannot show is neither drawn nor picked.
        if (v->isInert()) continue;
        // The index is taken before the append, so it is the place the element is about to get.
        // For A, an inert B and C, the hash holds A at 0 and C at 1, and a change in C rewrites
        // entry 1.
        cacheIndex_.insert(v.get(), int(cache_.size()));
        cache_ << sceneOf(*v);
      }
    }
    cacheValid_ = true;
  }
  return cache_;
}

TemplateModel StateBoardDocument::templateModel() const {
  if (!board_) return {};
  return board_->getLastState();
}

QRectF StateBoardDocument::printableRect() const {
  EditTemplateViewModel* t = board_ ? board_->templateViewModel() : nullptr;
  return t ? t->getEffectivePrintingRect() : QRectF();
}

void StateBoardDocument::setGeometry(qint64 tag, const EditRibbonLocationModel& geometry) {
  // The cache is not touched here; it follows through the location's changed signal connected in
  // listChanged(). An unknown tag or an inert element is ignored.
  if (EditAllRibbon* l = list())
    if (RibbonElementPtr v = l->getTapRibbon(tag); v && !v->isInert()) v->location().setState(geometry);
}

QList<qint64> StateBoardDocument::selectedTags() const {
  EditTapRibbonViewModel* s = board_ ? board_->selection() : nullptr;
  return s ? s->getTapRibbonsTags() : QList<qint64>{};
}

void StateBoardDocument::select(const QList<qint64>& tags, bool addMore) {
  EditAllRibbon* l = list();
  // An empty list would name every element.
  if (!l || tags.isEmpty()) return;
  l->updateTapRibbonUI(l->getAllRibbonElements(tags), addMore);
}

void StateBoardDocument::deselect(const QList<qint64>& tags) {
  EditAllRibbon* l = list();
  // As in select(), an empty list would name every element, and a call with nothing to deselect
  // would reach them all.
  if (!l || tags.isEmpty()) return;
  l->updateTapRibbonUI(l->getAllRibbonElements(tags), true, true);
}

void StateBoardDocument::cancelTap() {
  EditAllRibbon* l = list();
  if (!l) return;
  // The board needs no check of its own: list() gives a list only while the board is alive.
  if (EditTapRibbonViewModel* s = board_->selection()) s->cancelTap();
  l->cleanSelectRibbonData();
}

void StateBoardDocument::setInPlaceEditing(const QList<qint64>& flagged, const QList<qint64>& edited) {
  if (EditAllRibbon* l = list()) l->setInPlaceEditing(flagged, edited);
}

bool StateBoardDocument::isEditingInPlace(qint64 tag) const {
  EditAllRibbon* l = list();
  const RibbonElementPtr v = l ? l->getTapRibbon(tag) : nullptr;
  return v && v->doubleTap().state();
}

void StateBoardDocument::record() {
  // The gesture moved the elements as it went; its step ends here.
  finishEdit(list());
}

void StateBoardDocument::rotateRibbon(const QList<qint64>& tags, int degrees) {
  if (EditAllRibbon* l = list()) l->rotateRibbon(tags, degrees);
}

void StateBoardDocument::deleteRibbon(const QList<qint64>& tags) {
  if (EditAllRibbon* l = list()) l->deleteRibbon(tags);
}

void StateBoardDocument::lockRibbon(const QList<qint64>& tags) {
  if (EditAllRibbon* l = list()) EditAllRibbonCommands::lockRibbon(*l, tags);
}

void StateBoardDocument::copyRibbon(const QList<qint64>& tags) {
  if (EditAllRibbon* l = list()) EditAllRibbonCommands::copyRibbon(*l, tags);
}

// The menu's order: top, bottom, one up, one down.
void StateBoardDocument::moveLayer(const QList<qint64>& tags, int where) {
  EditAllRibbon* l = list();
  if (!l) return;
  // The number is the entry's place in the menu, so 2 moves one layer up. Other values change
  // nothing.
  switch (where) {
    case 0: EditAllRibbonLayer::moveLayerTop(*l, tags); break;
    case 1: EditAllRibbonLayer::moveLayerBottom(*l, tags); break;
    case 2: EditAllRibbonLayer::moveLayerUp(*l, tags); break;
    case 3: EditAllRibbonLayer::moveLayerDown(*l, tags); break;
    default: break;
  }
}

QString StateBoardDocument::templateFolder() const {
  EditTemplateViewModel* t = board_ ? board_->templateViewModel() : nullptr;
  return t ? t->existingDirPath() : QString();
}

bool StateBoardDocument::isHalfInch() const {
  const EditAllRibbon* l = list();
  return l && l->isHalfInch();
}

double StateBoardDocument::printerDpi() const { return printerDotsPerInch(templateModel().device); }

void StateBoardDocument::scheduleExcelRefresh() {
  if (!board_ || !board_->scope().excelRibbonModel()) return;
  // Each new list schedules its own refresh; none is cancelled.
  const QPointer<StateBoardDocument> self(this);
  // For lists arriving at 0 and 200 ms, refreshes run at 500 and 700 ms. The binding is read when
  // the timer fires, so each one uses the binding of that moment.
  AppTimer::instance().singleShot(kExcelRefreshMs, [self] {
    if (self) self->refreshExcel();
  });
}

void StateBoardDocument::refreshExcel() {
  EditAllRibbon* l = list();
  // Checked again because the board or its binding may have gone during the wait.
  if (!l || !board_->scope().excelRibbonModel()) return;
  const ExcelRibbonModel& binding = *board_->scope().excelRibbonModel();
  for (const RibbonElementPtr& v : l->state()) {
    if (!ribbonTraits(v->typeEnum()).sheet || v->isInert()) continue;
    // A null result means there is no new content to set, and the element is left as it is.
    if (RibbonContentPtr next = v->content()->withExcelBinding(binding)) v->updateContent(next);
  }
}
