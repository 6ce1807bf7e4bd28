#pragma once
// Where the account screens' pictures are: shared icons, and the brand's
// own logo and sign-in picture.
#include "app/core/env.h"
#include "platform/pictures/picture_file.h"

#include <QPixmap>
#include <QString>

inline QString accountAssetPath(const QString& name) { return QStringLiteral(":/assets/icons/") + name; }
inline QString brandAssetPath(const QString& name) {
  return (kIsVellumo ? QStringLiteral(":/assets/images/") : QStringLiteral(":/assets/zantro/images/")) + name;
}

// A picture fitted into a square of `side` screen pixels, shown at its pixel
// size. The toolkit's reader marks a file named "@2x" or "@3x" as drawn for
// two or three screen pixels per point, so the fitted copy showed at a half
// or a third of its size (the e-mail and key icons as dots).
inline QPixmap accountPicture(const QString& path, int side) {
  QImage fitted = platform::readPictureFile(path).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  fitted.setDevicePixelRatio(1);
  return QPixmap::fromImage(fitted);
}
