#pragma once
// Toasts of the cloud client. The dialog layer installs its toast at start-up;
// until then a toast is a console line. The text is a message key or a plain
// text; the handler localises keys.
#include <QString>
#include <functional>

using NetToastHandler = std::function<void(const QString& textOrKey)>;

void setNetToastHandler(NetToastHandler handler);
void netShowToast(const QString& textOrKey);
