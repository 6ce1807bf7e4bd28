#include "support/warning_guard.h"

#include <QRegularExpression>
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

// QtTest forgets its failOnWarning patterns after each test function, so a
// matching warning registers its pattern just before QtTest sees it.
void warningGuardHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg) {
    for (const QRegularExpression& pattern : warningGuardPatterns())
      if (pattern.match(message).hasMatch()) QTest::failOnWarning(pattern);
  }
  if (QtMessageHandler next = warningGuardNext()) next(type, context, message);
}
}  // namespace

void installWarningGuard() { warningGuardNext() = qInstallMessageHandler(warningGuardHandler); }
}  // namespace ztest
