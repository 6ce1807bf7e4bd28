#pragma once
// Values fixed when the program is built, the same for both brands: the
// maker's contact details, the app-store links and the installer's signer. A build may set them on
// the compiler's command line.
#include <QString>

#ifndef ZANTRO_SUPPORT_PHONE
#define ZANTRO_SUPPORT_PHONE "+1 555 0100 200"
#endif
#ifndef ZANTRO_SUPPORT_EMAIL
#define ZANTRO_SUPPORT_EMAIL "support@zantro.example"
#endif
#ifndef ZANTRO_SUPPORT_WEB
#define ZANTRO_SUPPORT_WEB "https://www.zantro.example"
#endif

inline QString supportPhone() { return QStringLiteral(ZANTRO_SUPPORT_PHONE); }
inline QString supportEmail() { return QStringLiteral(ZANTRO_SUPPORT_EMAIL); }
inline QString supportWebAddress() { return QStringLiteral(ZANTRO_SUPPORT_WEB); }

// The store product ids of the two brands and the stores' hosts.
#ifndef ZANTRO_APPSTORE_HOST
#define ZANTRO_APPSTORE_HOST "apps.apple.com"
#endif
#ifndef ZANTRO_WINSTORE_WEB_HOST
#define ZANTRO_WINSTORE_WEB_HOST "apps.microsoft.com"
#endif
#ifndef ZANTRO_APPSTORE_ID_VELLUMO
#define ZANTRO_APPSTORE_ID_VELLUMO "id1000000001"
#endif
#ifndef ZANTRO_APPSTORE_ID_ZANTRO
#define ZANTRO_APPSTORE_ID_ZANTRO "id1000000002"
#endif
#ifndef ZANTRO_WINSTORE_ID_VELLUMO
#define ZANTRO_WINSTORE_ID_VELLUMO "9VELLUMO0001"
#endif
#ifndef ZANTRO_WINSTORE_ID_ZANTRO
#define ZANTRO_WINSTORE_ID_ZANTRO "9ZANTRO00001"
#endif

// The publisher an update installer must be signed by.
#ifndef ZANTRO_INSTALLER_SIGNER
#define ZANTRO_INSTALLER_SIGNER "Zantro Technology Ltd."
#endif
inline QString installerSigner() { return QStringLiteral(ZANTRO_INSTALLER_SIGNER); }
