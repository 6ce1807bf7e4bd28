#pragma once
// The cloud service's address and the headers every request starts with.
#include "app/net/net_types.h"

namespace API {
// Default headers for the given package version, in sending order.
NetHeaders defHeaders(const QString& appVersion);

// The operating system's name as the toolkit reports it, lower case ("linux").
QString systemName();
// The first run of digits and dots in the system's version text.
QString systemVersion();
// The rule behind systemVersion, on any text.
QString versionNumberIn(const QString& text);
}  // namespace API
