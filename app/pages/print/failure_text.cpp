#include "app/pages/print/failure_text.h"

namespace print {

FailureText failureText(const Failure& f) {
  // The catalog has no texts of its own for print failures: each kind
  // takes the existing text that says what the user can do.
  switch (f.kind) {
    case FailureKind::pageEmpty:
    case FailureKind::noPages: return {QStringLiteral("tips_nullContent"), {}};
    case FailureKind::unknownDirection:
      return {QStringLiteral("editor_templateCableRotation"), QString::number(f.value)};
    case FailureKind::pageNotMade: return {QStringLiteral("printFailedRetry"), {}};
    case FailureKind::queueMissing: return {QStringLiteral("plsSelectDevice"), f.printer};
    case FailureKind::queueNotAccepting:
    case FailureKind::jobRefused: return {QStringLiteral("printFailedRetry"), f.printer};
    case FailureKind::serverUnreachable:
    case FailureKind::serverSilent: return {QStringLiteral("NetworkCode6"), {}};
    case FailureKind::fileNotWritten: return {QStringLiteral("tips_changeFailed"), f.file};
  }
  return {QStringLiteral("printFailedRetry"), {}};
}

}  // namespace print
