#pragma once
// Build flags, the environment record and what the HTTP client tells the
// cloud service about the operating system.
#include <QString>

#ifndef ZANTRO_BRAND_VELLUMO
#define ZANTRO_BRAND_VELLUMO 0
#endif
#ifndef ZANTRO_RELEASE
#define ZANTRO_RELEASE 0
#endif

struct EnvConfig {
  QString name;
  QString baseUrl;  // empty: no cloud service configured, the program runs offline
  bool isRelease = false;
};

class Env {
 public:
  static constexpr bool isVellumo = ZANTRO_BRAND_VELLUMO != 0;
  static constexpr bool isAppStore = false;
  static constexpr bool isWinStore = false;
  static bool isRelease();

  // A fresh record on every call; each call prints the environment line.
  static EnvConfig getEnvConfig();

  // The first run of digits and dots in the text, or "未找到版本号".
  static QString extractVersion(const QString& text);
};

inline constexpr bool kIsVellumo = Env::isVellumo;
inline bool isRelease() { return Env::isRelease(); }

// The operating system as the toolkit names it ("linux" here).
QString systemName();
// The first version number of the operating system's product text.
QString systemVersion();
