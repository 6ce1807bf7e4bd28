/*
 * Stands in front of the current Qt message handler and turns chosen warnings into test failures.
 * A warning that names no allowed key is matched against the patterns, and the message then goes
 * on to the handler that installWarningGuard saved. That handler and the allowed keys live in
 * function-local statics, so they last for the whole process.
 */
#include "support/warning_guard.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QtGlobal>
#include <array>

namespace ztest {
namespace {
QtMessageHandler& warningGuardNext() {
  static QtMessageHandler next = nullptr;
  return next;
}

const std::array<QRegularExpression, 4>& warningGuardPatterns() {
  static const std::array<QRegularExpression, 4> patterns{
      QRegularExpression(QStringLiteral("QPainter::")),
      QRegularExpression(QStringLiteral("QWidgetEffectSourcePrivate")),
      QRegularExpression(QStringLiteral("Painter not active")),
      QRegularExpression(QStringLiteral("^missing message key: ")),
  };
  return patterns;
}

QSet<QString>& warningGuardAllowedKeys() {
  static QSet<QString> keys;
  return keys;
}

bool warningGuardAllowed(const QString& message) {
  static const QString prefix = QStringLiteral("missing message key: ");
  return message.startsWith(prefix) && warningGuardAllowedKeys().contains(message.mid(prefix.size()));
}

// QtTest forgets its failOnWarning patterns after each test function, so a
// matching warning registers its pattern just before QtTest sees it.
void warningGuardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && !warningGuardAllowed(message)) {
    // One message can match two patterns, as "QPainter::begin: Painter not active" would, and then
    // both are registered.
    for (const QRegularExpression& pattern : warningGuardPatterns())
      if (pattern.match(message).hasMatch()) QTest::failOnWarning(pattern);
  }
  if (QtMessageHandler next = warningGuardNext()) next(type, context, message);
}
}  // namespace

// The guard must not be the current handler already: it would save itself as the next one and call
// itself without end.
void installWarningGuard() { warningGuardNext() = qInstallMessageHandler(warningGuardHandler); }

void allowMissingKey(const char* key) { warningGuardAllowedKeys().insert(QString::fromUtf8(key)); }
}  // namespace ztest
