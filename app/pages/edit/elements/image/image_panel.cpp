/*
 * Builds the side panel for an image element: the scaling switch and the buttons that replace,
 * restore and crop the picture. Replace and crop are coroutines that wait for a file or a
 * download, store a copy in the template's folder and only then change the element's size and
 * source inside one EditTransaction. Restore works at once and changes only the size. The handlers
 * share one ImagePanelState and watch the view model through a QPointer; as the view model is a
 * child of the panel, a null pointer means the panel is gone.
 */
#include "app/pages/edit/elements/image/image_panel.h"

#include "app/controls/network_image.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/file_tool_ex.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/chrome/panel_controls.h"
#include "app/pages/edit/elements/image/crop_image_dialog.h"
#include "app/pages/edit/elements/image/image_kinds.h"
#include "app/pages/edit/elements/image/image_view_models.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/edit/state/web_pictures.h"
#include "app/render/image_overlay_tool.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace {

// Two text choices on a grey track; the chosen one on a white thumb.
class ImageScaleSwitch : public QWidget {
 public:
  ImageScaleSwitch(bool value, std::function<void(bool)> onChanged) : value_(value), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("image:scaling"));
    setFixedHeight(int(uiRatio(38)));
    setCursor(Qt::PointingHandCursor);
  }
  bool value() const { return value_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEE, 0xEF, 0xF2));
    p.drawRoundedRect(r, uiRatio(6), uiRatio(6));
    const double pad = uiRatio(3);
    // The thumb fills one half less the padding: on a track 200 wide with a pad of 3 it is 94 wide
    // and starts at 3 or, for free scaling, at 103.
    const QRectF half(r.x() + pad + (value_ ? r.width() / 2 : 0), r.y() + pad, r.width() / 2 - 2 * pad,
                      r.height() - 2 * pad);
    p.setBrush(Qt::white);
    p.drawRoundedRect(half, uiRatio(5), uiRatio(5));
    QFont f = font();
    f.setPixelSize(int(uiRatio(13)));
    p.setFont(f);
    // The order matters: the index is compared with the flag as a number, so proportional scaling
    // is 0 (false) and free scaling 1 (true).
    const QString keys[2] = {QStringLiteral("editor_ProportionalScaling"), QStringLiteral("editor_FreeScaling")};
    for (int i = 0; i < 2; ++i) {
      p.setPen(i == int(value_) ? kThemeColor : QColor(0x55, 0x55, 0x55));
      p.drawText(QRectF(r.x() + i * r.width() / 2, r.y(), r.width() / 2, r.height()), Qt::AlignCenter,
                 controlsMessage(keys[i]));
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool next = e->position().x() >= width() / 2.0;
    // A tap on the half already chosen ends here, so the handler runs for real changes only and no
    // empty edit step is recorded.
    if (next == value_) return;
    value_ = next;
    update();
    if (onChanged_) onChanged_(next);
  }

 private:
  bool value_;
  std::function<void(bool)> onChanged_;
};

TextLocalize* imagePanelText(const QString& key, double size) {
  auto* t = new TextLocalize(key, {.fontSize = size});
  t->setObjectName(QStringLiteral("heading:") + key);
  return t;
}

// Width kept, height after the picture's proportion.
QSizeF imageKeepWidth(const QSizeF& current, const QSizeF& pixels) {
  return {current.width(), current.width() / (pixels.width() / pixels.height())};
}

// Held by shared pointer, so a coroutine still waiting keeps it alive after the panel and its
// buttons are gone.
struct ImagePanelState {
  bool busy = false;
  QSizeF builtSize;  // the element's size (dots) when the panel was built
};

// Replaces the picture with a file the user chooses. The arguments are taken by value, since the
// coroutine goes on after the click handler has returned.
QCoro::Task<void> imagePanelReplace(RibbonPanelContext c, std::shared_ptr<ImagePanelState> state,
                                    QPointer<EditImageRibbonViewModel> vm) {
  // Only one file choice may be open per panel; a second tap during the wait does nothing.
  if (state->busy) co_return;
  state->busy = true;
  ImageToolData picked;
  try {
    const PictureResult<ImageToolData> chosen = co_await ImageTool::openImageGetData();
    if (chosen)
      picked = *chosen;
    else
      llog().e(QStringLiteral("replace picture: %1").arg(failureText(chosen.failure())));
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("replace picture: %1").arg(QString::fromUtf8(e.what())));
    picked = ImageToolData();
  }
  // Released before the checks below, so that a cancelled choice leaves the button usable.
  state->busy = false;
  if (picked.isCancelled || !vm) co_return;
  showLoadingLocalize();
  QString stored;
  try {
    const PictureResult<ImageToolData> compressed = ImageTool::compressImage(picked);
    if (!compressed) llog().e(QStringLiteral("replace picture: %1").arg(failureText(compressed.failure())));
    const ImageToolData data = compressed.value_or(ImageToolData());
    if (data.bytes && data.width > 0 && data.height > 0 && c.templateViewModel) {
      const TemplateSaveResult<QString> folder = c.templateViewModel->getDirPath();
      // The copy is stored before the element is touched, and an empty name stands for any failure
      // on the way: the element then stays as it was and the toast below appears.
      if (folder)
        stored = ImageTool::storePictureCopy(*folder, *data.bytes);
      else
        llog().e(QStringLiteral("replace picture: %1").arg(failureText(folder.failure())));
    }
    if (!stored.isEmpty()) {
      // The new height and the new source are set while this transaction is open, so they belong
      // to one edit step.
      const EditTransaction step(c.allRibbon);
      RibbonLocationViewModel& location = c.ribbon->location();
      location.updateSize(imageKeepWidth(location.state().getRect().size(), QSizeF(data.width, data.height)));
      vm->updateImgSrc(stored);
    }
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("replace picture: %1").arg(QString::fromUtf8(e.what())));
  }
  if (stored.isEmpty()) showToastLocalize(QStringLiteral("TheOperationFailed,pleaseTryAgain"));
  // Exceptions are caught above, so each path that showed the loading notice comes through here
  // and takes it down again.
  dismissDialog(QString::fromLatin1(kLoadingTag));
}

// Gives the element back the proportions of its picture, keeping its width unless the result would
// be too small.
void imagePanelRestore(const RibbonPanelContext& c, EditImageRibbonViewModel* vm) {
  const QString src = vm->getLastState().imageSrc;
  QString file = src;
  if (src.startsWith(QLatin1String("http"))) {
    // Only what the network cache holds already: nothing is fetched here.
    file = QDir(fileTool().cacheDirectoryPath()).filePath(webPictureBaseName(src));
    if (!QFileInfo::exists(file)) return;
  }
  // A picture that cannot be read leaves the size as it is.
  const PictureResult<QSizeF> measured = ImageTool::getImageSize(file);
  if (!measured) return;
  const QSizeF pixels = *measured;
  // Written as a negated test so that a NaN size is turned away along with zero and negative ones.
  if (!(pixels.width() > 0 && pixels.height() > 0)) return;
  RibbonLocationViewModel& location = c.ribbon->location();
  QSizeF size = imageKeepWidth(location.state().getRect().size(), pixels);
  const double minimum = uiRatio(32);
  if (size.width() < minimum || size.height() < minimum)
    size *= std::max(minimum / size.width(), minimum / size.height());
  editStep(c.allRibbon, [&] { location.updateSize(size); });
}

// Fetches the picture as a local file and opens the crop dialog on it; the element changes only
// later, in onFinished.
QCoro::Task<void> imagePanelCrop(RibbonPanelContext c, std::shared_ptr<ImagePanelState> state,
                                 QPointer<EditImageRibbonViewModel> vm) {
  if (!vm) co_return;
  showLoadingLocalize();
  const std::optional<QString> local = co_await downImage(vm->getLastState().imageSrc);
  dismissDialog(QString::fromLatin1(kLoadingTag));
  // The panel can go away during the download. That case ends silently, while a failed download is
  // reported.
  if (!local || !vm) {
    if (!local) showToastLocalize(QStringLiteral("TheOperationFailed,pleaseTryAgain"));
    co_return;
  }
  CropImageArgs args;
  args.path = *local;
  if (c.templateViewModel) args.effectiveSize = c.templateViewModel->getEffectivePrintingRect().size();
  args.onOriginal = [](const QString&) {};
  const QSizeF built = state->builtSize;
  // Runs after this coroutine has ended, so it captures copies and checks the view model again.
  args.onFinished = [c, vm, built](const QString& cropPath, double r) {
    closeCropImageDialog();
    if (!vm || !c.templateViewModel) return;
    QFile file(cropPath);
    if (!file.open(QIODevice::ReadOnly)) return;
    const TemplateSaveResult<QString> folder = c.templateViewModel->getDirPath();
    if (!folder) llog().e(QStringLiteral("crop picture: %1").arg(failureText(folder.failure())));
    const QString stored = folder ? ImageTool::storePictureCopy(*folder, file.readAll()) : QString();
    if (stored.isEmpty()) return showToastLocalize(QStringLiteral("TheOperationFailed,pleaseTryAgain"));
    const EditTransaction step(c.allRibbon);
    RibbonLocationViewModel& location = c.ribbon->location();
    // The crop is fitted into the size the element had when the panel was built, so repeated crops
    // do not shrink it step by step. From 300 x 200, a ratio r of 2 gives 300 x 150 and one of 0.5
    // gives 100 x 200.
    location.updateSize(r >= 1 ? QSizeF(built.width(), built.width() / r) : QSizeF(built.height() * r, built.height()));
    vm->updateImgSrc(stored);
  };
  cropImageDialog(std::move(args));
}

}  // namespace

QWidget* editImageToolWidget(const RibbonPanelContext& c) {
  // Without an element, or with one of another kind, the caller still gets a widget, only an empty
  // one, so it need not handle null.
  if (!c.ribbon || !imageModelOf(*c.ribbon->content())) {
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyImagePanel"));
    return empty;
  }
  auto* panel = new QWidget;
  auto* vm = new EditImageRibbonViewModel(c.ribbon, panel);
  auto state = std::make_shared<ImagePanelState>();
  // Taken once, now: crops are measured against this size and not against what later edits make of
  // it.
  state->builtSize = c.ribbon->location().state().getRect().size();
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(int(uiRatio(12)));
  col->addWidget(imagePanelText(QStringLiteral("eidtor_ribbonImage"), 17));
  col->addWidget(imagePanelText(QStringLiteral("editor_scalingMode"), 14));
  col->addWidget(new ImageScaleSwitch(c.ribbon->location().state().isFreeDrag, [c](bool free) {
    // The flag is not part of the stored element, so the step is asked for.
    editStep(c.allRibbon, [&] { c.ribbon->location().updateFreeDrag(free); }, {.evenUnchanged = true});
  }));
  col->addWidget(imagePanelText(QStringLiteral("eidtor_ribbonImage"), 14));
  const QPointer<EditImageRibbonViewModel> alive(vm);
  CaptionButton* change =
      toolBtn([c, state, alive] { imagePanelReplace(c, state, alive); }, QStringLiteral("editor_changeImage"));
  change->setObjectName(QStringLiteral("image:change"));
  col->addWidget(change);
  CaptionButton* restore = toolBtn(
      [c, alive] {
        if (alive) imagePanelRestore(c, alive);
      },
      QStringLiteral("editor_resetScale"));
  restore->setObjectName(QStringLiteral("image:restore"));
  col->addWidget(restore);
  CaptionButton* cropButton = toolBtn([c, state, alive] { imagePanelCrop(c, state, alive); }, QStringLiteral("crop"));
  cropButton->setObjectName(QStringLiteral("image:crop"));
  col->addWidget(cropButton);
  col->addStretch(1);
  // The explicit minimum and the ignored width hint keep long captions from forcing the panel
  // wider than the space it is given.
  panel->setMinimumWidth(1);
  panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return toolWidget(panel, c.ribbon->ribbonUUID());
}
