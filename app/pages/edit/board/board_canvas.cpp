// The editing canvas: the transform, the painting through the renderer,
// the repaint of what changed, and the events it forwards to the tools,
// the zoom commands and the kinds' board objects.
#include "app/pages/edit/board/board_canvas.h"
#include "app/controls/dialog_layer.h"
#include "app/pages/edit/board/board_viewport.h"

#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/identifiers.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/board/board_context_menu.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/render/kind_painters.h"
#include "app/render/scene_builder.h"
#include "app/render/text_painters.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QSet>
#include <QToolTip>
#include <QWheelEvent>

namespace board {

// The document must not be null here, since its template model is read at once; later it may go,
// which is why the other methods test doc_. Pictures are loaded before the first scene is
// remembered, and that scene is the baseline onDocumentChanged compares with.
BoardCanvas::BoardCanvas(BoardDocument* doc, const QSizeF& startArea, QWidget* parent)
    : QWidget(parent),
      doc_(doc),
      placement_(startArea, doc->templateModel().getLabelSize(),
                 doc->templateModel().getLabelBoardExpansionUISize().width(), kBaseLabelBoardPadding()),
      snap_(labelTagOf(doc->templateModel().localUUID)),
      gestures_(*this),
      overlays_(this, placement_, [this] { placementChanged(); }) {
  // Moves without a button held must arrive too, or updateCursor would never run while hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt erases nothing before painting, so paintEvent has to fill the whole exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_AcceptTouchEvents);
  connect(doc, &BoardDocument::changed, this, &BoardCanvas::onDocumentChanged);
  loadPictures();
  drawn_.remember(scene());
  layoutOverlays();
  syncElementViews();
}

BoardCanvas::~BoardCanvas() {
  // The kept text pictures are the board's alone; they go with it.
  render::textScreenPictures().clear();
}

// The grid belongs to the label alone, so only the label with a margin of 6 dots on each side is
// repainted.
void BoardCanvas::setGrid(bool on) {
  if (grid_ == on) return;
  grid_ = on;
  update(toWidget(scene().labelRect.adjusted(-6, -6, 6, 6)).toAlignedRect());
}

void BoardCanvas::setSaving(bool on) {
  saving_ = on;
  update();
}

// Builds a fresh snapshot of document, placement, gestures and snap lines at each call. Painting,
// comparing and capturing all start from it, so whatever should show on the board has to be put in
// here. Without a document it is a default scene.
render::LabelScene BoardCanvas::scene() const {
  render::LabelScene s;
  if (!doc_) return s;
  const TemplateModel t = doc_->templateModel();
  s.canvasSide = t.getLabelBoardExpansionUISize().width();
  s.labelRect = t.getLabelBgRect();
  s.printableRect = doc_->printableRect();
  s.rotation = t.rotation;
  s.paperPicture = pictures_.paper();
  s.hasBackgroundText = !t.bgColorImgStr.isEmpty();
  s.backgroundPicture = pictures_.background();
  s.backgroundStretched = t.bgColorImgStr.startsWith(QLatin1String("http"));
  s.labelRadius = kLabelRadius();
  s.pictureFolder = doc_->templateFolder();
  s.halfInch = doc_->isHalfInch();
  s.printerDots = render::printerDotsOver(s.labelRect, t, doc_->printerDpi());
  s.elements = doc_->elements();
  // Tells the renderer which elements are being typed in, the same test by which
  // syncInPlaceEditors places its fields.
  for (render::SceneElement& e : s.elements) e.facts.doubleInput = doc_->isEditingInPlace(e.tag);
  render::EditOverlay& o = s.overlay;
  o.zoom = zoom();
  o.pointSize = kBoardPointsize();
  o.uiUnit = uiRatio(1);
  o.selected = doc_->selectedTags();
  o.band = gestures_.band();
  o.alignLines = snap_.lines();
  o.labelTag = snap_.labelTag();
  o.grid = grid_;
  o.saving = saving_;
  return s;
}

// Zooms about the canvas centre, then shifts by the offset and 0.01. With a side of 1000, zoom 2
// and no offset, canvas x 600 lands at 500 + 100 * 2 + 0.01 = 700.01.
QPointF BoardCanvas::toWidget(const QPointF& c) const {
  const double S = placement_.canvasSide(), z = zoom();
  const QPointF off = placement_.offset() + QPointF(0.01, 0.01);
  return off + QPointF(S / 2, S / 2) + (c - QPointF(S / 2, S / 2)) * z;
}

// The exact inverse of toWidget: 700.01 in its example comes back as 200 / 2 + 500 = 600. The two
// must change together, or clicks would miss what is drawn.
QPointF BoardCanvas::toCanvas(const QPointF& w) const {
  const double S = placement_.canvasSide(), z = zoom();
  const QPointF off = placement_.offset() + QPointF(0.01, 0.01);
  return (w - off - QPointF(S / 2, S / 2)) / z + QPointF(S / 2, S / 2);
}

// Two corners are enough because the transform only scales and shifts; the label's rotation is not
// part of it.
QRectF BoardCanvas::toWidget(const QRectF& r) const { return QRectF(toWidget(r.topLeft()), toWidget(r.bottomRight())); }

void BoardCanvas::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), kColorGreyEBEBEB);
  // Glyphs, codes and pictures drawn past their own boxes stop at the
  // viewport: the rulers' strips keep the board's grey under their ticks.
  p.setClipRegion(boardElementViewport(*this));
  const double S = placement_.canvasSide(), z = zoom();
  // Moving to where the canvas origin lands and then scaling gives the painter the same mapping as
  // toWidget.
  p.translate(toWidget(QPointF(0, 0)));
  p.scale(z, z);
  // QRect's bottomRight is the last pixel inside, so one is added to reach the true edge. What
  // lies off the canvas is cut away; an exposed strip wholly outside it stays grey.
  const QRectF source = QRectF(toCanvas(e->rect().topLeft()), toCanvas(e->rect().bottomRight() + QPoint(1, 1)))
                            .intersected(QRectF(0, 0, S, S));
  const render::LabelScene s = scene();
  if (!source.isEmpty()) render::LabelRenderer::paintRegion(p, s, render::RenderMode::edit, source);
}

// Starts from the whole widget and takes away each ruler's strip over the full width or height,
// then the scrollbars that are showing. An empty ruler box takes nothing away.
QRegion boardElementViewport(const BoardCanvas& canvas) {
  QRegion area(canvas.rect());
  const QRect top = canvas.topRulerBox().toAlignedRect(), left = canvas.leftRulerBox().toAlignedRect();
  if (!top.isEmpty()) area -= QRect(0, top.top(), canvas.width(), top.height());
  if (!left.isEmpty()) area -= QRect(left.left(), 0, left.width(), canvas.height());
  for (const QWidget* bar :
       {static_cast<const QWidget*>(canvas.verticalBar()), static_cast<const QWidget*>(canvas.horizontalBar())})
    if (bar && bar->isVisibleTo(&canvas)) area -= bar->geometry();
  return area;
}

// Compares the new scene with the one remembered last and repaints only the difference. Besides
// the document's signal, snapCleared calls it. The new scene is remembered only after the
// comparison, which would otherwise find no change.
void BoardCanvas::onDocumentChanged() {
  if (!doc_) return;
  // A new paper or background picture (an undo step, the label settings)
  // changes the whole label.
  if (pictures_.changed(doc_->templateModel())) {
    loadPictures();
    refreshAll();
    return;
  }
  const render::LabelScene s = scene();
  const QRectF dirty = drawn_.dirtySince(s, placement_.canvasSide(), zoom());
  // Emptied first, so a change that alters nothing visible leaves an empty list.
  lastDirty_.clear();
  if (!dirty.isEmpty()) {
    const QRect r = toWidget(dirty).toAlignedRect().adjusted(-2, -2, 2, 2);
    lastDirty_ << r;
    update(r);
  }
  drawn_.remember(s);
  layoutOverlays();
  syncInPlaceEditors();
  syncElementViews();
}

// Repaints everything and remembers the present scene, so the next document change is compared
// with what this repaint shows.
void BoardCanvas::refreshAll() {
  lastDirty_ = {rect()};
  drawn_.remember(scene());
  update();
  layoutOverlays();
  syncInPlaceEditors();
  syncElementViews();
}

// Brings the fields in line with the elements being edited in three steps: note which need one,
// drop the stale ones, then create. A field destroyed elsewhere leaves a null pointer; its entry
// is dropped and the element gets a new field in the same pass.
void BoardCanvas::syncInPlaceEditors() {
  if (!doc_) return;
  QSet<qint64> editing;
  QList<std::pair<qint64, RibbonType>> wanted;
  for (const render::SceneElement& e : doc_->elements()) {
    if (!doc_->isEditingInPlace(e.tag)) continue;
    editing.insert(e.tag);
    if (!inPlace_.value(e.tag)) wanted.push_back({e.tag, e.type});
  }
  // An editor may end its own editing from one of its callbacks: it goes
  // once that callback has returned.
  for (auto it = inPlace_.begin(); it != inPlace_.end();) {
    if (editing.contains(it.key()) && it.value()) {
      ++it;
      continue;
    }
    if (it.value()) it.value()->deleteLater();
    it = inPlace_.erase(it);
  }
  for (const auto& [tag, type] : wanted) {
    const ElementHooks& hooks = elementHooks(type);
    if (!hooks.inPlaceEditor) continue;
    // Null is not stored, so a kind that gave no field is asked again at the next sync.
    if (QObject* editor = hooks.inPlaceEditor(*this, tag)) inPlace_.insert(tag, editor);
  }
}

// Keeps one entry per element, matched by tag and kind. If tag 7 changes its kind, the old view
// goes and the new kind is asked for one. An entry whose view was destroyed elsewhere stays, so no
// second view is made while tag and kind hold.
void BoardCanvas::syncElementViews() {
  if (!doc_) return;
  QHash<qint64, RibbonType> shown;
  for (const render::SceneElement& e : doc_->elements()) shown.insert(e.tag, e.type);
  for (auto it = views_.begin(); it != views_.end();) {
    const auto now = shown.constFind(it.key());
    if (now != shown.constEnd() && *now == it->type) {
      ++it;
      continue;
    }
    if (it->view) it->view->deleteLater();
    it = views_.erase(it);
  }
  for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
    if (views_.contains(it.key())) continue;
    const ElementHooks& hooks = elementHooks(it.value());
    // Kinds without a view are remembered too, so they are asked once.
    KindView v{it.value(), nullptr};
    if (hooks.elementView) v.view = hooks.elementView(*this, it.key());
    views_.insert(it.key(), v);
  }
}

void BoardCanvas::loadPictures() {
  if (!doc_) return;
  pictures_.load(doc_->templateModel(), doc_->templateFolder(), this, [this] { refreshAll(); });
}

void BoardCanvas::updateCursor(const QPointF& c) {
  if (const QCursor* cursor = gestures_.cursorAt(c))
    setCursor(*cursor);
  else
    unsetCursor();
}

// Null when the document or the element is gone, so callers test the result before looking for a
// hook in it.
const ElementHooks* BoardCanvas::hooksOf(qint64 tag) const {
  if (!doc_) return nullptr;
  for (const render::SceneElement& e : doc_->elements())
    if (e.tag == tag) return &elementHooks(e.type);
  return nullptr;
}

// The hooks are looked up after the signal, so an element removed by a directly connected slot is
// simply not found.
void BoardCanvas::tappedSelected(qint64 tag, const QPointF& local) {
  emit tapSelected(tag, local);
  if (const ElementHooks* hooks = hooksOf(tag); hooks && hooks->onTapSelf) hooks->onTapSelf(*this, tag, local);
}

void BoardCanvas::dragEnded(qint64 tag) {
  // The kind's own end-of-drag work, after the drag's undo step.
  if (const ElementHooks* hooks = hooksOf(tag); hooks && hooks->onPanEnd) hooks->onPanEnd(*this, tag);
}

void BoardCanvas::moveRefused() {
  showToastLocalize(QStringLiteral("tips_cantMoveLockRiobbon"), Qt::AlignTop | Qt::AlignHCenter);
  emit lockedDragRefused();
}

void BoardCanvas::redrawArea(const QRectF& area) {
  // Dividing by the zoom keeps the margin at 2 screen pixels: 4 dots at zoom 0.5, half a dot at
  // zoom 4.
  const double pad = 2 / zoom();
  update(toWidget(area.adjusted(-pad, -pad, pad, pad)).toAlignedRect());
}

// In screen pixels, not dots, so tools multiply their travel by the zoom before comparing. With a
// distance of 10, the band starts after 5 dots at zoom 2.
double BoardCanvas::dragDistance() const { return QApplication::startDragDistance(); }

ToolPointer BoardCanvas::pointer(const QMouseEvent* e) const {
  return {toCanvas(e->position()), bool(e->modifiers() & Qt::ControlModifier)};
}

void BoardCanvas::mousePressEvent(QMouseEvent* e) {
  if (!doc_) return;
  if (e->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(e);
    return;
  }
  // Focus moves before the tools see the press, so a field that held the keyboard loses it first.
  setFocus(Qt::MouseFocusReason);
  gestures_.press(pointer(e));
}

// Qt sends this event in place of the second press; without forwarding it, the second release
// would reach the tools with no press before it.
void BoardCanvas::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void BoardCanvas::mouseMoveEvent(QMouseEvent* e) {
  if (!doc_) return;
  // With the left button up this is hovering, which only picks the cursor; the tools get moves
  // only during a drag.
  if (!(e->buttons() & Qt::LeftButton)) {
    updateCursor(toCanvas(e->position()));
    return;
  }
  gestures_.move(pointer(e));
}

void BoardCanvas::mouseReleaseEvent(QMouseEvent* e) {
  if (!doc_ || e->button() != Qt::LeftButton) return;
  gestures_.release(pointer(e));
}

void BoardCanvas::wheelEvent(QWheelEvent* e) {
  if (shortcutsElsewhere_) {
    e->ignore();
    return;
  }
  // With Alt held the toolkit reports a vertical wheel as a horizontal one;
  // a positive delta is the wheel turned away from the user.
  const bool alt = e->modifiers() & Qt::AltModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  if (!ctrl && !alt) {
    // A turn without Ctrl or Alt drops what the counter holds, so it cannot add to a later zoom or
    // move.
    wheel_.reset();
    return;
  }
  // The horizontal delta counts only with Alt, so a sideways scroll with Ctrl alone feeds 0.
  const int dy = e->angleDelta().y() != 0 ? e->angleDelta().y() : (alt ? e->angleDelta().x() : 0);
  const int notches = wheel_.feed(dy);
  // One step for each notch, the sign giving the direction: -2 with Ctrl zooms out twice. Ctrl
  // wins when both keys are held.
  for (int i = 0; i < std::abs(notches); ++i) {
    if (ctrl) {
      zoomCommand(notches > 0);
    } else {
      placement_.dragLabelY(notches > 0);
      placementChanged();
    }
  }
  e->accept();
}

bool BoardCanvas::event(QEvent* e) {
  if (e->type() == QEvent::NativeGesture) {
    auto* g = static_cast<QNativeGestureEvent*>(e);
    if (g->gestureType() == Qt::BeginNativeGesture) pinch(1, 0);
    // The gesture reports increments while pinch expects the running scale, hence the sum. Values
    // 0.1 and 0.05 pass on 1.1 and 1.15.
    if (g->gestureType() == Qt::ZoomNativeGesture) pinch(lastPinchScale_ + g->value(), 1);
    if (g->gestureType() == Qt::EndNativeGesture) pinch(1, 2);
    return true;
  }
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    const QString tip = toolTipAt(help->pos());
    if (tip.isEmpty()) {
      // Takes down a tip still showing from an element the pointer has left.
      QToolTip::hideText();
      e->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }
  return QWidget::event(e);
}

QString BoardCanvas::toolTipAt(const QPointF& widgetPos) const {
  if (!doc_) return {};
  const render::Hit hit = gestures_.hitAt(toCanvas(widgetPos));
  // Only a hit on an element itself has a tip; other kinds of hit give none.
  if (hit.kind != render::Hit::Kind::element) return {};
  for (const render::SceneElement& el : doc_->elements()) {
    if (el.tag != hit.tag) continue;
    const render::KindPainter* painter = render::kindEntry(el.type).painter.get();
    return painter ? painter->toolTip(el) : QString();
  }
  return {};
}

// While isPanZoom_ is set the tools see pinching() as true, and the band, for one, holds its
// corner still. Every start needs its end: phase 2 puts the scale back to 1, from which the next
// pinch measures.
void BoardCanvas::pinch(double scale, int phase) {
  if (phase == 0) {
    isPanZoom_ = true;
    if (doc_) endTap(*doc_);
    return;
  }
  if (phase == 1) {
    // Turns the running scale into a factor for this step: from 1.2 to 1.5 gives 1.3, from 1 to
    // 0.9 gives 0.9. The direction lies in the factor, so true is passed even when shrinking.
    const double change = scale - lastPinchScale_;
    lastPinchScale_ = scale;
    zoomCommand(true, change + 1.0);
    return;
  }
  isPanZoom_ = false;
  lastPinchScale_ = 1;
}

void BoardCanvas::keyPressEvent(QKeyEvent* e) {
  if (shortcutsElsewhere_) {
    e->ignore();
    return;
  }
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Equal counts as plus because many keyboards have both on one key, and plus would need Shift.
  if (ctrl && (e->key() == Qt::Key_Equal || e->key() == Qt::Key_Plus)) {
    zoomCommand(true);
  } else if (ctrl && e->key() == Qt::Key_Minus) {
    zoomCommand(false);
  } else if (ctrl && e->key() == Qt::Key_S) {
    // The tap is cancelled before the signal, so a directly connected save finds the document
    // after that.
    if (doc_) doc_->cancelTap();
    emit saveRequested();
  } else {
    QWidget::keyPressEvent(e);
  }
}

// Like the three methods below, changes the placement and then calls placementChanged; a change
// without that call would send no zoomChanged and ask for no repaint here.
void BoardCanvas::zoomCommand(bool zoomIn, std::optional<double> scale) {
  placement_.zoomCommand(zoomIn, scale);
  placementChanged();
}

void BoardCanvas::dragLabelY(bool up) {
  placement_.dragLabelY(up);
  placementChanged();
}

void BoardCanvas::zoomTemplate(double z) {
  placement_.zoomTemplate(z);
  placementChanged();
}

void BoardCanvas::autoFitSize() {
  placement_.autoFitSize();
  placementChanged();
}

// A new zoom or offset shifts every pixel, so the whole board is repainted instead of a
// difference. The signal is sent for pure moves too, with the zoom unchanged.
void BoardCanvas::placementChanged() {
  emit zoomChanged(zoom());
  refreshAll();
}

void BoardCanvas::resizeEvent(QResizeEvent*) {
  // The placement learns the new size first, because the overlays are laid out from it.
  placement_.setArea(size());
  layoutOverlays();
}

void BoardCanvas::layoutOverlays() {
  if (doc_) overlays_.layout(*doc_, zoom());
}

void BoardCanvas::contextMenuEvent(QContextMenuEvent* e) {
  if (!doc_) return;
  const render::Hit hit = gestures_.hitAt(toCanvas(e->pos()));
  if (hit.kind == render::Hit::Kind::none) return;
  if (QMenu* menu = buildContextMenu(hit.tag, this)) {
    // The menu is made anew for each click and deletes itself on closing, so none pile up under
    // the canvas.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    popupInsideWindow(menu, this, e->pos(), e->pos().y());
  }
}

QMenu* BoardCanvas::buildContextMenu(qint64 tag, QWidget* parent) { return elementContextMenu(doc_, tag, parent); }

QCoro::Task<QByteArray> BoardCanvas::widgetToImg(render::CaptureOptions options) {
  // The canvas may be destroyed during the wait. The guarded pointer tells, and the scene is taken
  // only afterwards, so it shows the settled state.
  const QPointer<BoardCanvas> self(this);
  co_await appDelay(500);  // let the caller's changes (selection, saving flag) settle
  if (!self) co_return QByteArray();
  const QImage image = render::LabelRenderer::capture(self->scene(), render::RenderMode::edit, options);
  co_return render::LabelRenderer::toPng(image);
}

}  // namespace board
