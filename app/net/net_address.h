#pragma once
// Which outside addresses the client may talk to, and how a name that came
// from outside becomes a file name.
#include <QString>
#include <QUrl>

// https with a host; plain http only to a loopback host while the loopback
// setting is on (local doubles).
bool netAddressAllowed(const QUrl& url);
bool netIsLoopbackHost(const QString& host);
// Why the configured cloud address cannot be used, in plain words for the
// start-up message; empty when it can (an empty address means no cloud).
QString netBaseUrlRefusal(const QString& baseUrl);

// One safe file-name component: separators, control characters and a
// leading dot replaced, never empty, "." or "..", at most 200 bytes.
QString netSafeFileName(const QString& name, const QString& fallback = QStringLiteral("download"));
// folder + "/" + the safe form of name; the result never leaves the folder.
QString netPathInFolder(const QString& folder, const QString& name);
