#pragma once
// The headers every request to the cloud service starts with.
#include "app/net/net_types.h"

namespace API {
// Default headers for the given package version, in sending order.
NetHeaders defHeaders(const QString& appVersion);
}  // namespace API
