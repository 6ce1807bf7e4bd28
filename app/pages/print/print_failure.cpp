/*
 * Turns a failure into one line of log text and a print server's answer to a job into a failure.
 * jobFailure picks the kind and fills in the printer, page and detail; failureLog later writes
 * only the values that are set.
 */
#include "app/pages/print/print_failure.h"

namespace print {

namespace {

// IPP status codes the queue's state is read from.
constexpr int kIppNotFound = 0x0406;
constexpr int kIppServiceUnavailable = 0x0503;
constexpr int kIppNotAcceptingJobs = 0x0506;

QString kindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::pageEmpty: return QStringLiteral("page draws nothing");
    case FailureKind::unknownDirection: return QStringLiteral("unknown output direction");
    case FailureKind::pageNotMade: return QStringLiteral("page not made");
    case FailureKind::noPages: return QStringLiteral("no page to print");
    case FailureKind::queueMissing: return QStringLiteral("no such queue");
    case FailureKind::queueNotAccepting: return QStringLiteral("queue takes no jobs");
    case FailureKind::serverUnreachable: return QStringLiteral("print server unreachable");
    case FailureKind::serverSilent: return QStringLiteral("print server silent");
    case FailureKind::jobRefused: return QStringLiteral("job refused");
    case FailureKind::fileNotWritten: return QStringLiteral("file not written");
  }
  // The switch has no default, so a compiler that checks enum switches can point out a kind
  // without a text.
  return QStringLiteral("failure %1").arg(int(kind));
}

}  // namespace

// Page 0 means no page and is left out, while a direction is written even when it is 0. A missing
// queue "A" at page 2 gives: no such queue, printer "A", page 2.
QString failureLog(const Failure& f) {
  QString line = kindName(f.kind);
  if (!f.printer.isEmpty()) line += QStringLiteral(", printer \"%1\"").arg(f.printer);
  if (f.page > 0) line += QStringLiteral(", page %1").arg(f.page);
  if (f.kind == FailureKind::unknownDirection) line += QStringLiteral(", direction %1").arg(f.value);
  if (!f.file.isEmpty()) line += QStringLiteral(", file \"%1\"").arg(f.file);
  if (!f.detail.isEmpty()) line += QStringLiteral(": ") + f.detail;
  return line;
}

// Starts as a plain refusal and changes only the kind. The timeout is tested first, so it wins
// over whatever status code the job carries.
Failure jobFailure(const platform::PrintJobFailure& job, const QString& printer, qint64 page) {
  Failure f = Failure(FailureKind::jobRefused).withPrinter(printer).atPage(page).withDetail(failureText(job.service()));
  if (job.kind == platform::PrintServiceFailure::timedOut)
    f.kind = FailureKind::serverSilent;
  else if (job.ippStatus == kIppNotFound)
    f.kind = FailureKind::queueMissing;
  else if (job.ippStatus == kIppNotAcceptingJobs)
    f.kind = FailureKind::queueNotAccepting;
  else if (job.ippStatus == kIppServiceUnavailable)
    f.kind = FailureKind::serverUnreachable;
  return f;
}

}  // namespace print
