#pragma once
// A small layer over libcups: the system's print queues, their saved
// options, one PDF document per job, and the state of a job. Every call
// blocks on the print server; callers off the UI thread run them on a
// worker. Each call opens a connection of its own, so a server that stops
// answering ends the call after its time limit and a cancel ends it at
// once. The server is the one libcups finds for the calling thread
// (CUPS_SERVER, client.conf, the local default).
#include "platform/failure/result.h"

#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

namespace platform {

inline constexpr int kDefaultServerTimeoutMs = 15000;

// How long a call may wait on the print server: each time it waits for
// the server, at most `timeoutMs` of silence; a raised `cancel` ends the
// wait at once.
struct ServerLimits {
  int timeoutMs = kDefaultServerTimeoutMs;
  const std::atomic_bool* cancel = nullptr;
};

// A print queue as the printer list hands it on.
struct PrinterEntry {
  QString url;  // device URI, empty for the placeholder
  QString name;
  QString model;
  QString location;
  QString comment;
  bool isDefault = false;
  bool isAvailable = true;
  bool operator==(const PrinterEntry&) const = default;
};

// Why a call to the print server failed; the arguments each kind takes.
enum class PrintServiceFailure {
  canceled,          // the caller's cancel ended the wait
  timedOut,          // the limit in seconds
  unreachable,       // libcups's reason
  unreadableAnswer,  // a transport fault without a system error
  connectionBroken,  // the system's reason
  refused,           // the server's own text
  noSuchQueue,       // the queue's name, then the server's text when it gave one
  folderNotMade,     // the folder for the user's saved options
};
template <class T>
using PrintServiceResult = Result<T, PrintServiceFailure>;
// In English, as the print panel shows it until it has a text of its own.
QString failureText(const Failure<PrintServiceFailure>& failure);

// A job the server took.
struct SubmittedJob {
  int jobId = 0;
};

// Why a job was not taken: the service's failure (canceled: the caller's
// cancel ended it, no job left behind; timedOut: the server said nothing
// for the time limit) with the server's facts beside it.
struct PrintJobFailure {
  PrintServiceFailure kind{};
  QStringList args;   // as the kind's text takes them
  int ippStatus = 0;  // the server's status code, 0 when it gave none
  int jobId = 0;      // the job the server had made and then ended, else 0
  // The server holds as many active jobs as it allows ("Too many active
  // jobs."): not a failure of the job, a signal to wait and send it again.
  bool serverBusy = false;
  [[nodiscard]] Failure<PrintServiceFailure> service() const { return {kind, args}; }
  bool operator==(const PrintJobFailure&) const = default;
};
using PrintJobResult = Outcome<SubmittedJob, PrintJobFailure>;

enum class PrintJobState { pending, held, processing, stopped, canceled, aborted, completed, unknown };
QString printJobStateName(PrintJobState state);

// One choice of the queue's settings dialog: an option, the values the
// queue supports and the one in force.
struct PrinterOptionChoice {
  QString name;        // IPP attribute name, also the lpoptions key
  QStringList values;  // in the server's order
  QString current;     // the saved option, else the queue's default, else ""
  bool operator==(const PrinterOptionChoice&) const = default;
};

class CupsPrinting {
 public:
  // The queues in the server's order, or why the server cannot be asked (a
  // server without queues gives an empty list).
  static PrintServiceResult<QList<PrinterEntry>> listPrinters(const ServerLimits& limits = {});

  // The options saved for the queue (lpoptions of the user, then of the
  // system), without the queue's own read-only attributes.
  static QMap<QString, QString> savedOptions(const QString& printer, const ServerLimits& limits = {});

  // Sends `pdf` as one job named `title` with one copy. The queue's saved
  // options apply; the page size of `pageMm` is added only when they name
  // no media of their own. A job the server took only in part (a cancel,
  // a time limit) is cancelled on the server.
  static PrintJobResult submitPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                                  const QSizeF& pageMm, const ServerLimits& limits = {});

  // The job's state on the server; unknown when the server has no such job
  // (a finished job whose history is not kept).
  static PrintJobState jobState(const QString& printer, int jobId, const ServerLimits& limits = {});

  // The options the settings dialog offers for the queue: those of
  // `kDialogOptions` for which the server lists supported values.
  static PrintServiceResult<QList<PrinterOptionChoice>> optionChoices(const QString& printer,
                                                                      const ServerLimits& limits = {});
  // Stores `options` as the queue's saved defaults for the user (other
  // saved options of the queue stay). The user's folder for them is made
  // first. A failure when nothing could be written.
  static PrintServiceResult<void> saveOptions(const QString& printer, const QMap<QString, QString>& options,
                                              const ServerLimits& limits = {});

  // "PageSize=Custom.WxHmm" text for a page size (two decimals at most).
  static QString customPageSize(const QSizeF& pageMm);

  static const QStringList kDialogOptions;
};

}  // namespace platform
