/*
 * Carries out the commands that act on several elements of one list: lock, copy, mirror and
 * re-anchoring to a changed label. They read an element's location or content, make a changed copy
 * and hand that back to the element or the list. Mirroring is the long one: a coroutine that
 * fetches each picture with downImage(), has updateMirror() write the flipped file on a worker,
 * checks after each wait that the list still lives, and records one step at the end. A changed
 * label moves either the elements or the places stored in the undo history.
 */
#include "app/pages/edit/state/element_commands.h"

#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/core/work_pool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_record.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/web_pictures.h"

#include <qcoro/qcorofuture.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace EditAllRibbonCommands {

namespace {
// Qt's PNG writer takes 0..100 and maps it onto zlib's 0..9 levels; this
// is the value that gives level 6.
constexpr int kMirrorPngCompression = 66;
}  // namespace

void lockRibbon(EditAllRibbon& list, const QList<qint64>& tags) {
  const EditTransaction step(list, {.evenUnchanged = true});
  const RibbonList views = list.getAllRibbonElements(tags);
  // One locked element decides for all chosen: with one locked and two open, the new state is
  // unlocked, and only the first element is written.
  const bool anyLocked =
      std::any_of(views.begin(), views.end(), [](const auto& v) { return v->location().state().isLock; });
  for (const auto& v : views) {
    RibbonLocationViewModel& loc = v->location();
    if (loc.state().isLock != !anyLocked) loc.setState(loc.state().copyWith({.isLock = !anyLocked}));
  }
}

void copyRibbon(EditAllRibbon& list, const QList<qint64>& tags) {
  QList<EditRibbonBaseModel> wrappers;
  // Tags without an element are passed over; the copies keep the order of the tags.
  for (qint64 tag : tags)
    if (RibbonElementPtr v = list.getTapRibbon(tag)) wrappers.push_back(v->getRibbonModel());
  list.addNewRibbon(wrappers, {.isCopy = true});
}

bool hasPngSignature(const QByteArray& bytes) {
  // The size test comes first, so the indexing stays in range. Where char is signed, 0x89 would
  // read as -119 and never match without the cast.
  return bytes.size() >= 8 && quint8(bytes[0]) == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
}

std::optional<QString> updateMirror(const QMap<QString, QString>& message, qint64 nowSeconds) {
  const QString path = message.value(QStringLiteral("imageSrc"));
  const QString savePath = message.value(QStringLiteral("savePath"));
  if (path.isEmpty() || savePath.isEmpty()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  QImage image = QImage::fromData(bytes);
  if (image.isNull()) return std::nullopt;
  // The bytes and not the suffix choose the format written: PNG stays PNG, whatever else could be
  // read becomes JPEG. The new file keeps the old suffix.
  const bool isPng = hasPngSignature(bytes);
  const QFileInfo info(path);
  const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  const QString seed = info.completeBaseName() + QString::number(nowSeconds);
  // Two pictures of one name mirrored within a second would share the
  // digest: the next free one is taken instead of writing over the first.
  QDir dir(savePath);
  if (!dir.mkpath(QStringLiteral("."))) return std::nullopt;
  QString target;
  // For photo.png at second 100 the first text is photo100 and the file name its MD5 digest plus
  // .png. If that file exists, photo100-1 is hashed next, then photo100-2.
  for (int n = 0;; ++n) {
    const QString text = n == 0 ? seed : seed + QLatin1Char('-') + QString::number(n);
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
    target = dir.filePath(digest + ext);
    if (!QFileInfo::exists(target)) break;
  }
  image = image.mirrored(true, false);
  // The data goes to a temporary file that takes the target's name only at commit(), so a failed
  // write leaves no half picture there.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return std::nullopt;
  QImageWriter writer(&out, isPng ? "png" : "jpeg");
  if (isPng) {
    writer.setCompression(kMirrorPngCompression);
  } else {
    // JPEG has no alpha: flatten onto white first.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    p.end();
    image = flat;
    writer.setQuality(100);
  }
  if (!writer.write(image) || !out.commit()) return std::nullopt;
  return target;
}

// The parameters are taken by value so that the coroutine holds its own copies while the download
// is awaited. The prefix test covers https as well.
QCoro::Task<std::optional<QString>> downImage(QString source, QString folder) {
  if (!source.startsWith(QLatin1String("http"))) co_return source;
  co_return co_await downloadWebPicture(source, folder);
}

QCoro::Task<void> mirrorRibbon(EditAllRibbon& list, QList<qint64> tags, std::optional<QString> cacheFolder) {
  // The list may be destroyed during a wait. The pointer then turns null, so the code below works
  // through it and no longer through the reference.
  const QPointer<EditAllRibbon> self(&list);
  const QString cache = cacheFolder.value_or(fileTool().cacheDirectoryPath());
  for (qint64 tag : tags) {
    if (!self) co_return;
    RibbonElementPtr v = self->getTapRibbon(tag);
    if (!v || v->isInert()) continue;
    // The shared pointer keeps this content readable over the waits, even if the element is given
    // another one meanwhile.
    const RibbonContentPtr content = v->content();
    switch (content->mirrorWay()) {
      case RibbonMirrorWay::flag: v->updateContent(content->withMirrorToggled()); break;
      case RibbonMirrorWay::picture: {
        const std::optional<QString> local = co_await downImage(content->pictureSource(), cache);
        if (!self) co_return;
        if (!local) {
          llog().e(QStringLiteral("mirror: the picture could not be fetched"));
          // This leaves only the switch: the next tag is still worked on.
          break;
        }
        const QMap<QString, QString> message{{QStringLiteral("imageSrc"), *local}, {QStringLiteral("savePath"), cache}};
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Reading, flipping and encoding are left to the worker, which gets copies of both
        // arguments and touches no element.
        const std::optional<QString> result = co_await QtConcurrent::run(workPool(), &updateMirror, message, now);
        if (!self) co_return;
        if (!result) {
          llog().e(QStringLiteral("mirror: the picture could not be read or written"));
          break;
        }
        // The element may have changed while the worker ran.
        if (RibbonElementPtr still = self->getTapRibbon(tag))
          still->updateContent(still->content()->withPictureSource(*result));
        break;
      }
      case RibbonMirrorWay::none: break;
    }
  }
  // The pictures came over several turns of the loop; the step ends here.
  if (self) finishEdit(self.data());
}

void updateRibbonLocation(EditAllRibbon& list, const QRectF& newLabelRect) {
  for (const auto& v : list.state()) {
    if (v->isInert()) continue;
    RibbonLocationViewModel& loc = v->location();
    // Read against the old label frame, so this must come before setLabelFrame(). Places are
    // stored in millimetres at 8 dots each: 10 mm from the corner is 80 dots, which puts an
    // unturned element at 280 when the new corner is at 200.
    const EditRibbonLocationModel stored = loc.originalLocationModel(v->labelFrame());
    const EditRibbonLocationModel dots =
        stored.copyWith({.x = stored.x * 8, .y = stored.y * 8, .height = stored.height * 8, .width = stored.width * 8});
    v->setLabelFrame(newLabelRect);
    const EditRibbonLocationModel placed = dots.updateWithLabelFrameAndRotate(newLabelRect);
    loc.updateRect(placed.getRect());
    loc.updateRotation(placed.rotation, false);
  }
}

namespace {
// The wrapper with its stored place moved by (dx, dy) millimetres; one that
// cannot be read stays as it is.
EditRibbonBaseModel shiftedWrapper(const EditRibbonBaseModel& w, double dx, double dy) {
  // A snapshot that throws while it is read or written is returned unchanged and does not stop the
  // rest of the history from being moved.
  try {
    const std::optional<RibbonModel> model = getRibbonModel(w);
    const RibbonContentPtr content = ElementEditKinds::instance().decodeOrInert(w);
    if (!model || !content) return w;
    const EditRibbonLocationModel mm = ribbonTransformTool().loadLocationDataFrom(model, w.position, w.tag);
    return w.copyWith({.data = content->toJson(mm.copyWith({.x = mm.x + dx, .y = mm.y + dy}))});
  } catch (const std::exception&) {
    return w;
  }
}
}  // namespace

void updateLabelFrame(EditAllRibbon& list, const QRectF& oldLabelRect, const QRectF& newLabelRect) {
  for (const auto& v : list.state()) v->setLabelFrame(newLabelRect);
  // Snapshots hold places relative to the label they were taken against.
  const QPointF d = (oldLabelRect.topLeft() - newLabelRect.topLeft()) / 8;
  // The same corner means the same stored places, even if the label's size changed.
  if (d.isNull()) return;
  list.recordProvider().rebaseNodes([d](const EditRibbonBaseModel& w) { return shiftedWrapper(w, d.x(), d.y()); });
}

}  // namespace EditAllRibbonCommands
