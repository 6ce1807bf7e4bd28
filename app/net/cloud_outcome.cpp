/*
 * Turns failure kinds into names and log texts, and folds the client's finer failure kinds into
 * the ones callers see. The switches have no default label, so compilers can point out a kind that
 * was added without a case; the return after each one covers what is left.
 */
#include "app/net/cloud_outcome.h"

#include "app/net/net_types.h"

QString cloudFailureKindName(CloudFailureKind kind) {
  switch (kind) {
    case CloudFailureKind::unreachable: return QStringLiteral("unreachable");
    case CloudFailureKind::timedOut: return QStringLiteral("timedOut");
    case CloudFailureKind::refused: return QStringLiteral("refused");
    case CloudFailureKind::badReply: return QStringLiteral("badReply");
    case CloudFailureKind::cancelled: return QStringLiteral("cancelled");
    case CloudFailureKind::notSent: return QStringLiteral("notSent");
  }
  return QStringLiteral("unknown");
}

CloudFailureKind cloudFailureKindOf(NetFailureKind kind) {
  switch (kind) {
    case NetFailureKind::connectionTimeout:
    case NetFailureKind::sendTimeout:
    case NetFailureKind::receiveTimeout: return CloudFailureKind::timedOut;
    case NetFailureKind::badResponse: return CloudFailureKind::badReply;
    case NetFailureKind::cancel: return CloudFailureKind::cancelled;
    // These two leave the switch for the shared return below, so an unknown failure is reported as
    // unreachable.
    case NetFailureKind::connectionError:
    case NetFailureKind::unknown: break;
  }
  return CloudFailureKind::unreachable;
}

QString failureText(const CloudFailure& failure) {
  QString text = QStringLiteral("cloud call ") + cloudFailureKindName(failure.kind);
  // Zero means absent, so such parts are left out: kind refused, status 200, code 500 and message
  // "x" give "cloud call refused (status 200) (code 500): x".
  if (failure.status != 0) text += QStringLiteral(" (status ") + QString::number(failure.status) + QLatin1Char(')');
  if (failure.code != 0) text += QStringLiteral(" (code ") + QString::number(failure.code) + QLatin1Char(')');
  if (!failure.message.isEmpty()) text += QStringLiteral(": ") + failure.message;
  return text;
}

QString failureText(const platform::Failure<CloudFileFailure>& failure) {
  switch (failure.kind) {
    case CloudFileFailure::addressRefused: return QStringLiteral("the file's address is refused");
    // This kind and notCopied read argument 0, so whoever creates such a failure must supply its
    // text; addressRefused needs none.
    case CloudFileFailure::notFetched: return QStringLiteral("the download failed: ") + failure.arg(0);
    case CloudFileFailure::notCopied: return QStringLiteral("the download could not be kept: ") + failure.arg(0);
  }
  return QStringLiteral("the file could not be fetched");
}
