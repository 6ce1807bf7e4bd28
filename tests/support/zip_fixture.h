#pragma once
// ZIP fixtures made by other writers than ours, and byte surgery on archives.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ztest {

// Writes `entries` (name, content) with libzip's own writer, deflated and
// WinZip AES-256 encrypted (libzip writes the AE-2 form). Names ending in "/"
// become folder entries. Returns false when libzip fails.
bool writeLibzipAesArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries,
                           const QByteArray& password);

// Sets the declared uncompressed size of the entry called `name` in its local
// and its central header. Returns false when no such entry is found.
bool patchZipDeclaredSize(QByteArray& image, const QByteArray& name, quint32 size);

// Flips one bit of the stored data of the entry called `name`, `offset`
// bytes into it (for an encrypted entry: past the salt and verifier to hit
// the ciphertext). Returns false when no such entry or byte is found.
bool flipZipEntryDataByte(QByteArray& image, const QByteArray& name, qint64 offset);

}  // namespace ztest
