/*
 * Shows dialogs, anchored pop-ups and toasts over a root widget. The show methods each build an
 * entry and pass it to open, which lists, places, shows and animates it; close marks it as closing
 * and animates it back, and remove then takes it off the list and disposes of its widget. During a
 * transition a picture stands in for the real content, which is masked. Delayed callbacks look
 * entries up by serial number, because an entry may be gone when they run. List order is also
 * stacking order, with toasts above the rest.
 */
#include "app/controls/dialog_layer.h"

#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/qt_owned.h"
#include "app/core/screen_manage.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>
#include <algorithm>

namespace {
// The installed layer; its root, the layer's Qt parent, may take it first.
QtOwned<DialogLayer>& dialogLayerCurrent() {
  static QtOwned<DialogLayer> layer;
  return layer;
}

constexpr double kDialogLayerMaskOpacity = 0.46;
}  // namespace

// Stands in for an entry while it opens or closes: a picture of the entry,
// scaled about its centre and faded. The entry itself stays in place (for
// focus, geometry and input) but is masked off the screen meanwhile, so no
// widget tree is ever painted through a graphics effect: effects over
// scroll areas and nested effects leave stale or empty areas on a real
// backing store.
class DialogLayerSnapshot : public QWidget {
 public:
  explicit DialogLayerSnapshot(QWidget* parent) : QWidget(parent) {
    // Clicks pass through the picture to the mask below, which ends the opening and hands them on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  void setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
  }
  void setState(qreal scale, qreal opacity) {
    if (scale == scale_ && opacity == opacity_) return;
    scale_ = scale;
    opacity_ = opacity;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull() || scale_ <= 0 || opacity_ <= 0) return;
    QPainter painter(this);
    painter.setOpacity(qMin<qreal>(opacity_, 1));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(rect());
    painter.translate(area.center());
    painter.scale(scale_, scale_);
    // Moving the origin to the centre and back keeps the centre fixed: at scale 0.5 a 200 by 100
    // picture covers 50 to 150 across and 25 to 75 down.
    painter.translate(-area.center());
    // The source is the whole pixmap in its own pixels, so a picture taken at a higher pixel ratio
    // still fits the widget.
    painter.drawPixmap(area, picture_, QRectF(picture_.rect()));
  }

 private:
  QPixmap picture_;
  qreal scale_ = 1;
  qreal opacity_ = 1;
};

namespace {
// An attached pop-up may be cut to the room beside its anchor: its content
// then scrolls inside the holder instead of running off the window.
QWidget* dialogLayerScrollingHolder(QWidget* parent, QWidget* content) {
  auto* holder = new QWidget(parent);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* scroll = new QScrollArea(holder);
  scroll->setObjectName(QStringLiteral("dialogLayerAttachScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidgetResizable(true);
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  // The scroll area paints its widget's background; the pop-up paints its
  // own (rounded, shadowed) one.
  const bool fills = content->autoFillBackground();
  scroll->setWidget(content);
  content->setAutoFillBackground(fills);
  layout->addWidget(scroll);
  return holder;
}

QSize naturalSize(const QWidget* w) {
  // A fixed-size widget is taken at that size, whatever its hint says. Otherwise the hint is
  // raised to the minimum size and to at least 1 by 1, since a widget without a layout may have an
  // invalid hint.
  if (w->minimumSize() == w->maximumSize()) return w->minimumSize();
  return w->sizeHint().expandedTo(w->minimumSize()).expandedTo(QSize(1, 1));
}

QWidget* dialogLayerHolder(QWidget* parent, QWidget* content) {
  auto* holder = new QWidget(parent);
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(content);
  return holder;
}
}  // namespace

// One open or closing item. The layer's list owns it, while the guarded pointers turn null if a
// widget is destroyed from outside, so code checks them before use.
struct DialogLayer::Entry {
  LayerEntryKind kind = LayerEntryKind::dialog;
  QString tag;
  // Unique within the layer, unlike the tag, which callers may repeat.
  quint64 serial = 0;
  // Set once by close; the entry stays in the list until its closing transition is over.
  bool closing = false;
  bool clickMaskDismiss = true;
  int animationMs = 0;
  QtOwned<QWidget> widget;   // the mask, or the toast itself (a child of the root)
  QPointer<QWidget> holder;  // what scales and fades
  QPointer<QWidget> content;
  QPointer<QWidget> anchor;
  AttachAlignment alignment = AttachAlignment::belowCenter;
  QPointF shift;
  Qt::Alignment toastAlignment = Qt::AlignCenter;
  int displayMs = 0;
  QtOwned<DialogLayerSnapshot> snapshot;  // only while animating
  // Runs from 0 (closed) to 1 (open). A new animation starts from here, so closing halfway through
  // an opening does not jump.
  qreal progress = 0;
  AppTimer::Id timer = 0;
  QPointer<QVariantAnimation> animation;
  QPointer<QWidget> previousFocus;
};

// Covers the root for a dialog or a pop-up: dims (dialogs only), swallows
// the pointer and the keyboard, and reports taps beside the content.
class DialogLayerMaskWidget : public QWidget {
 public:
  DialogLayerMaskWidget(DialogLayer* layer, QWidget* root) : QWidget(root), layer_(layer) {
    setFocusPolicy(Qt::StrongFocus);
  }
  void setDim(qreal alpha) {
    dim_ = alpha;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (dim_ <= 0) return;
    QPainter painter(this);
    // At the full dim of 0.46 the black has an alpha of 117.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * dim_)));
  }
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (forwarding_) return;  // came back up from the widget it went to
    // A press a child left unaccepted comes up here too, and its release
    // never does: each press starts afresh.
    forwardTo_.clear();
    pressedOnMask_ = onMask(event);

    if (!pressedOnMask_) forwardPressToOpening(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (forwarding_ || forward(event)) return;
    DialogLayer::Entry* entry = layer_ ? layer_->findEntry(this) : nullptr;
    if (!entry || entry->closing) return;
    const bool released = onMask(event);
    const bool tapped = pressedOnMask_ && released;
    pressedOnMask_ = false;
    // A pop-up closes on a release beside it, wherever the press began. A dialog needs both press
    // and release beside it, so dragging out of its content, as when selecting text, does not
    // close it.
    if (entry->kind == LayerEntryKind::attach ? released : (tapped && entry->clickMaskDismiss)) layer_->close(entry);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    event->accept();
    forward(event);
  }
  // An unaccepted wheel event would go on to the root and could scroll the page under the mask.
  void wheelEvent(QWheelEvent* event) override { event->accept(); }
  void keyPressEvent(QKeyEvent* event) override {
    event->accept();
    // Escape closes what a click beside it would close.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return;
    DialogLayer::Entry* entry = layer_ ? layer_->findEntry(this) : nullptr;
    if (entry && !entry->closing && (entry->kind == LayerEntryKind::attach || entry->clickMaskDismiss))
      layer_->close(entry);
  }
  void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }

 private:
  bool onMask(const QMouseEvent* event) const {
    DialogLayer::Entry* entry = layer_ ? layer_->findEntry(const_cast<DialogLayerMaskWidget*>(this)) : nullptr;
    // The holder is the mask's child, so its geometry and the event position share coordinates.
    return entry && entry->holder && !entry->holder->geometry().contains(event->position().toPoint());
  }
  // While an entry fades in it is masked off the screen, so a press on it
  // lands here: the opening ends at once and the press goes on to the
  // widget under the pointer, as does the rest of that press.
  void forwardPressToOpening(QMouseEvent* event) {
    DialogLayer::Entry* entry = layer_ ? layer_->findEntry(this) : nullptr;
    if (!entry || entry->closing || !entry->snapshot || !entry->holder) return;
    // Jumping to the end fires the animation's finished signal, which ends the transition. With no
    // animation running, the transition is ended directly.
    if (entry->animation)
      entry->animation->setCurrentTime(entry->animation->duration());
    else
      layer_->endTransition(entry);
    // Ending the animation runs other code, so the holder is checked again.
    if (!entry->holder) return;
    const QPoint at = entry->holder->mapFrom(this, event->position().toPoint());
    QWidget* target = entry->holder->childAt(at);
    // A press on a bare part of the content has no child under it and goes to the holder.
    forwardTo_ = target ? target : entry->holder.data();
    forward(event);
  }
  bool forward(QMouseEvent* event) {
    if (forwarding_) return true;
    const QPointer<QWidget> target = forwardTo_;
    if (!target) return false;
    // Cleared before delivery, so the release is the last event of this press to be passed on.
    if (event->type() == QEvent::MouseButtonRelease) forwardTo_.clear();
    const QPointF local = target->mapFromGlobal(event->globalPosition());
    QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    // An event the target leaves unaccepted travels up its parents back to this mask; the flag
    // stops it from being forwarded again.
    forwarding_ = true;
    QCoreApplication::sendEvent(target, &copy);
    forwarding_ = false;
    return true;
  }

  QPointer<DialogLayer> layer_;
  QPointer<QWidget> forwardTo_;
  bool forwarding_ = false;
  qreal dim_ = 0;
  bool pressedOnMask_ = false;
};

ToastTextBox::ToastTextBox(const QString& text, const ToastTextBoxLook& look, QWidget* parent)
    : RoundedBox(look.background, look.radius, parent) {
  text_ = new TextLocalize(text, {.color = kWhiteColor, .textAlign = Qt::AlignCenter});
  auto* layout = new QVBoxLayout(this);
  const int h = qRound(uiRatio(look.paddingH));
  const int v = qRound(uiRatio(look.paddingV));
  layout->setContentsMargins(h, v, h, v);
  layout->addWidget(text_);
  // Without a given width or height the box follows its text and padding.
  if (look.width) setFixedWidth(qRound(uiRatio(*look.width)));
  if (look.height) setFixedHeight(qRound(uiRatio(*look.height)));
}

DialogLayer::DialogLayer(QWidget* root, ToastLayerSettings settings)
    : QObject(root), root_(root), settings_(std::move(settings)) {
  // The filter sees the root's resizes, to place entries again, and its new children, to restack.
  root->installEventFilter(this);
}

DialogLayer::~DialogLayer() {
  // Entries go at once here, without the closing animation or the closing and removed signals.
  for (const auto& entry : entries_) {
    AppTimer::instance().stop(entry->timer);
    entry->widget.reset();
  }
}

DialogLayer* DialogLayer::install(QWidget* root, ToastLayerSettings settings) {
  QtOwned<DialogLayer>& current = dialogLayerCurrent();
  // The former layer goes before the new one is made, taking its entries with it.
  current.reset();
  current = new DialogLayer(root, std::move(settings));
  return current;
}

DialogLayer* DialogLayer::instance() { return dialogLayerCurrent(); }

// The content moves into a holder inside a mask covering the root. The returned tag is the one
// given, or a generated one if that was empty, and is what dismiss takes.
QString DialogLayer::showDialog(QWidget* content, const LayerDialogOptions& options) {
  auto entry = std::make_unique<Entry>();
  entry->kind = LayerEntryKind::dialog;
  entry->tag = options.tag;
  entry->clickMaskDismiss = options.clickMaskDismiss;
  entry->animationMs = options.animationMs;
  entry->content = content;
  auto* mask = new DialogLayerMaskWidget(this, root_);
  entry->widget = mask;
  entry->holder = dialogLayerHolder(mask, content);
  return open(std::move(entry));
}

QString DialogLayer::showAttach(QWidget* content, QWidget* anchor, const LayerAttachOptions& options) {
  auto entry = std::make_unique<Entry>();
  entry->kind = LayerEntryKind::attach;
  entry->tag = options.tag;
  entry->animationMs = options.animationMs;
  entry->content = content;
  entry->anchor = anchor;
  entry->alignment = options.alignment;
  entry->shift = options.shift;
  auto* mask = new DialogLayerMaskWidget(this, root_);
  entry->widget = mask;
  // The content may be cut to the room at the anchor, hence the scrolling holder that dialogs do
  // without.
  entry->holder = dialogLayerScrollingHolder(mask, content);
  return open(std::move(entry));
}

// A toast has no mask: its holder is a direct child of the root and serves as the entry's widget
// too. Options left unset fall back to the layer's settings.
QString DialogLayer::showToast(QWidget* box, const LayerToastOptions& options) {
  auto entry = std::make_unique<Entry>();
  entry->kind = LayerEntryKind::toast;
  entry->tag = options.tag;
  entry->animationMs = options.animationMs.value_or(settings_.animationMs);
  entry->toastAlignment = options.alignment.value_or(settings_.position);
  entry->displayMs = options.displayMs;
  entry->content = box;
  QWidget* toast = dialogLayerHolder(root_, box);
  toast->setLayoutDirection(settings_.textDirection);
  toast->setAttribute(Qt::WA_TransparentForMouseEvents, !settings_.takesPointer);
  entry->widget = toast;
  entry->holder = toast;
  // Done before the new toast joins the list, so it does not close itself. close does not erase
  // entries itself; that follows from the animation's end or a zero timer.
  if (settings_.dismissOtherOnShow) {
    for (const auto& other : entries_)
      if (other->kind == LayerEntryKind::toast) close(other.get());
  }
  return open(std::move(entry));
}

QString DialogLayer::showTextToast(const QString& text, const LayerToastOptions& options) {
  return showToast(new ToastTextBox(text, {.background = settings_.background, .radius = settings_.radius}), options);
}

QString DialogLayer::open(std::unique_ptr<Entry> entry) {
  if (entry->tag.isEmpty()) entry->tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
  entry->serial = ++serial_;
  // The pointer stays good after the move, as the entry itself stays where it is on the heap.
  Entry* e = entry.get();
  entries_.push_back(std::move(entry));
  const QString tag = e->tag;
  // Remembered before the mask takes the focus, so that remove can give it back. Toasts leave the
  // focus alone.
  if (e->kind != LayerEntryKind::toast) e->previousFocus = QApplication::focusWidget();
  placeEntry(e);
  e->widget->show();
  // Puts open toasts back above a newly shown dialog or pop-up.
  restack();
  if (e->kind != LayerEntryKind::toast) e->widget->setFocus(Qt::OtherFocusReason);
  // Comes after show, because a holder that is not visible gets no picture.
  beginTransition(e);
  // Sets the first frame before the animation starts, so the full-size picture does not flash: a
  // dialog begins at scale 0 and full opacity, the others at full size and opacity 0.
  if (e->snapshot)
    e->snapshot->setState(e->kind == LayerEntryKind::dialog ? 0 : 1, e->kind == LayerEntryKind::dialog ? 1 : 0);
  const quint64 serial = e->serial;
  // An entry closed while opening is passed over, since its picture is still needed for the way
  // out.
  animate(e, 1, [this, serial] {
    for (const auto& candidate : entries_)
      if (candidate->serial == serial && !candidate->closing) return endTransition(candidate.get());
  });
  if (e->kind == LayerEntryKind::toast) {
    const QPointer<DialogLayer> self(this);
    // The time runs from the opening, so the opening animation is part of it. The timer belongs to
    // a shared service, so the guarded pointer covers a layer destroyed in the meantime.
    e->timer = AppTimer::instance().singleShot(e->displayMs, [self, serial] {
      if (!self) return;
      for (const auto& candidate : self->entries_)
        if (candidate->serial == serial) return self->close(candidate.get());
    });
  }
  Q_EMIT entryOpened(tag);
  return tag;
}

// Closes at most one entry per call. An empty tag means the newest dialog or pop-up, never a
// toast; a given tag is looked for among toasts first, then among the rest, oldest first.
void DialogLayer::dismiss(const QString& tag) {
  if (tag.isEmpty()) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      Entry* e = it->get();
      if (!e->closing && e->kind != LayerEntryKind::toast) return close(e);
    }
    return;
  }
  for (const auto& e : entries_)
    if (!e->closing && e->kind == LayerEntryKind::toast && e->tag == tag) return close(e.get());
  for (const auto& e : entries_)
    if (!e->closing && e->kind != LayerEntryKind::toast && e->tag == tag) return close(e.get());
}

void DialogLayer::close(Entry* entry) {
  // A second call during the closing transition has no effect.
  if (entry->closing) return;
  entry->closing = true;
  AppTimer::instance().stop(entry->timer);
  entry->timer = 0;
  // Clicks reach the page again while the entry is still fading out.
  if (entry->widget) entry->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  const quint64 serial = entry->serial;
  const QString tag = entry->tag;
  Q_EMIT entryClosing(tag);
  // Takes a new picture, so the way out shows the content as it is now and not as it was on
  // opening.
  beginTransition(entry);
  animate(entry, 0, [this, serial] {
    for (const auto& candidate : entries_)
      if (candidate->serial == serial) return remove(candidate.get());
  });
}

void DialogLayer::animate(Entry* entry, qreal to, std::function<void()> done) {
  // Stopping an animation before its end does not emit finished, so a broken-off opening does not
  // run its callback.
  if (entry->animation) entry->animation->stop();
  const quint64 serial = entry->serial;
  auto apply = [this, serial](qreal value) {
    for (const auto& e : entries_) {
      if (e->serial != serial) continue;
      e->progress = value;
      // Dialogs scale and dim the root, while pop-ups and toasts fade. The cast below relies on
      // this, as a dialog's widget is a mask.
      const bool scales = e->kind == LayerEntryKind::dialog;
      if (e->snapshot) {
        e->snapshot->setGeometry(e->holder ? e->holder->geometry() : e->snapshot->geometry());
        e->snapshot->setState(scales ? value : 1, scales ? 1 : value);
      }
      if (scales) static_cast<DialogLayerMaskWidget*>(e->widget.data())->setDim(kDialogLayerMaskOpacity * value);
      return;
    }
  };
  if (entry->animationMs <= 0) {
    apply(to);
    // The end state applies at once, but the callback waits for the event loop, so an entry is not
    // removed while open or close is still using it.
    if (done) QTimer::singleShot(0, this, std::move(done));
    return;
  }
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(entry->progress);
  animation->setEndValue(to);
  animation->setDuration(entry->animationMs);
  // Opening slows towards its end, and closing starts slowly and speeds up.
  animation->setEasingCurve(to > entry->progress ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
  connect(animation, &QVariantAnimation::valueChanged, this, [apply](const QVariant& v) { apply(v.toReal()); });
  if (done) connect(animation, &QVariantAnimation::finished, this, std::move(done));
  entry->animation = animation;
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DialogLayer::remove(Entry* entry) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [entry](const auto& e) { return e.get() == entry; });
  if (it == entries_.end()) return;
  // Taken off the list first, so code run by the focus change or the signal below no longer finds
  // the entry.
  std::unique_ptr<Entry> owned = std::move(*it);
  entries_.erase(it);
  AppTimer::instance().stop(owned->timer);
  owned->snapshot.reset();
  if (owned->widget) {
    // Asked before hiding, because hiding a widget takes the focus away from it.
    const bool hadFocus =
        owned->widget->isAncestorOf(QApplication::focusWidget()) || owned->widget == QApplication::focusWidget();
    owned->widget->hide();
    // Deleted later from the event loop, so the widget outlives this call.
    owned->widget.release()->deleteLater();
    // Focus goes back only if the entry still held it; a focus the user has moved elsewhere stays
    // there.
    if (hadFocus && owned->previousFocus) owned->previousFocus->setFocus(Qt::OtherFocusReason);
  }
  Q_EMIT entryRemoved(owned->tag);
}

void DialogLayer::placeEntry(Entry* entry) const {
  if (!root_ || !entry->widget || !entry->holder) return;
  const QRect area = root_->rect();
  if (entry->kind == LayerEntryKind::toast) {
    // Fixed to left to right, so a toast set to the left stays there in a mirrored interface.
    entry->widget->setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, entry->toastAlignment, entry->widget->sizeHint(), area));
    if (entry->snapshot) entry->snapshot->setGeometry(entry->widget->geometry());
    return;
  }
  entry->widget->setGeometry(area);
  if (entry->kind == LayerEntryKind::attach && entry->anchor && entry->content) {
    // Goes through global coordinates, so the anchor need not be a child of the root.
    const QRect anchor(root_->mapFromGlobal(entry->anchor->mapToGlobal(QPoint(0, 0))), entry->anchor->size());
    const QRectF shifted = QRectF(anchor).translated(uiRatio(entry->shift.x()), uiRatio(entry->shift.y()));
    entry->holder->setGeometry(attachPlacement(area, shifted, naturalSize(entry->content), entry->alignment));
  } else {
    // Centred and cut to the root: 400 by 300 in a root of 1000 by 700 lies at 300, 200.
    const QSize size = entry->holder->sizeHint().boundedTo(area.size());
    entry->holder->setGeometry(
        QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size));
  }
  if (entry->snapshot) entry->snapshot->setGeometry(entry->holder->geometry());
}

QRect attachPlacement(const QRect& area, const QRectF& anchor, QSize natural, AttachAlignment alignment) {
  QSize size = natural.boundedTo(area.size());
  // QRect's bottom is the last row inside it, so one is added to get the edge.
  const int roomBelow = area.bottom() + 1 - qRound(anchor.bottom());
  const int roomAbove = qRound(anchor.top()) - area.top();
  bool below = alignment == AttachAlignment::belowCenter;
  const int asked = below ? roomBelow : roomAbove;
  const int other = below ? roomAbove : roomBelow;
  // Too tall for the side asked for, the content changes sides if it fits on the other or there is
  // more room there, and is then cut to the room. In an area 600 high with an anchor from 500 to
  // 530, a height of 200 has 70 below and 500 above, so it goes above at 300. With an anchor from
  // 270 to 300, a height of 400 stays below, cut to 300.
  if (size.height() > asked) {
    if (size.height() <= other || other > asked) below = !below;
    // At least 1, as an anchor outside the area can leave negative room.
    size.setHeight(std::clamp(below ? roomBelow : roomAbove, 1, size.height()));
  }
  const int y = below ? qRound(anchor.bottom()) : qRound(anchor.top()) - size.height();
  int x = qRound(anchor.center().x() - size.width() / 2.0);
  // Slides the content back inside sideways: 200 wide around a centre of 50 would start at -50 and
  // starts at 0.
  x = std::clamp(x, area.left(), area.right() + 1 - size.width());
  return QRect(QPoint(x, std::clamp(y, area.top(), area.bottom() + 1 - size.height())), size);
}

void popupInsideWindow(QMenu* menu, QWidget* anchor, QPoint at, std::optional<int> flipTop) {
  if (!menu || !anchor) return;
  const QWidget* window = anchor->window();
  const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
  // Style and font are applied first, so the size hint is the final one.
  menu->ensurePolished();
  const QSize size = menu->sizeHint();
  const QPoint below = anchor->mapToGlobal(at);
  const int top = anchor->mapToGlobal(QPoint(0, flipTop.value_or(0))).y();
  // The anchor rectangle is made as wide as the menu, so centring leaves the menu's left edge at
  // the asked point: x 300 and a width of 200 give a centre of 400 and a left edge of 300. Its top
  // is where the menu ends if it flips upwards.
  const QRect placed =
      attachPlacement(area, QRectF(QPointF(below.x(), top), QPointF(below.x() + size.width(), below.y())), size,
                      AttachAlignment::belowCenter);
  menu->popup(placed.topLeft());
}

void DialogLayer::restack() {
  // Cleared first, so a child added from now on queues another pass.
  restackQueued_ = false;
  // Raising in list order leaves the newest on top; the second pass then lifts the toasts above
  // them all.
  for (const auto& e : entries_)
    if (e->kind != LayerEntryKind::toast && e->widget) e->widget->raise();
  for (const auto& e : entries_) {
    if (e->kind != LayerEntryKind::toast || !e->widget) continue;
    e->widget->raise();
    // A toast's picture is its sibling under the root and needs raising itself, while the others'
    // pictures lie inside their masks.
    if (e->snapshot) e->snapshot->raise();
  }
}

void DialogLayer::beginTransition(Entry* entry) {
  QWidget* holder = entry->holder;
  // A window not on screen yet (not shown, or being shown) has nothing to
  // fade: a grab would lay out the whole window first, sending its widgets
  // their pending resizes in the middle of its own show (and may open
  // entries on the way).
  static bool grabbing = false;  // a grab may run code that opens entries
  // Without a picture the animation still runs and calls its callback; the content is simply shown
  // as it is.
  if (!holder || !holder->parentWidget() || !holder->isVisible() || grabbing) return;
  const QWindow* screenWindow = holder->window()->windowHandle();
  if (!screenWindow || !screenWindow->isExposed()) return;
  grabbing = true;
  holder->clearMask();
  const QPixmap picture = holder->grab();
  grabbing = false;
  // Code run by the grab may have destroyed the holder.
  if (!entry->holder) return;
  // An opening broken off by a close leaves its picture here to be used again. Sharing the
  // holder's parent lets it take the holder's geometry unchanged.
  if (!entry->snapshot) entry->snapshot = new DialogLayerSnapshot(holder->parentWidget());
  entry->snapshot->setGeometry(holder->geometry());
  entry->snapshot->setPicture(picture);
  // One pixel outside the widget, because Qt takes an empty region as no mask at all.
  holder->setMask(QRegion(-1, -1, 1, 1));  // nothing of it on screen
  entry->snapshot->show();
  entry->snapshot->raise();
}

void DialogLayer::endTransition(Entry* entry) {
  entry->snapshot.reset();
  if (entry->holder) entry->holder->clearMask();
}

void DialogLayer::placeUnderEntries(QWidget* w) {
  for (const auto& e : entries_) {
    if (e->widget) {
      w->stackUnder(e->widget);
      return;
    }
  }
  // With no entry to stay under, the widget goes on top of its siblings.
  w->raise();
}

// Finds closing entries too, so callers check closing themselves.
DialogLayer::Entry* DialogLayer::findEntry(QWidget* entryWidget) const {
  for (const auto& e : entries_)
    if (e->widget == entryWidget) return e.get();
  return nullptr;
}

// Oldest first, without entries that are already on their way out.
QStringList DialogLayer::openTags(LayerEntryKind kind) const {
  QStringList tags;
  for (const auto& e : entries_)
    if (!e->closing && e->kind == kind) tags << e->tag;
  return tags;
}

QWidgetList DialogLayer::openContents(LayerEntryKind kind) const {
  QWidgetList contents;
  for (const auto& e : entries_)
    if (!e->closing && e->kind == kind) contents << e->content;
  return contents;
}

// Also false once the content widget has been destroyed, even if its entry is still listed.
bool DialogLayer::isOpen(const QString& tag) const { return openContent(tag) != nullptr; }

QWidget* DialogLayer::openContent(const QString& tag) const {
  for (const auto& e : entries_)
    if (!e->closing && e->tag == tag) return e->content;
  return nullptr;
}

// Counts closing entries as well, unlike openTags.
int DialogLayer::shownCount() const { return int(entries_.size()); }

bool DialogLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == root_) {
    if (event->type() == QEvent::Resize) {
      for (const auto& e : entries_)
        if (e->kind != LayerEntryKind::toast || settings_.followWindowChanges) placeEntry(e.get());
    } else if (event->type() == QEvent::ChildAdded && !restackQueued_) {
      // A page widget created later would lie over the entries.
      restackQueued_ = true;
      QTimer::singleShot(0, this, [this] { restack(); });
    }
  }
  return QObject::eventFilter(watched, event);
}
