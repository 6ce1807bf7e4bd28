#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace platform {

// The program's own pictures are PNG files: its compiled-in resources and the
// previews it writes. Left to detect a file's format, the toolkit's reader
// first loads every installed image format plugin (a dozen libraries with
// their codecs) to ask each whether it can read the file, although it decodes
// PNG itself. These readers name the format for a file named .png; any other
// file, or one named .png that holds something else, is read by detecting
// its format, as the toolkit's own loaders do.
QImage readPictureFile(const QString& path);

// The same as a pixmap, kept in the toolkit's pixmap cache (on the UI thread)
// as a pixmap loaded from the file would be: a picture drawn at every paint
// is decoded once.
QPixmap readPictureFilePixmap(const QString& path);

}  // namespace platform
