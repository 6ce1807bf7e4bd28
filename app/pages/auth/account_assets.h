#pragma once
// Where the account screens' pictures are: shared icons, and the brand's
// own logo and sign-in picture.
#include "app/core/env.h"

#include <QString>

inline QString accountAssetPath(const QString& name) { return QStringLiteral(":/assets/icons/") + name; }
inline QString brandAssetPath(const QString& name) {
  return (kIsVellumo ? QStringLiteral(":/assets/images/") : QStringLiteral(":/assets/zantro/images/")) + name;
}
