#pragma once
// Why a print run, a page of it, the queue list or a label export did not
// come about: a kind and the values it names, never a sentence. The views
// turn a failure into a catalog text (print_panel.h: failureText); the log
// gets `failureLog`.
#include "platform/failure/result.h"
#include "platform/printing/cups_printing.h"

#include <QString>
#include <optional>
#include <utility>

namespace print {

enum class FailureKind {
  pageEmpty,          // `page` draws nothing
  unknownDirection,   // `value`: the template's output direction code, not one a printer has
  pageNotMade,        // `page`: its picture or its PDF was not made (`detail`)
  noPages,            // the run's plan holds no page
  queueMissing,       // the server has no queue named `printer`
  queueNotAccepting,  // the queue `printer` takes no jobs now
  serverUnreachable,  // the print server cannot be reached
  serverSilent,       // the print server gave no answer within the time limit
  jobRefused,         // the server refused `page` for `printer` for another reason
  fileNotWritten,     // `file` could not be written
};

struct Failure {
  explicit Failure(FailureKind k) : kind(k) {}
  FailureKind kind;
  QString printer;
  qint64 page = 0;
  qint64 value = 0;
  QString file;
  QString detail;  // the platform's own words, when it has any

  [[nodiscard]] Failure withPrinter(QString name) const { return with(&Failure::printer, std::move(name)); }
  [[nodiscard]] Failure atPage(qint64 number) const { return with(&Failure::page, number); }
  [[nodiscard]] Failure withValue(qint64 code) const { return with(&Failure::value, code); }
  [[nodiscard]] Failure withFile(QString path) const { return with(&Failure::file, std::move(path)); }
  [[nodiscard]] Failure withDetail(QString words) const { return with(&Failure::detail, std::move(words)); }
  bool operator==(const Failure&) const = default;

 private:
  template <class V>
  Failure with(V Failure::*field, V v) const {
    Failure f = *this;
    f.*field = std::move(v);
    return f;
  }
};

// One line for the log (developers' English, never shown).
QString failureLog(const Failure& failure);

// A value or the failure that kept it from being made.
template <class T>
using Made = platform::Outcome<T, Failure>;

// A failure from the print server's answer to a job: the queue's state
// where its status code tells it, else a plain refusal; the service's
// text as the detail.
Failure jobFailure(const platform::PrintJobFailure& job, const QString& printer, qint64 page);

}  // namespace print
