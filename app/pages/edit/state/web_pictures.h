#pragma once
// Pictures of the editor that arrive from a web address (a template's
// background, an image element's picture to mirror): only http and https
// are fetched; the file is named by the MD5 of the address plus an image
// extension the bytes confirm, lies in the given folder, is written only
// when the bytes decode as a picture and never replaces another file. A
// file already made for the same address is reused without a download.
#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

// The file name a web picture gets (without fetching): MD5 hex of the
// address plus the address's extension when it is a picture extension.
QString webPictureBaseName(const QString& address);
// None when the address is refused, the fetch fails or the bytes are no
// picture (each logged).
QCoro::Task<std::optional<QString>> downloadWebPicture(QString address, QString folder, int timeoutMs = 30000);
// True for an address this program would fetch.
bool isWebPictureAddress(const QString& source);
