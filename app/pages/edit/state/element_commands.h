#pragma once
// Commands of one document's element list that act on chosen elements as a
// whole: lock toggle, duplicate, mirror, re-anchoring after the label
// changed; and the mirror job that runs on a background worker.
#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <optional>

class EditAllRibbon;

namespace EditAllRibbonCommands {

// Unlocks all when any is locked, else locks all; no tags: every element.
void lockRibbon(EditAllRibbon& list, const QList<qint64>& tags);
// Copies 30 dots right of and below, selected 100 ms later with one step.
void copyRibbon(EditAllRibbon& list, const QList<qint64>& tags);
// Images get a flipped copy of their picture (one at a time, on a worker),
// material and frame elements their mirror flag negated; one undo step at
// the end. A picture that cannot be fetched, read or written stays as it
// was. cacheFolder: where pictures go (default: the cache folder).
QCoro::Task<void> mirrorRibbon(EditAllRibbon& list, QList<qint64> tags,
                               std::optional<QString> cacheFolder = std::nullopt);
// Every element keeps its offset from the label's corner and its unturned
// size against the new label rectangle; no undo step.
void updateRibbonLocation(EditAllRibbon& list, const QRectF& newLabelRect);
// After the template was turned: elements keep their board place, stored
// geometry is placed against the turned label from now on, and the undo
// history is moved with it, so undo and redo do not move elements either.
void updateLabelFrame(EditAllRibbon& list, const QRectF& oldLabelRect, const QRectF& newLabelRect);

// The mirror job: {"imageSrc": a local picture, "savePath": a folder}; the
// new file's path, or none. Never replaces a file.
std::optional<QString> updateMirror(const QMap<QString, QString>& message, qint64 nowSeconds);
bool hasPngSignature(const QByteArray& bytes);
// A web address is fetched into the folder once (see web_pictures.h); any
// other source is returned unchanged. None when the fetch failed.
QCoro::Task<std::optional<QString>> downImage(QString source, QString folder);

}  // namespace EditAllRibbonCommands
