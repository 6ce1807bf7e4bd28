#pragma once
// The headers every request to the cloud service starts with.
#include "app/net/net_types.h"

namespace API {
// Default headers for the given package version, in sending order.
NetHeaders defHeaders(const QString& appVersion);

// The cloud service's address from the settings; empty when none is set
// (every cloud action then fails and the program stays offline).
QString baseUrl();
}  // namespace API

// Makes the application's one client with the settings' address and the
// default headers for this package version. Later calls change nothing.
void startNetService(const QString& appVersion);
