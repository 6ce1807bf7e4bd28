#include "app/pages/edit/board/board_canvas.h"

#include "app/controls/network_image.h"
#include "app/controls/toast.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/core/app_colors.h"
#include "app/core/custom_mouse.h"
#include "app/core/identifiers.h"
#include "app/l10n/message_lookup.h"
#include "app/core/screen_manage.h"
#include "app/render/text_painters.h"

#include <QApplication>
#include <QDebug>
#include <QSet>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace board {

std::optional<QString> resolveLocalPicture(const QString& reference, const QString& templateFolder) {
  if (reference.isEmpty() || templateFolder.isEmpty()) return std::nullopt;
  const QString folder = QFileInfo(templateFolder).canonicalFilePath();
  if (folder.isEmpty()) return std::nullopt;
  const QString path = QFileInfo(QDir(folder), reference).canonicalFilePath();
  if (path.isEmpty() || !path.startsWith(folder + QLatin1Char('/'))) {
    qWarning().noquote() << "picture outside the template's folder ignored:" << reference;
    return std::nullopt;
  }
  return path;
}

// One ruler over the board area; it never takes the mouse.
class RulerOverlay : public QWidget {
 public:
  RulerOverlay(QWidget* parent, bool vertical) : QWidget(parent), vertical_(vertical) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  void setModel(const RluerModel& m) {
    if (m == model_) return;
    model_ = m;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (vertical_) {
      // A quarter turn clockwise: the ruler's start at the top, its
      // baseline at the area's left side.
      p.translate(width(), 0);
      p.rotate(90);
      paintRuler(p, QSizeF(height(), width()), model_, kMidThemeColor);
    } else {
      paintRuler(p, QSizeF(width(), height()), model_, kMidThemeColor);
    }
  }

 private:
  bool vertical_;
  RluerModel model_;
};

BoardCanvas::BoardCanvas(BoardDocument* doc, const QSizeF& startArea, QWidget* parent)
    : QWidget(parent), doc_(doc),
      placement_(startArea, doc->templateModel().getLabelSize(),
                 doc->templateModel().getLabelBoradExpansionUISize().width(), kBaseLabelBoardPadding()),
      snap_(uuidToInt(doc->templateModel().localUUID)), gestures_(*this), rulerDefaults_(RluerModel::defaults(uiRatio(1))) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_AcceptTouchEvents);
  topRuler_ = new RulerOverlay(this, false);
  leftRuler_ = new RulerOverlay(this, true);
  const double barWidth = uiRatio(15);
  vBar_ = new AdaptiveScrollbar(this, ScrollbarPosition::right, true, barWidth, [this](double v) {
    placement_.labelDragY(v - std::abs(placement_.position().minY));
    placementChanged();
  });
  hBar_ = new AdaptiveScrollbar(
      this, ScrollbarPosition::bottom, true, barWidth,
      [this](double v) {
        placement_.scrollX(v - std::abs(placement_.position().minX));
        placementChanged();
      },
      barWidth);
  connect(doc, &BoardDocument::changed, this, &BoardCanvas::onDocumentChanged);
  loadPictures();
  rememberDrawn(scene());
  layoutOverlays();
  syncElementViews();
}

BoardCanvas::~BoardCanvas() {
  // The kept text pictures are the board's alone; they go with it.
  render::textScreenPictures().clear();
}

void BoardCanvas::setGrid(bool on) {
  if (grid_ == on) return;
  grid_ = on;
  update(toWidget(scene().labelRect.adjusted(-6, -6, 6, 6)).toAlignedRect());
}

void BoardCanvas::setSaving(bool on) {
  saving_ = on;
  update();
}

render::LabelScene BoardCanvas::scene() const {
  render::LabelScene s;
  if (!doc_) return s;
  const TemplateModel t = doc_->templateModel();
  s.canvasSide = t.getLabelBoradExpansionUISize().width();
  s.labelRect = t.getLabelBgRect();
  s.printableRect = doc_->printableRect();
  s.rotation = t.rotation;
  s.paperPicture = paper_;
  s.hasBackgroundText = !t.bgColorImgStr.isEmpty();
  s.backgroundPicture = background_;
  s.backgroundStretched = t.bgColorImgStr.startsWith(QLatin1String("http"));
  s.labelRadius = kLabelRadius();
  s.pictureFolder = doc_->templateFolder();
  s.halfInch = doc_->isHalfInch();
  s.elements = doc_->elements();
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

QPointF BoardCanvas::toWidget(const QPointF& c) const {
  const double S = placement_.canvasSide(), z = zoom();
  const QPointF off = placement_.offset() + QPointF(0.01, 0.01);
  return off + QPointF(S / 2, S / 2) + (c - QPointF(S / 2, S / 2)) * z;
}

QPointF BoardCanvas::toCanvas(const QPointF& w) const {
  const double S = placement_.canvasSide(), z = zoom();
  const QPointF off = placement_.offset() + QPointF(0.01, 0.01);
  return (w - off - QPointF(S / 2, S / 2)) / z + QPointF(S / 2, S / 2);
}

QRectF BoardCanvas::toWidget(const QRectF& r) const { return QRectF(toWidget(r.topLeft()), toWidget(r.bottomRight())); }

void BoardCanvas::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), kColorGreyEBEBEB);
  const double S = placement_.canvasSide(), z = zoom();
  p.translate(toWidget(QPointF(0, 0)));
  p.scale(z, z);
  const QRectF source = QRectF(toCanvas(e->rect().topLeft()), toCanvas(e->rect().bottomRight() + QPoint(1, 1)))
                            .intersected(QRectF(0, 0, S, S));
  const render::LabelScene s = scene();
  if (!source.isEmpty()) render::LabelRenderer::paintRegion(p, s, render::RenderMode::edit, source);
}

void BoardCanvas::rememberDrawn(const render::LabelScene& s) {
  // What the pending repaint will show; the next change is measured from it.
  drawn_.clear();
  for (const render::SceneElement& el : s.elements) drawn_.insert(el.tag, el);
  drawnSelection_ = s.overlay.selected;
  drawnLines_ = s.overlay.alignLines;
}

QRectF BoardCanvas::alignLinesDirty(const QList<render::AlignLine>& lines) const {
  QRectF r;
  const double S = placement_.canvasSide();
  const double pad = 4 / zoom();
  for (const render::AlignLine& l : lines) {
    if (l.vLine) r = r.united(QRectF(l.vLine->x1() - pad, 0, 2 * pad, S));
    if (l.hLine) r = r.united(QRectF(0, l.hLine->y1() - pad, S, 2 * pad));
    if (l.tag == snap_.labelTag()) r = r.united(scene().labelRect.adjusted(-pad, -pad, pad, pad));
  }
  return r;
}

void BoardCanvas::onDocumentChanged() {
  if (!doc_) return;
  {
    // A new paper or background picture (an undo step, the label settings)
    // changes the whole label.
    const TemplateModel t = doc_->templateModel();
    const QString paperRef = t.bg.isEmpty() ? QString() : t.bg.first();
    if (paperRef != paperRef_ || t.bgColorImgStr != backgroundRef_) {
      loadPictures();
      refreshAll();
      return;
    }
  }
  const render::LabelScene s = scene();
  QRectF dirty;
  QSet<qint64> seen;
  const QList<qint64> selection = s.overlay.selected;
  for (const render::SceneElement& el : s.elements) {
    seen.insert(el.tag);
    const auto old = drawn_.constFind(el.tag);
    const bool selChanged = selection.contains(el.tag) != drawnSelection_.contains(el.tag);
    if (old == drawn_.constEnd()) {
      dirty = dirty.united(render::LabelRenderer::elementPaintBounds(s, el));
      continue;
    }
    if (old->geometry == el.geometry && old->facts == el.facts && old->wrapper == el.wrapper && !selChanged)
      continue;
    dirty = dirty.united(render::LabelRenderer::elementPaintBounds(s, *old));
    dirty = dirty.united(render::LabelRenderer::elementPaintBounds(s, el));
  }
  for (auto it = drawn_.cbegin(); it != drawn_.cend(); ++it)
    if (!seen.contains(it.key())) dirty = dirty.united(render::LabelRenderer::elementPaintBounds(s, *it));
  if (drawnLines_ != s.overlay.alignLines)
    dirty = dirty.united(alignLinesDirty(drawnLines_)).united(alignLinesDirty(s.overlay.alignLines));
  lastDirty_.clear();
  if (!dirty.isEmpty()) {
    const QRect r = toWidget(dirty).toAlignedRect().adjusted(-2, -2, 2, 2);
    lastDirty_ << r;
    update(r);
  }
  rememberDrawn(s);
  layoutOverlays();
  syncInPlaceEditors();
  syncElementViews();
}

void BoardCanvas::refreshAll() {
  lastDirty_ = {rect()};
  rememberDrawn(scene());
  update();
  layoutOverlays();
  syncInPlaceEditors();
  syncElementViews();
}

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
    if (QObject* editor = hooks.inPlaceEditor(*this, tag)) inPlace_.insert(tag, editor);
  }
}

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
  const TemplateModel t = doc_->templateModel();
  const QString paperRef = t.bg.isEmpty() ? QString() : t.bg.first();
  const QPointer<BoardCanvas> self(this);
  auto load = [&](const QString& ref, QImage* target, QString* current) {
    if (ref == *current) return;
    *current = ref;
    *target = QImage();
    if (ref.isEmpty()) return;
    if (ref.startsWith(QLatin1String("http"))) {
      NetworkImageCache::instance().load(ref, this, [self, target, ref, current](const QImage& img) {
        if (!self || *current != ref) return;
        *target = img;
        self->refreshAll();
      });
    } else if (const auto path = resolveLocalPicture(ref, doc_->templateFolder())) {
      *target = QImage(*path);
    }
  };
  load(paperRef, &paper_, &paperRef_);
  load(t.bgColorImgStr, &background_, &backgroundRef_);
}

void BoardCanvas::updateCursor(const QPointF& c) {
  const render::Hit hit = gestures_.hitAt(c);
  using render::Handle;
  if (hit.kind == render::Hit::Kind::handle) {
    switch (hit.handle) {
      case Handle::topLeft: setCursor(iconCursorLT()); break;
      case Handle::topRight: setCursor(iconCursorRT()); break;
      case Handle::bottomLeft: setCursor(iconCursorLB()); break;
      case Handle::bottomRight: setCursor(iconCursorRB()); break;
      case Handle::left:
      case Handle::right: setCursor(iconCursorHorizontal()); break;
      default: setCursor(iconCursorVertical()); break;
    }
  } else if (hit.kind == render::Hit::Kind::element) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
}

const ElementHooks* BoardCanvas::hooksOf(qint64 tag) const {
  if (!doc_) return nullptr;
  for (const render::SceneElement& e : doc_->elements())
    if (e.tag == tag) return &elementHooks(e.type);
  return nullptr;
}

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
  const double pad = 2 / zoom();
  update(toWidget(area.adjusted(-pad, -pad, pad, pad)).toAlignedRect());
}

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
  setFocus(Qt::MouseFocusReason);
  gestures_.press(pointer(e));
}

void BoardCanvas::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void BoardCanvas::mouseMoveEvent(QMouseEvent* e) {
  if (!doc_) return;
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
    wheel_.reset();
    return;
  }
  const int dy = e->angleDelta().y() != 0 ? e->angleDelta().y() : (alt ? e->angleDelta().x() : 0);
  const int notches = wheel_.feed(dy);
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
    if (g->gestureType() == Qt::ZoomNativeGesture) pinch(lastPinchScale_ + g->value(), 1);
    if (g->gestureType() == Qt::EndNativeGesture) pinch(1, 2);
    return true;
  }
  return QWidget::event(e);
}

void BoardCanvas::pinch(double scale, int phase) {
  if (phase == 0) {
    isPanZoom_ = true;
    if (doc_) endTap(*doc_);
    return;
  }
  if (phase == 1) {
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
  if (ctrl && (e->key() == Qt::Key_Equal || e->key() == Qt::Key_Plus)) {
    zoomCommand(true);
  } else if (ctrl && e->key() == Qt::Key_Minus) {
    zoomCommand(false);
  } else if (ctrl && e->key() == Qt::Key_S) {
    if (doc_) doc_->cancelTap();
    emit saveRequested();
  } else {
    QWidget::keyPressEvent(e);
  }
}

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

void BoardCanvas::placementChanged() {
  emit zoomChanged(zoom());
  refreshAll();
}

void BoardCanvas::resizeEvent(QResizeEvent*) {
  placement_.setArea(size());
  layoutOverlays();
}

void BoardCanvas::layoutOverlays() {
  if (!doc_) return;
  const TemplateModel t = doc_->templateModel();
  const QSizeF dots = t.getLabelSize(), mm = t.getLabelSizeMM();
  const QRectF label = t.getLabelBgRect();
  const double S = placement_.canvasSide(), z = zoom();
  const QPointF off = placement_.offset();
  std::optional<QPair<double, double>> hBand, vBand;
  const QList<qint64> selected = doc_->selectedTags();
  if (selected.size() == 1) {
    for (const render::SceneElement& e : doc_->elements())
      if (e.tag == selected.first()) {
        hBand = QPair<double, double>(e.geometry.x - label.left(), e.geometry.width);
        vBand = QPair<double, double>(e.geometry.y - label.top(), e.geometry.height);
      }
  }
  const RulerPlacement top = topRuler(rulerDefaults_, dots.width(), mm.width(), S, off.x(), z, hBand);
  const RulerPlacement left = leftRuler(rulerDefaults_, dots.height(), mm.height(), S, off.y(), z, vBand);
  topRuler_->setGeometry(top.box.toAlignedRect());
  topRuler_->setModel(top.model);
  leftRuler_->setGeometry(left.box.toAlignedRect());
  leftRuler_->setModel(left.model);

  const PositionState& pos = placement_.position();
  const QPointF at = pos.followCenter ? pos.baseLT : pos.pos;
  const bool any = pos.canDragX || pos.canDragY;
  vBar_->setVisible(false);
  hBar_->setVisible(false);
  if (!any) return;
  if (pos.canDragY) {
    vBar_->placeOver(rect());
    vBar_->setController({std::floor(at.y()) + std::abs(pos.minY), pos.maxY + std::abs(pos.minY)});
    vBar_->raise();
  }
  if (pos.canDragX) {
    hBar_->placeOver(rect());
    hBar_->setController({std::floor(at.x()) + std::abs(pos.minX), pos.maxX + std::abs(pos.minX)});
    hBar_->raise();
  }
}

QRectF BoardCanvas::topRulerBox() const { return topRuler_->geometry(); }
QRectF BoardCanvas::leftRulerBox() const { return leftRuler_->geometry(); }

void BoardCanvas::contextMenuEvent(QContextMenuEvent* e) {
  if (!doc_) return;
  const render::Hit hit = gestures_.hitAt(toCanvas(e->pos()));
  if (hit.kind == render::Hit::Kind::none) return;
  if (QMenu* menu = buildContextMenu(hit.tag, this)) {
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
  }
}

QMenu* BoardCanvas::buildContextMenu(qint64 tag, QWidget* parent) {
  if (!doc_ || !doc_->selectedTags().contains(tag)) return nullptr;
  auto* menu = new QMenu(parent);
  const QPointer<BoardDocument> doc = doc_;
  auto tags = [doc] { return doc ? doc->selectedTags() : QList<qint64>{}; };
  auto text = [](const char* key) { return lookupMessageKey(QString::fromLatin1(key)); };
  if (doc_->hasElementCommands()) {
    menu->addAction(text("eidtor_toolLock"), [doc, tags] { if (doc) doc->lockRibbon(tags()); });
    menu->addAction(text("eidtor_toolCopy"), [doc, tags] { if (doc) doc->copyRibbon(tags()); });
  }
  QMenu* rotate = menu->addMenu(text("ribbonMenuRotate"));
  const std::pair<const char*, int> turns[] = {{"rotate90", 90}, {"rotate180", 180}, {"rotate270", 270}};
  for (const auto& [key, deg] : turns)
    rotate->addAction(text(key), [doc, tags, deg = deg] { if (doc) doc->rotateRibbon(tags(), deg); });
  menu->addAction(text("eidtor_toolDelete"), [doc, tags] { if (doc) doc->deleteRibbon(tags()); });
  if (doc_->hasElementCommands()) {
    QMenu* layer = menu->addMenu(text("ribbonMenuLayer"));
    const char* keys[] = {"eidtor_moveTop", "eidtor_moveBottom", "eidtor_moveUpOneLayer", "eidtor_moveDownOneLayer"};
    for (int i = 0; i < 4; ++i)
      layer->addAction(text(keys[i]), [doc, tags, i] { if (doc) doc->moveLayer(tags(), i); });
  }
  return menu;
}

QCoro::Task<QByteArray> BoardCanvas::widgetToImg(render::CaptureOptions options) {
  const QPointer<BoardCanvas> self(this);
  co_await appDelay(500);  // let the caller's changes (selection, saving flag) settle
  if (!self) co_return QByteArray();
  const QImage image = render::LabelRenderer::capture(self->scene(), render::RenderMode::edit, options);
  co_return render::LabelRenderer::toPng(image);
}

}  // namespace board
