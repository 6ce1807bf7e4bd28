/*
 * Holds the board's elements as views, changes them by tag and turns the changes into undo steps.
 * Wrappers become views through makeRibbonElements() and createRibbonElement(), and
 * getAllRibbonModel() reads them back for saving and history. Adding, deleting and reordering swap
 * state_ through publish(), while moves, rotation and content updates act on the views themselves.
 * takeStep() waits on a timer before it adds a node to record_; applyUndo() and applyRedo() move
 * within that history and hand the target node to updateRecordRibbons(). Delayed work holds the
 * list by QPointer and stops if it is gone.
 */
#include "app/pages/edit/state/edit_all_ribbon.h"

#include "app/core/app_timer.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/model/ribbon_kinds.h"
#include "app/pages/edit/state/edit_record.h"
#include "app/pages/edit/state/element_document.h"
#include "app/pages/edit/state/element_state.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QSet<qint64> allRibbonTagsOf(const QList<EditRibbonBaseModel>& wrappers) {
  QSet<qint64> tags;
  for (const auto& w : wrappers) tags.insert(w.tag);
  return tags;
}

// The result points into the given list, so it is valid only while that list lives unchanged; null
// when no wrapper has the tag.
const EditRibbonBaseModel* allRibbonFirstWithTag(const QList<EditRibbonBaseModel>& wrappers, qint64 tag) {
  for (const auto& w : wrappers)
    if (w.tag == tag) return &w;
  return nullptr;
}

// Equal but for the view's ribbonUUID.
bool allRibbonDiffer(EditRibbonBaseModel a, EditRibbonBaseModel b) {
  // createRibbonElement() gives every view a new ribbonUUID, so comparing it would report a
  // recreated but otherwise equal element as changed. The parameters are copies, so clearing them
  // leaves the callers' wrappers alone.
  a.ribbonUUID.clear();
  b.ribbonUUID.clear();
  return !(a == b);
}

// The same elements in the same drawing order.
bool allRibbonSame(const QList<EditRibbonBaseModel>& a, const QList<EditRibbonBaseModel>& b) {
  // With both ends given, lists of different length compare as different instead of being read
  // past the end.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return !allRibbonDiffer(x, y); });
}

QString allRibbonTagText(const QList<qint64>& tags) {
  QStringList parts;
  for (qint64 t : tags) parts << QString::number(t);
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

EditAllRibbon::EditAllRibbon(QString localUUID, QList<EditRibbonBaseModel> models, QRectF labelBgRectOnlyInit,
                             std::optional<QString> bgColorImgStr, ElementListDocument& document)
    : localUUID_(std::move(localUUID)),
      models_(std::move(models)),
      labelBgRectOnlyInit_(labelBgRectOnlyInit),
      document_(document),
      record_(std::make_shared<EditRecord>(models_, std::move(bgColorImgStr))) {
  // Runs in the body because making elements calls back into document_, which must be bound by
  // then. The document has to outlive this list.
  state_ = makeRibbonElements(models_);
}

EditAllRibbon::~EditAllRibbon() = default;

void EditAllRibbon::publish(RibbonList next) {
  state_ = std::move(next);
  emit changed();
}

RibbonList EditAllRibbon::makeRibbonElements(const QList<EditRibbonBaseModel>& models) {
  QList<EditRibbonBaseModel> sorted = models;
  // Position is the drawing order, lowest first; the stable sort keeps wrappers with equal
  // positions in their given order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
  RibbonList views;
  views.reserve(sorted.size());
  for (const auto& w : sorted) views.push_back(createRibbonElement(labelBgRectOnlyInit_, w));
  return views;
}

RibbonElementPtr EditAllRibbon::createRibbonElement(const QRectF& rect, const EditRibbonBaseModel& wrapper,
                                                    bool isCopy) {
  // Each view gets its own ribbonUUID, even when made from a wrapper that has one. The tag is what
  // identifies an element across undo and redo.
  const EditRibbonBaseModel own = wrapper.copyWith({.ribbonUUID = uuidV4()});
  const bool frame = ribbonTraitsOfCode(own.type).labelBorder;
  // The half-inch flag is passed on only for kinds with a label border; for others it is false
  // whatever the device.
  auto element = std::make_shared<EditRibbonElement>(
      EditRibbonElement::Args{own, isCopy, rect, localUUID_, frame && isHalfInch()}, document_);
  if (!own.isPreview) {
    // The element may outlive the list through other handles, so the getter checks the QPointer
    // and returns an empty rectangle after the list is gone.
    QPointer<EditAllRibbon> self(this);
    element->location().labelBgRectGetter = [self] { return self ? self->getLabelBgRect() : QRectF(); };
  }
  return element;
}

// Publishes the unchanged list so that listeners of changed() refresh.
void EditAllRibbon::reload() { publish(state_); }

RibbonList EditAllRibbon::getAllRibbonElements(const QList<qint64>& tags) const {
  // No tags means the whole board. Otherwise the views come in the order of the tags, and a tag
  // without an element is skipped.
  if (tags.isEmpty()) return state_;
  RibbonList views;
  for (qint64 tag : tags)
    if (RibbonElementPtr v = getTapRibbon(tag)) views.push_back(v);
  return views;
}

RibbonElementPtr EditAllRibbon::getTapRibbon(qint64 tag) const {
  // -1 stands for no element, so it is not searched for.
  if (tag == -1) return nullptr;
  for (const auto& v : state_)
    if (v->tag() == tag) return v;
  return nullptr;
}

QList<EditRibbonBaseModel> EditAllRibbon::getAllRibbonModel(const QList<qint64>& tags) const {
  QList<EditRibbonBaseModel> wrappers;
  if (tags.isEmpty()) {
    wrappers.reserve(state_.size());
    for (const auto& v : state_) wrappers.push_back(v->getRibbonModel());
    return wrappers;
  }
  for (qint64 tag : tags)
    if (auto w = getTapRibbonModel(tag)) wrappers.push_back(*w);
  return wrappers;
}

std::optional<EditRibbonBaseModel> EditAllRibbon::getTapRibbonModel(qint64 tag) const {
  if (RibbonElementPtr v = getTapRibbon(tag)) return v->getRibbonModel();
  return std::nullopt;
}

qint64 EditAllRibbon::getMaxTag() const {
  // Starting at 0 makes the first tag handed out on an empty board 1.
  qint64 maxTag = 0;
  for (const auto& v : state_) maxTag = std::max(maxTag, v->tag());
  llog().d(QStringLiteral("getMaxTag : ") + QString::number(maxTag));
  return maxTag;
}

QRectF EditAllRibbon::getLabelBgRect() const { return document_.labelBgRect(); }

// The leading colons reach the free function; without them the name would resolve to this method.
QString EditAllRibbon::getRibbonData() const { return ::getRibbonData(getAllRibbonModel()); }

bool EditAllRibbon::isHalfInch() const { return document_.isHalfInch(); }

bool EditAllRibbon::hasExcel() const {
  return std::any_of(state_.begin(), state_.end(), [](const auto& v) { return ribbonTraits(v->typeEnum()).sheet; });
}

bool EditAllRibbon::hasSerialOrExcel() const {
  return std::any_of(state_.begin(), state_.end(), [](const auto& v) { return ribbonTraits(v->typeEnum()).perRow; });
}

void EditAllRibbon::addNewRibbon(const QList<EditRibbonBaseModel>& models, AddOptions options) {
  // New elements go on top: with a highest position of 4 and a highest tag of 7, two models get
  // positions 5 and 6 and tags 8 and 9. A model with useOriginalTag keeps its tag and uses up no
  // number, but still gets a new position.
  qint64 lastPosition = 0;
  for (const auto& v : state_) lastPosition = std::max(lastPosition, v->location().state().position);
  qint64 lastTag = getMaxTag();
  const QRectF rect = options.targetLabelBgRect ? *options.targetLabelBgRect : getLabelBgRect();
  RibbonList added;
  for (const auto& w : models) {
    ++lastPosition;
    const qint64 tag = w.useOriginalTag ? w.tag : ++lastTag;
    added.push_back(createRibbonElement(rect, w.copyWith({.position = lastPosition, .tag = tag}), options.isCopy));
  }
  publish(state_ + added);

  QPointer<EditAllRibbon> self(this);
  // Weak pointers keep the delayed call from holding or selecting an element that was deleted and
  // freed during the 100 ms.
  QList<std::weak_ptr<EditRibbonElement>> weak;
  for (const auto& v : added) weak.push_back(v);
  const bool recordAction = options.recordAction;
  AppTimer::instance().singleShot(100, [self, weak, recordAction] {
    if (!self) return;
    RibbonList views;
    for (const auto& w : weak)
      if (RibbonElementPtr v = w.lock()) views.push_back(v);
    // Selecting comes before recording because a step's touched models are read from
    // selectRibbonData_.
    self->updateTapRibbonUI(views);
    if (recordAction) self->record();
  });
}

void EditAllRibbon::deleteRibbon(const QList<qint64>& tags, bool recordAction) {
  llog().d(QStringLiteral("  删除的tags: ") + allRibbonTagText(tags));
  RibbonList working = state_;
  for (qint64 tag : tags) {
    if (tag == -1) continue;
    // Listeners hear of a deletion only when the tag was on the board; the shorter list is
    // published before the selection is cancelled.
    if (working.removeIf([tag](const auto& v) { return v->tag() == tag; }) > 0) {
      publish(working);
      if (EditTapRibbonViewModel* selection = document_.selection()) selection->cancelTap();
    }
  }
  if (recordAction) record();
}

// Unlike deleteRibbon(), this neither cancels the selection nor records a step.
void EditAllRibbon::deleteAll() { publish({}); }

void EditAllRibbon::rotateRibbon(const QList<qint64>& tags, double rotate) {
  for (qint64 tag : tags) {
    RibbonElementPtr v = getTapRibbon(tag);
    if (!v || v->isInert()) continue;
    RibbonLocationViewModel& loc = v->location();
    // fmod keeps the sign of its first argument, so a negative result is lifted into 0 to 360: 300
    // plus 90 gives 30, and 0 minus 90 gives 270.
    double next = std::fmod(loc.state().rotation + rotate, 360.0);
    if (next < 0) next += 360;
    // Turns strictly between 90 and 270 write the angle straight into the state; the others, 90
    // and 270 included, go through updateRotation().
    if (rotate > 90 && rotate < 270)
      loc.setState(loc.state().copyWith({.rotation = next}));
    else
      loc.updateRotation(next);
  }
  record();
}

void EditAllRibbon::setInPlaceEditing(const QList<qint64>& first, const QList<qint64>& second) {
  // A non-empty second list wins over the first. It skips elements bound to a spreadsheet and
  // drops the keyboard focus only if at least one element entered editing. With both lists empty,
  // editing ends everywhere and the focus is requested back.
  if (!second.isEmpty()) {
    bool any = false;
    for (const auto& v : state_) {
      if (v->isInert() || !second.contains(v->tag()) || v->content()->hasBindExcel()) continue;
      v->onDoubleTap(true);
      any = true;
    }
    if (any) document_.unfocusKeyboard();
  } else if (!first.isEmpty()) {
    for (const auto& v : state_)
      if (!v->isInert() && first.contains(v->tag())) v->onDoubleTap(true);
  } else {
    for (const auto& v : state_) v->onDoubleTap(false);
    document_.requestKeyboardFocus();
  }
}

void EditAllRibbon::updateTapRibbonUI(const RibbonList& given, bool addMore, bool deleteSelect) {
  RibbonList views;
  // Inert elements cannot be selected, so they are dropped before either list is touched.
  for (const auto& v : given)
    if (!v->isInert()) views.push_back(v);
  EditTapRibbonViewModel* selection = document_.selection();
  auto tagsOf = [](const RibbonList& list) {
    QList<RibbonTag> tags;
    for (const auto& v : list) tags.push_back({v->tag(), v->typeEnum(), v->ribbonUUID()});
    return tags;
  };
  if (addMore && deleteSelect) {
    deleteSelectRibbonToData(views);
    if (selection) selection->deleteTag(tagsOf(views));
    return;
  }
  // Worked out before the clear below, which would otherwise lose the earlier selection that
  // addMore extends.
  const RibbonList next = addMore ? selectRibbonData_ + views : views;
  selectRibbonData_.clear();
  if (selection) selection->cancelTap();
  // The list is empty while cancelTap() runs and filled again before tapRibbons(), so whatever
  // reacts to either call finds views that match the selection.
  selectRibbonData_ = next;
  if (selection) selection->tapRibbons(tagsOf(next));
  for (const auto& v : next) v->tapSelf();
}

void EditAllRibbon::addSelectRibbonToData(const RibbonList& views) { selectRibbonData_ += views; }

void EditAllRibbon::deleteSelectRibbonToData(const RibbonList& views) {
  selectRibbonData_.removeIf([&](const auto& v) { return views.contains(v); });
}

void EditAllRibbon::indexSerial(qint64 index) {
  for (const auto& v : state_) {
    if (!ribbonTraitsOfCode(v->baseModel().type).runningNumber) continue;
    // A null result means there is no content for this index, and the element keeps what it shows.
    if (RibbonContentPtr next = v->content()->withCopyIndex(index)) v->updateContent(next);
  }
}

void EditAllRibbon::verticalDivideLayer(const QList<qint64>& tags, bool needRecord, bool needZeroSpaceVertical) {
  struct Item {
    RibbonElementPtr view;
    EditRibbonLocationModel loc;
  };
  // Each item carries a copy of its location taken before any move, so updateTop() on one view
  // does not disturb the sums for the next.
  std::vector<Item> items;
  for (qint64 tag : tags)
    if (RibbonElementPtr v = getTapRibbon(tag); v && !v->isInert()) items.push_back({v, v->location().state()});
  if (items.empty()) return;
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.loc.y < b.loc.y; });
  const Item& first = items.front();
  const Item& last = items.back();
  const bool hasInnerItems = items.size() >= 3;
  const auto innerBegin = hasInnerItems ? items.begin() + 1 : items.begin();
  const auto innerEnd = hasInnerItems ? items.end() - 1 : items.end();
  double sum = 0;
  for (auto it = innerBegin; it != innerEnd; ++it) sum += it->loc.height;
  // The free height between the bottom of the topmost element and the top of the lowest one; it is
  // negative when they overlap.
  const double space = last.loc.y - (first.loc.y + first.loc.height);
  if (sum < space && !needZeroSpaceVertical) {
    // Three elements 10 high at 0, 20 and 50 leave a space of 40 and an inner sum of 10, so the
    // gap is 30 / 2 = 15 and the middle one moves to 25, with the outer two staying put.
    const double gap = (space - sum) / double(tags.size() - 1);
    double running = first.loc.y + first.loc.height + gap;
    for (auto it = innerBegin; it != innerEnd; ++it) {
      it->view->location().updateTop(running);
      running += it->loc.height + gap;
    }
  } else {
    // When the inner elements do not fit, or no gaps are wanted, everything below the first is
    // stacked edge to edge, the last one included.
    double running = first.loc.y + first.loc.height;
    for (auto it = items.begin() + 1; it != items.end(); ++it) {
      it->view->location().updateTop(running);
      running += it->loc.height;
    }
  }
  if (needRecord) record();
}

void EditAllRibbon::closeEdit() {
  // Edits can nest: with two open, the first close leaves one and returns, and only the outermost
  // close goes on to the pending step.
  if (--openEdits_ > 0) return;
  // Emptying pending_ while taking it lets the next edit start without leftovers from this one.
  PendingStep step = std::exchange(pending_, {});
  // Decided now, before later edits touch the board: what changed is a
  // step; when nothing did, only what the wait or the background brings
  // can make one.
  if (!step.evenUnchanged && step.before) {
    // A change seen here is a step whatever the wait brings: the snapshot
    // it was judged against is no longer needed.
    if (!allRibbonSame(getAllRibbonModel(), *step.before))
      step.before.reset();
    else if (step.settleMs == 0 && !step.background)
      return;
  }
  takeStep(std::move(step));
}

void EditAllRibbon::takeStep(PendingStep step) {
  // While an edit is open, steps merge into one: the longest wait, the latest background,
  // evenUnchanged if any step asked for it, and the earliest snapshot, so the comparison reaches
  // back to the state before the first change.
  if (openEdits_ > 0) {
    pending_.settleMs = std::max(pending_.settleMs, step.settleMs);
    if (step.background) pending_.background = std::move(step.background);
    pending_.evenUnchanged = pending_.evenUnchanged || step.evenUnchanged;
    if (!pending_.before) pending_.before = std::move(step.before);
    return;
  }
  QPointer<EditAllRibbon> self(this);
  AppTimer::instance().singleShot(std::max<qint64>(0, step.settleMs), [self, step] {
    if (!self) return;
    EditRecord& history = *self->record_;
    const std::optional<QString>& bgColorImgStr = step.background;
    // The board is read when the timer fires, not when the step was asked for, so changes that
    // settle during the wait belong to the step.
    QList<EditRibbonBaseModel> all = self->getAllRibbonModel();
    const bool newBackground = bgColorImgStr && *bgColorImgStr != history.backgroundAt(history.currentIndex());
    // A step without a snapshot has nothing to be compared with and is recorded; with one, it is
    // dropped if neither the elements nor the background changed.
    if (!step.evenUnchanged && !newBackground && step.before && allRibbonSame(all, *step.before)) return;
    QList<EditRibbonBaseModel> touched;
    for (const auto& v : self->selectRibbonData_) touched.push_back(v->getRibbonModel());
    history.addNode(std::move(touched), std::move(all), bgColorImgStr);
  });
}

void EditAllRibbon::updateRecordRibbons(std::optional<QString> bgColorImgStr,
                                        const QList<EditRibbonBaseModel>& leftSelect, bool isUndo,
                                        const QList<EditRibbonBaseModel>& targetAll,
                                        const QList<EditRibbonBaseModel>& targetSelect) {
  llog().d(QStringLiteral("撤销还原操作  updataRecordRibbons"));
  const QList<EditRibbonBaseModel> current = getAllRibbonModel();
  const QSet<qint64> currentTags = allRibbonTagsOf(current);
  const QSet<qint64> targetTags = allRibbonTagsOf(targetAll);
  // Undo refreshes the elements selected in the node being left, redo those selected in the node
  // being entered: in both directions, the ones the step touched.
  const QSet<qint64> touched = allRibbonTagsOf(isUndo ? leftSelect : targetSelect);

  QList<EditRibbonBaseModel> queue;
  QSet<qint64> queued;
  auto enqueue = [&](const EditRibbonBaseModel& w) {
    // An element can qualify both as touched and as different; the first entry for its tag wins,
    // so it is updated once.
    if (!queued.contains(w.tag)) {
      queued.insert(w.tag);
      queue.push_back(w);
    }
  };
  RibbonList next = state_;

  // Every target tag the board lacks is made, every board tag the target
  // lacks goes, whatever the two counts are.
  QList<EditRibbonBaseModel> created;
  // With tags 1, 2, 3 on the board and 1, 2, 4 in the target, 4 is created here and 3 is removed
  // below.
  for (const auto& w : targetAll)
    if (!currentTags.contains(w.tag)) created.push_back(w);
  if (!created.isEmpty()) {
    QStringList text;
    for (const auto& w : created) text << w.toString();
    llog().d(QStringLiteral("新建 元素 ") + text.join(QStringLiteral(", ")));
    next += makeRibbonElements(created);
  }
  // Created elements already carry the target's data, so they are not queued for an update.
  const QSet<qint64> createdTags = allRibbonTagsOf(created);
  for (const auto& w : targetAll)
    if (touched.contains(w.tag) && !createdTags.contains(w.tag)) enqueue(w);

  const QSet<qint64> removed = currentTags - targetTags;
  if (!removed.isEmpty()) {
    llog().d(QStringLiteral("删除 元素 ") + allRibbonTagText(QList<qint64>(removed.begin(), removed.end())));
    next.removeIf([&](const auto& v) { return removed.contains(v->tag()); });
  }

  for (const auto& cur : current) {
    const EditRibbonBaseModel* target = allRibbonFirstWithTag(targetAll, cur.tag);
    if (!target) continue;
    // A view cannot take on the content of another type, so it is replaced by a new one under the
    // same tag.
    if (target->type != cur.type) {
      next.removeIf([&](const auto& v) { return v->tag() == cur.tag; });
      next += makeRibbonElements({*target});
    } else if (allRibbonDiffer(cur, *target)) {
      enqueue(*target);
    }
  }

  // Published before the delayed part, which looks up its elements by tag in state_. New and
  // replaced views sit at the end until updatePositionWithModel() sorts them.
  publish(next);
  if (bgColorImgStr) document_.setBackground(*bgColorImgStr);

  QPointer<EditAllRibbon> self(this);
  AppTimer::instance().singleShot(50, [self, queue, targetAll] {
    if (!self) return;
    for (const auto& w : queue) {
      RibbonElementPtr v;
      for (const auto& candidate : self->state_)
        if (candidate->tag() == w.tag) {
          v = candidate;
          break;
        }
      // The board may have changed during the 50 ms, so an element that is missing or of another
      // type is logged and skipped.
      if (!v || v->baseModel().type != w.type) {
        llog().e(QStringLiteral("获取 tag: %1 元素失败 获取 元素类型于model不符合").arg(w.tag));
        continue;
      }
      RibbonContentPtr content = ElementEditKinds::instance().decodeOrInert(w);
      if (!content->isShown()) continue;  // an inert element keeps what it has
      // The box is set again after the content: the kinds' views react to a
      // box change against the content they hold (a text refits its height
      // to it), so the first setting alone kept the height of the step's
      // text, and a larger font undone left the box large.
      const EditRibbonLocationModel box = content->storedLocation(w.position, w.tag).updateToLocalData();
      v->updateLocation(box);
      v->updateContent(content);
      v->updateLocation(box);
      if (auto watch = self->document_.findCombined(w.ribbonUUID, w.type)) watch->updateRibbonModel(*content);
    }
    self->updatePositionWithModel(targetAll);
    // Emitted last, when contents, positions and drawing order are those of the target step.
    emit self->recordApplied();
  });
}

void EditAllRibbon::updatePositionWithModel(const QList<EditRibbonBaseModel>& wrappers) {
  RibbonList copy = state_;
  QHash<qint64, RibbonElementPtr> byTag;
  // Inserting from the back lets the first view in the list win if a tag occurs twice, as it does
  // in getTapRibbon().
  for (auto it = copy.crbegin(); it != copy.crend(); ++it) byTag.insert((*it)->tag(), *it);
  for (const auto& w : wrappers) {
    RibbonElementPtr v = byTag.value(w.tag);
    if (!v) {
      llog().e(QStringLiteral("updatePositionWithModel 获取 tag:%1 失败").arg(w.tag));
      continue;
    }
    // The lock flag comes from the wrapper's model; an unchanged wrapper
    // needs no decoding.
    const bool same = v->getRibbonModel().data == w.data;
    const RibbonContentPtr content = same ? v->content() : ElementEditKinds::instance().decodeOrInert(w);
    // Content that cannot be shown gives no usable lock flag, so the element keeps its current
    // one.
    const bool isLock =
        content->isShown() ? content->storedLocation(w.position, w.tag).isLock : v->location().state().isLock;
    const EditRibbonLocationModel& now = v->location().state();
    // Unchanged elements are left alone, so their location state is not set needlessly.
    if (now.position != w.position || now.isLock != isLock)
      v->location().setState(now.copyWith({.position = w.position, .isLock = isLock}));
  }
  // The list order has to follow the positions just written, since state_ is kept in drawing
  // order.
  std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) {
    return a->location().state().position < b->location().state().position;
  });
  publish(copy);
}

bool EditAllRibbon::applyUndo() {
  EditRecord& history = *record_;
  if (!history.hasUndo()) return false;
  // The history moves first, so currentIndex() below already names the step to restore. The node
  // returned by the move supplies the touched elements.
  const EditRecordNodePtr left = history.undo();
  const int at = history.currentIndex();
  const EditRecordNodePtr target = history.nodeAt(at);
  updateRecordRibbons(history.backgroundAt(at), left->selectModels, true, target->allModels, target->selectModels);
  return true;
}

bool EditAllRibbon::applyRedo() {
  EditRecord& history = *record_;
  if (!history.hasRedo()) return false;
  const EditRecordNodePtr left = history.redo();
  const int at = history.currentIndex();
  const EditRecordNodePtr target = history.nodeAt(at);
  llog().d(QStringLiteral("bgColorImgStr  :") + target->bgColorImgStr.value_or(QStringLiteral("null")));
  // The background comes from backgroundAt(), as in applyUndo(), and not from the node's own
  // optional value, which is only logged.
  updateRecordRibbons(history.backgroundAt(at), left->selectModels, false, target->allModels, target->selectModels);
  return true;
}
