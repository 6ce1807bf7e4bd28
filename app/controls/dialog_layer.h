#pragma once
// The layer over the application's root widget that holds every dialog,
// attached pop-up and toast, newest on top. Dialogs and pop-ups lie on a
// mask that blocks the page; toasts let the pointer through and close on
// their own timers. Each entry carries a tag (a unique one when the opener
// gives none) by which it can be dismissed.
//
// Start-up installs one layer over the root widget; the process-wide
// accessor finds it from anywhere.
#include "app/controls/rounded_box.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

enum class LayerEntryKind { dialog, attach, toast };

struct LayerDialogOptions {
  QString tag{};
  bool clickMaskDismiss = true;
  int animationMs = 200;
};

enum class AttachAlignment { belowCenter, aboveCenter };

struct LayerAttachOptions {
  QString tag{};
  AttachAlignment alignment = AttachAlignment::belowCenter;
  QPointF shift{};  // design units
  int animationMs = 200;
};

struct LayerToastOptions {
  QString tag{};
  std::optional<Qt::Alignment> alignment{};  // the layer's position when not given
  std::optional<int> animationMs{};          // the layer's animation when not given
  int displayMs = 2500;
};

// How the layer shows toasts: the look of a plain text toast and the rules
// that hold for every toast.
struct ToastLayerSettings {
  double radius = 10;  // design units
  Qt::Alignment position = Qt::AlignCenter;
  QColor background = QColor::fromRgba(0xDD000000);
  Qt::LayoutDirection textDirection = Qt::LeftToRight;
  bool dismissOtherOnShow = false;
  bool followWindowChanges = true;
  bool takesPointer = false;
  int animationMs = 250;
};

class DialogLayer : public QObject {
  Q_OBJECT

 public:
  ~DialogLayer() override;

  // Lays a new layer over root (replacing the one installed before) and
  // makes it the process-wide layer. The layer lives as long as root.
  static DialogLayer* install(QWidget* root, ToastLayerSettings settings = {});
  static DialogLayer* instance();

  QWidget* root() const { return root_; }
  const ToastLayerSettings& toastSettings() const { return settings_; }

  // Each returns the entry's tag; the layer takes ownership of content.
  QString showDialog(QWidget* content, const LayerDialogOptions& options = {});
  QString showAttach(QWidget* content, QWidget* anchor, const LayerAttachOptions& options = {});
  QString showToast(QWidget* box, const LayerToastOptions& options = {});
  QString showTextToast(const QString& text, const LayerToastOptions& options = {});

  // With a tag: the oldest toast carrying it, else the first-opened dialog
  // or pop-up carrying it. Without: the newest dialog or pop-up; toasts are
  // left to their timers. Returns at once; the entry fades out after.
  void dismiss(const QString& tag = {});

  // Open entries (not closing) of a kind, oldest first.
  QStringList openTags(LayerEntryKind kind) const;
  QWidgetList openContents(LayerEntryKind kind) const;
  bool isOpen(const QString& tag) const;
  QWidget* openContent(const QString& tag) const;
  // Entries still on screen, open or fading out.
  int shownCount() const;

  // Keeps w over the page but under every entry of the layer.
  void placeUnderEntries(QWidget* w);

 signals:
  void entryOpened(const QString& tag);
  void entryClosing(const QString& tag);
  void entryRemoved(const QString& tag);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry;
  DialogLayer(QWidget* root, ToastLayerSettings settings);
  QString open(std::unique_ptr<Entry> entry);
  void close(Entry* entry);
  void animate(Entry* entry, qreal to, std::function<void()> done);
  void remove(Entry* entry);
  // While an entry opens or closes, a picture of it stands in its place.
  void beginTransition(Entry* entry);
  void endTransition(Entry* entry);
  void placeEntry(Entry* entry) const;
  void restack();
  Entry* findEntry(QWidget* entryWidget) const;
  friend class DialogLayerMaskWidget;

  QPointer<QWidget> root_;
  ToastLayerSettings settings_;
  std::vector<std::unique_ptr<Entry>> entries_;
  quint64 serial_ = 0;
  bool restackQueued_ = false;
};

// A rounded dark box with one localised line, as toasts show it. Sizes in
// design units; without a fixed size the box fits its text.
struct ToastTextBoxLook {
  QColor background{};
  double radius = 10;
  double paddingH = 16;
  double paddingV = 10;
  std::optional<double> width{};
  std::optional<double> height{};
};

class TextLocalize;

class ToastTextBox : public RoundedBox {
  Q_OBJECT

 public:
  ToastTextBox(const QString& text, const ToastTextBoxLook& look, QWidget* parent = nullptr);
  TextLocalize* textView() const { return text_; }

 private:
  TextLocalize* text_;
};

class QMenu;
class QWidget;

// Where an attached pop-up of natural size `natural` goes beside `anchor`
// (both in the area's coordinates, the shift already added to the anchor):
// on the asked side when it fits there, else on the other side when it fits
// there, else on the roomier side cut to the room it has (its content then
// scrolls); along the anchor centred, moved in so it stays inside the area.
[[nodiscard]] QRect attachPlacement(const QRect& area, const QRectF& anchor, QSize natural, AttachAlignment alignment);

// Opens a menu at `at` (anchor coordinates: its preferred top-left, below
// what it belongs to) where it fits inside the anchor's window: above
// `flipTop` (the anchor's top unless given) when there is no room below,
// moved in from the right and left edges.
void popupInsideWindow(QMenu* menu, QWidget* anchor, QPoint at, std::optional<int> flipTop = std::nullopt);
