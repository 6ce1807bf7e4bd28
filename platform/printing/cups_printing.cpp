/*
 * Lists print queues, reads and saves their options, submits PDF documents and looks up job
 * states, all through the libcups call table. Each operation opens its own ServerConnection, which
 * carries the time limit and the cancel flag and closes when the operation returns. Reading saved
 * options, listing choices and submitting first go through findQueue, which confirms the name with
 * the server. Failures travel as values, and a connection that was cut short takes precedence over
 * whatever libcups reported last. Small owner structs release what libcups allocated on every way
 * out.
 */
#include "platform/printing/cups_printing.h"

#include "platform/printing/cups_library.h"

#include <sys/socket.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace platform {

// The order matters: optionChoices walks this list and returns its entries in the same sequence,
// leaving out those the queue does not report.
const QStringList CupsPrinting::kDialogOptions = {
    QStringLiteral("media"),
    QStringLiteral("print-quality"),
    QStringLiteral("print-color-mode"),
    QStringLiteral("orientation-requested"),
    QStringLiteral("print-scaling"),
    QStringLiteral("sides"),
    QStringLiteral("output-bin"),
    QStringLiteral("number-up"),
    QStringLiteral("finishings"),
};

namespace {

// The library's calls; only reached once a connection stands, which
// needs the library loaded.
const cupslib::Api& lib() { return *cupslib::api().value(); }

// Owns the whole array that cupsGetDests2 hands out. The count belongs with it, because freeing
// has to release the name and options of each element. A pointer to one element is only borrowed
// and must not be freed separately.
struct DestList {
  int count = 0;
  cups_dest_t* dests = nullptr;
  ~DestList() {
    if (dests) lib().cupsFreeDests(count, dests);
  }
};

// Owns the single destination that findQueue returns, released as an array of one.
struct NamedDest {
  cups_dest_t* dest = nullptr;
  ~NamedDest() {
    if (dest) lib().cupsFreeDests(1, dest);
  }
};

struct DestInfo {
  cups_dinfo_t* info = nullptr;
  ~DestInfo() {
    if (info) lib().cupsFreeDestInfo(info);
  }
};

// The library's getters answer null for something absent; that becomes a null QString, which is
// also empty, so callers need no pointer check.
QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

// One connection to the print server for one call. libcups asks
// `keepWaiting` each time the server has been silent for a poll interval;
// the answer ends the wait on a cancel or once the silence reaches the
// limit. Either stays in force for the rest of the call, so libcups's own
// retries give up at once too.
class ServerConnection {
 public:
  // The poll interval is computed from timeoutMs_, which must therefore stay declared ahead of
  // pollMs_. It is a fifth of the limit, kept between 10 and 100 ms: a limit of 300 gives 60, 5000
  // gives 100 and 20 gives 10. A limit of zero or less becomes 1 ms.
  explicit ServerConnection(const ServerLimits& limits)
      : cancel_(limits.cancel),
        timeoutMs_(std::max(1, limits.timeoutMs)),
        pollMs_(std::clamp(timeoutMs_ / 5, 10, 100)) {
    clock_.start();
    // Without the library there is no server to reach: the call fails as
    // one that cannot connect.
    if (const auto library = cupslib::api(); !library) {
      connectError_ = failureText(library.failure());
      return;
    }
    // Connecting is bounded by timeoutMs_ itself; the polling callback can only be installed once
    // the connection stands.
    http_ = lib().httpConnect2(lib().cupsServer(), lib().ippPort(), nullptr, AF_UNSPEC, lib().cupsEncryption(), 1,
                               timeoutMs_, nullptr);
    if (!http_) {
      connectError_ = text(lib().cupsLastErrorString());
      return;
    }
    // libcups takes seconds, so 100 ms is passed as 0.1. It also keeps the address of this object
    // for the callback, so the object must stay in place while the connection is open.
    lib().httpSetTimeout(http_, pollMs_ / 1000.0, &ServerConnection::keepWaiting, this);
  }
  ~ServerConnection() {
    if (http_) lib().httpClose(http_);
  }
  // A copy would close the same connection a second time, and the callback would still point at
  // the first object.
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  [[nodiscard]] http_t* http() const { return http_; }
  [[nodiscard]] bool connected() const { return http_ != nullptr; }
  [[nodiscard]] bool expired() const { return expired_; }
  // A cancel that cut a wait short (one raised after the last answer
  // leaves the call's result standing).
  [[nodiscard]] bool canceled() const { return canceled_; }
  // The server was cut short or never reached: its answer is not the cause.
  [[nodiscard]] bool interrupted() const { return !http_ || expired_ || canceled(); }

  // Why the last request failed.
  [[nodiscard]] Failure<PrintServiceFailure> failure() const {
    using F = PrintServiceFailure;
    // The order decides what the user is told: a cancel first, then a time-out, then a connection
    // that never stood. Only after these does the last libcups status describe a real answer or a
    // transport fault.
    if (canceled()) return platform::failure(F::canceled);
    // The limit is given in seconds with up to three significant digits: 5000 ms reads "5" and
    // 1500 ms reads "1.5".
    if (expired_) return platform::failure(F::timedOut, {QStringLiteral("%1").arg(timeoutMs_ / 1000.0, 0, 'g', 3)});
    if (!http_) return platform::failure(F::unreachable, {connectError_});
    // A transport fault leaves an internal status whose text says nothing
    // ("Success").
    if (lib().cupsLastError() == IPP_STATUS_ERROR_INTERNAL) {
      const int error = lib().httpError(http_);
      // Neither value names a broken connection, so the fault is put down to the answer. Another
      // code, such as ECONNRESET, is reported with the system's own text.
      if (error == 0 || error == EINVAL) return platform::failure(F::unreadableAnswer);
      return platform::failure(F::connectionBroken, {QString::fromLocal8Bit(std::strerror(error))});
    }
    return refused(text(lib().cupsLastErrorString()));
  }
  // The server's own answer, unless the call was cut short.
  [[nodiscard]] Failure<PrintServiceFailure> failureOr(Failure<PrintServiceFailure> answer) const {
    // After a cut-short call, the answer passed in may only be a consequence of the interruption,
    // so it is dropped in favour of the real cause.
    return interrupted() ? failure() : std::move(answer);
  }
  static Failure<PrintServiceFailure> refused(const QString& why) {
    return platform::failure(PrintServiceFailure::refused, {why});
  }

 private:
  // libcups accepts a plain function and one pointer, hence the static member that finds its
  // object through `data`. Returning 1 keeps waiting, 0 gives up.
  static int keepWaiting(http_t*, void* data) { return static_cast<ServerConnection*>(data)->stillWaiting() ? 1 : 0; }
  bool stillWaiting() {
    // The flag is looked at only when libcups polls, so a cancel takes effect while the server is
    // silent. It is latched in canceled_, and lowering the flag afterwards does not revive the
    // call.
    if (cancel_ && cancel_->load()) canceled_ = true;
    if (canceled_ || expired_) return false;
    // The callback first comes after one interval of silence, so the start of a silence is dated
    // back by pollMs_. With a limit of 5000 and an interval of 100, a first call at 100 sets the
    // start to 0, and the call at 5000 expires. A gap of more than 250 ms between calls starts a
    // new silence.
    const qint64 now = clock_.elapsed();
    // Calls a poll interval apart belong to one silence; a longer gap
    // means the server said something in between.
    if (lastCall_ < 0 || now - lastCall_ > 2 * pollMs_ + 50) silentSince_ = now - pollMs_;
    lastCall_ = now;
    expired_ = now - silentSince_ >= timeoutMs_;
    return !expired_;
  }

  // May be null, for a call that cannot be cancelled. It is borrowed from the limits and must
  // outlive the connection.
  const std::atomic_bool* cancel_;
  int timeoutMs_;
  int pollMs_;
  QElapsedTimer clock_;
  // Time of the previous callback on clock_; -1 until the first one, which therefore opens a new
  // silence.
  qint64 lastCall_ = -1;
  qint64 silentSince_ = 0;
  bool expired_ = false;
  bool canceled_ = false;
  http_t* http_ = nullptr;
  // Filled only when http_ stays null, and then the argument of the `unreachable` failure.
  QString connectError_;
};

// The queue as the server describes it (never nullptr), or why it has
// none of that name or cannot be asked. The server is asked on the call's
// own connection first: libcups's lookup of a name the server did not
// confirm goes on to search on a default connection, which a silent
// server would hold without a limit.
PrintServiceResult<cups_dest_t*> findQueue(ServerConnection& c, const QString& printer, int* status = nullptr) {
  const auto fail = [&](Failure<PrintServiceFailure> why) -> PrintServiceResult<cups_dest_t*> {
    if (status) *status = lib().cupsLastError();
    return why;
  };
  // Goes through failureOr so that a time-out or cancel during the lookup is not mistaken for a
  // missing queue.
  const auto noSuchQueue = [&] {
    return c.failureOr(
        platform::failure(PrintServiceFailure::noSuchQueue, {printer, text(lib().cupsLastErrorString())}));
  };
  if (!c.connected()) return fail(c.failure());
  const QByteArray name = printer.toUtf8();
  char uri[HTTP_MAX_URI];
  const QByteArray resource = "/printers/" + name;
  // The connection decides which server is asked; the URI only names the queue. The coding flag
  // percent-encodes the parts, so a space in the name travels as %20.
  lib().httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", lib().ippPort(),
                        resource.constData());
  ipp_t* request = lib().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  lib().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
  // cupsDoRequest frees the request whether or not it succeeds, so only the response is deleted
  // here. A single attribute is requested because the status alone is of interest.
  ipp_t* response = lib().cupsDoRequest(c.http(), request, "/");
  if (!response) return fail(c.failure());
  lib().ippDelete(response);
  // Statuses up to this one are successes. A higher one means the server answered but did not
  // confirm the queue.
  if (lib().cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return fail(noSuchQueue());
  // The null instance asks for the queue itself and not for one of its named instances.
  cups_dest_t* dest = lib().cupsGetNamedDest(c.http(), name.constData(), nullptr);
  if (!dest) return fail(noSuchQueue());
  return dest;
}

QString option(const cups_dest_t& dest, const char* name) {
  return text(lib().cupsGetOption(name, dest.num_options, dest.options));
}

// Attributes the server reports about the queue itself; they ride along in
// a destination's option list but are nothing a job or a user sets.
bool isQueueAttribute(const QString& name) {
  // Without this filter the attributes would pass through optionsOf into submitPdf, which sends
  // every option it gets there along with the job.
  return name.startsWith(QLatin1String("printer-")) || name.startsWith(QLatin1String("marker-")) ||
         name == QLatin1String("device-uri") || name == QLatin1String("job-cancel-after") ||
         name == QLatin1String("job-hold-until") || name == QLatin1String("job-priority") ||
         name == QLatin1String("job-sheets");
}

// These options carry numbers in IPP, although they are shown by name. saveOptions uses this to
// decide which values need translating.
bool isEnumOption(const QString& name) {
  return name == QLatin1String("orientation-requested") || name == QLatin1String("print-quality") ||
         name == QLatin1String("finishings");
}

// A paper choice may be stored under any of these keys. One of them is enough to stop submitPdf
// from adding a page size that would compete with it.
bool namesMedia(const QMap<QString, QString>& options) {
  for (const char* key : {"media", "PageSize", "media-col", "PageRegion"})
    if (options.contains(QLatin1String(key))) return true;
  return false;
}

// Gives one value of an attribute as text; `index` must lie below ippGetCount. Enumerations come
// back by name, so orientation-requested 4 reads "landscape". Types not handled here, such as
// ranges and collections, give an empty string, which optionChoices skips.
QString attributeText(ipp_attribute_t* attr, int index) {
  switch (lib().ippGetValueTag(attr)) {
    case IPP_TAG_ENUM: return text(lib().ippEnumString(lib().ippGetName(attr), lib().ippGetInteger(attr, index)));
    case IPP_TAG_INTEGER: return QString::number(lib().ippGetInteger(attr, index));
    case IPP_TAG_BOOLEAN: return lib().ippGetBoolean(attr, index) ? QStringLiteral("true") : QStringLiteral("false");
    case IPP_TAG_KEYWORD:
    case IPP_TAG_NAME:
    case IPP_TAG_TEXT:
    case IPP_TAG_URI:
    case IPP_TAG_MIMETYPE:
    case IPP_TAG_LANGUAGE:
    case IPP_TAG_CHARSET: return text(lib().ippGetString(attr, index, nullptr));
    default: return {};
  }
}

}  // namespace

// Having no default label lets the compiler point out a state added to the enum but not named
// here.
QString printJobStateName(PrintJobState state) {
  switch (state) {
    case PrintJobState::pending: return QStringLiteral("pending");
    case PrintJobState::held: return QStringLiteral("held");
    case PrintJobState::processing: return QStringLiteral("processing");
    case PrintJobState::stopped: return QStringLiteral("stopped");
    case PrintJobState::canceled: return QStringLiteral("canceled");
    case PrintJobState::aborted: return QStringLiteral("aborted");
    case PrintJobState::completed: return QStringLiteral("completed");
    case PrintJobState::unknown: break;
  }
  return QStringLiteral("unknown");
}

namespace {

// The queue's saved options without its own read-only attributes.
QMap<QString, QString> optionsOf(const cups_dest_t& dest) {
  // A map holds one value per name: should a name occur twice, the later value wins. Iteration is
  // sorted by name, not in the destination's order.
  QMap<QString, QString> out;
  for (int i = 0; i < dest.num_options; ++i) {
    const QString name = text(dest.options[i].name);
    if (!isQueueAttribute(name)) out.insert(name, text(dest.options[i].value));
  }
  return out;
}

}  // namespace

PrintServiceResult<QList<PrinterEntry>> CupsPrinting::listPrinters(const ServerLimits& limits) {
  ServerConnection c(limits);
  if (!c.connected()) return c.failure();
  DestList list;
  list.count = lib().cupsGetDests2(c.http(), &list.dests);
  // Read straight after the request, since a later libcups call may overwrite the status. The
  // count alone cannot tell an empty server from a failed request: both give 0.
  const ipp_status_t status = lib().cupsLastError();
  // No queue at all also reports "not found"; only a server that cannot be
  // reached is a failure.
  if (c.interrupted() ||
      (list.count == 0 && status >= IPP_STATUS_ERROR_BAD_REQUEST && status != IPP_STATUS_ERROR_NOT_FOUND))
    return c.failure();
  QList<PrinterEntry> out;
  out.reserve(list.count);
  for (int i = 0; i < list.count; ++i) {
    const cups_dest_t& dest = list.dests[i];
    if (dest.instance) continue;  // instances share their queue's name
    PrinterEntry entry;
    entry.name = text(dest.name);
    entry.url = option(dest, "device-uri");
    entry.model = option(dest, "printer-make-and-model");
    entry.location = option(dest, "printer-location");
    entry.comment = option(dest, "printer-info");
    entry.isDefault = dest.is_default != 0;
    // IPP numbers the printer states 3 for idle, 4 for processing and 5 for stopped, and libcups
    // delivers them as text. A queue counts as unavailable only on an explicit "5" or "false"; a
    // missing attribute leaves it available.
    const QString state = option(dest, "printer-state");
    const QString accepting = option(dest, "printer-is-accepting-jobs");
    entry.isAvailable = state != QLatin1String("5") && accepting != QLatin1String("false");
    out.append(entry);
  }
  return out;
}

QMap<QString, QString> CupsPrinting::savedOptions(const QString& printer, const ServerLimits& limits) {
  ServerConnection c(limits);
  NamedDest named;
  // A failed lookup becomes null and then an empty map, so callers cannot tell it from a queue
  // without saved options.
  named.dest = findQueue(c, printer).value_or(nullptr);
  return named.dest ? optionsOf(*named.dest) : QMap<QString, QString>{};
}

// Builds the name of a custom paper size in millimetres: 210 by 297 gives "Custom.210x297mm", and
// 215.9 by 279.4 gives "Custom.215.9x279.4mm".
QString CupsPrinting::customPageSize(const QSizeF& pageMm) {
  // Two decimals are always written before trimming. The decimal point keeps the pattern off the
  // whole part: "210.00" becomes "210", whereas a bare "210" would shrink to "21".
  auto mm = [](double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); };
  return QStringLiteral("Custom.%1x%2mm").arg(mm(pageMm.width()), mm(pageMm.height()));
}

// The arguments are positional and must match what the place creating the failure supplies, for
// example the seconds for `timedOut`. A refusal is shown in the server's own words.
QString failureText(const Failure<PrintServiceFailure>& failure) {
  switch (failure.kind) {
    case PrintServiceFailure::canceled: return QStringLiteral("The print was cancelled.");
    case PrintServiceFailure::timedOut:
      return QStringLiteral("The print service gave no proper answer within %1 s.").arg(failure.arg(0));
    case PrintServiceFailure::unreachable:
      return QStringLiteral("The print service cannot be reached (%1).").arg(failure.arg(0));
    case PrintServiceFailure::unreadableAnswer:
      return QStringLiteral("The print service sent an answer that cannot be read.");
    case PrintServiceFailure::connectionBroken:
      return QStringLiteral("The connection to the print service broke off (%1).").arg(failure.arg(0));
    case PrintServiceFailure::refused: return failure.arg(0);
    case PrintServiceFailure::noSuchQueue:
      // saveOptions supplies only the queue's name, while findQueue adds the server's explanation
      // as a second argument.
      if (failure.args.size() < 2) return QStringLiteral("No print queue named \"%1\"").arg(failure.arg(0));
      return QStringLiteral("No print queue named \"%1\": %2").arg(failure.arg(0), failure.arg(1));
    case PrintServiceFailure::folderNotMade: return QStringLiteral("Cannot create %1").arg(failure.arg(0));
  }
  throw std::logic_error("unknown print service failure");
}

// Blocks until the server has accepted the document or the call fails. The job is created first
// and the document sent into it afterwards, so a failure after creation leaves a job on the server
// that has to be cancelled.
PrintJobResult CupsPrinting::submitPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                                       const QSizeF& pageMm, const ServerLimits& limits) {
  ServerConnection c(limits);
  PrintJobFailure facts;  // filled as the server answers
  // Facts gathered earlier, such as the job number and status, stay in the result; only kind and
  // arguments are set here. An interrupted connection replaces the reason passed in.
  const auto failed = [&](Failure<PrintServiceFailure> why) -> PrintJobResult {
    Failure<PrintServiceFailure> cause = c.failureOr(std::move(why));
    facts.kind = cause.kind;
    facts.args = std::move(cause.args);
    return facts;
  };
  NamedDest named;
  const QByteArray printerName = printer.toUtf8();
  PrintServiceResult<cups_dest_t*> queue = findQueue(c, printer, &facts.ippStatus);
  if (!queue) return failed(queue.failure());
  named.dest = *queue;
  QMap<QString, QString> options = optionsOf(*named.dest);
  // A paper size saved for the queue wins over the document's. A page without a positive width and
  // height adds nothing, leaving the paper to the queue.
  if (!namesMedia(options) && pageMm.width() > 0 && pageMm.height() > 0)
    options.insert(QStringLiteral("PageSize"), customPageSize(pageMm));
  // Replaces a copy count saved with the queue, so one submission asks for one copy.
  options.insert(QStringLiteral("copies"), QStringLiteral("1"));

  int numOptions = 0;
  cups_option_t* rawOptions = nullptr;
  // cupsAddOption copies both strings, so the temporary byte arrays may vanish after each call. It
  // returns the new count and may move the array, which is why both are fed into the next round.
  for (auto it = options.cbegin(); it != options.cend(); ++it)
    numOptions =
        lib().cupsAddOption(it.key().toUtf8().constData(), it.value().toUtf8().constData(), numOptions, &rawOptions);
  // Captures by reference and so sees the final count and array. Each way out from here must call
  // it exactly once.
  auto freeOptions = [&] { lib().cupsFreeOptions(numOptions, rawOptions); };

  DestInfo info;
  info.info = lib().cupsCopyDestInfo(c.http(), named.dest);
  if (!info.info) {
    freeOptions();
    facts.ippStatus = lib().cupsLastError();
    return failed(ServerConnection::refused(text(lib().cupsLastErrorString())));
  }
  int jobId = 0;
  const QByteArray titleBytes = title.toUtf8();
  ipp_status_t status =
      lib().cupsCreateDestJob(c.http(), named.dest, info.info, &jobId, titleBytes.constData(), numOptions, rawOptions);
  // A success status without a positive job number is a failure too, because the document could
  // not be addressed to a job.
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE || jobId <= 0) {
    facts.ippStatus = status;
    // Copied at once: the library's text may be replaced by the next request.
    const QString why = text(lib().cupsLastErrorString());
    // The same status covers other refusals as well, so the wording has to confirm it: "Too many
    // active jobs" sets the flag, other texts do not. An interrupted call gives no reliable word
    // from the server and never sets it.
    facts.serverBusy = !c.interrupted() && status == IPP_STATUS_ERROR_NOT_POSSIBLE &&
                       why.contains(QLatin1String("Too many"), Qt::CaseInsensitive);
    freeOptions();
    return failed(ServerConnection::refused(why));
  }
  // The final 1 marks this as the job's last document, so the server need not wait for more. No
  // options are given for the document, as they went with the job.
  http_status_t http = lib().cupsStartDestDocument(c.http(), named.dest, info.info, jobId, titleBytes.constData(),
                                                   CUPS_FORMAT_PDF, 0, nullptr, 1);
  freeOptions();
  if (http == HTTP_STATUS_CONTINUE)
    http = lib().cupsWriteRequestData(c.http(), pdf.constData(), static_cast<size_t>(pdf.size()));
  // Called even if sending failed, to end the request and collect the server's verdict. `http` is
  // still CONTINUE here only if both the start and the write succeeded.
  const ipp_status_t finish = lib().cupsFinishDestDocument(c.http(), named.dest, info.info);
  // From here on a failure also tells the caller which job had been created.
  facts.jobId = jobId;
  facts.ippStatus = finish;
  if (c.interrupted() || http != HTTP_STATUS_CONTINUE || finish > IPP_STATUS_OK_EVENTS_COMPLETE) {
    // Taken before the cancel request below, which would overwrite the last error.
    const QString why = text(lib().cupsLastErrorString());
    // The call's connection may be cut: the job is ended on a fresh one,
    // bounded like the call but no longer cancellable.
    ServerConnection ending({.timeoutMs = limits.timeoutMs});
    // The final 0 cancels the job without purging it from the server's records. The outcome is not
    // checked, since the caller is to learn the first failure.
    if (ending.connected()) lib().cupsCancelJob2(ending.http(), printerName.constData(), jobId, 0);
    return failed(ServerConnection::refused(why));
  }
  return SubmittedJob{jobId};
}

// An unreachable server, a failed query and a job missing from the list all give `unknown`.
PrintJobState CupsPrinting::jobState(const QString& printer, int jobId, const ServerLimits& limits) {
  ServerConnection c(limits);
  if (!c.connected()) return PrintJobState::unknown;
  cups_job_t* jobs = nullptr;
  // The 0 includes other users' jobs, and ALL includes finished ones; with active jobs only, a
  // completed job would look unknown. On an error the count is negative, and the loop does not
  // run.
  const int count = lib().cupsGetJobs2(c.http(), &jobs, printer.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
  PrintJobState state = PrintJobState::unknown;
  for (int i = 0; i < count; ++i) {
    if (jobs[i].id != jobId) continue;
    switch (jobs[i].state) {
      case IPP_JSTATE_PENDING: state = PrintJobState::pending; break;
      case IPP_JSTATE_HELD: state = PrintJobState::held; break;
      case IPP_JSTATE_PROCESSING: state = PrintJobState::processing; break;
      case IPP_JSTATE_STOPPED: state = PrintJobState::stopped; break;
      case IPP_JSTATE_CANCELED: state = PrintJobState::canceled; break;
      case IPP_JSTATE_ABORTED: state = PrintJobState::aborted; break;
      case IPP_JSTATE_COMPLETED: state = PrintJobState::completed; break;
    }
  }
  lib().cupsFreeJobs(count, jobs);
  return state;
}

// Reports, for the options in kDialogOptions, the values the queue supports and the current one.
// One that has no readable value is left out entirely.
PrintServiceResult<QList<PrinterOptionChoice>> CupsPrinting::optionChoices(const QString& printer,
                                                                           const ServerLimits& limits) {
  ServerConnection c(limits);
  PrintServiceResult<cups_dest_t*> queue = findQueue(c, printer);
  if (!queue) return queue.failure();
  NamedDest named;
  named.dest = *queue;
  DestInfo info;
  info.info = lib().cupsCopyDestInfo(c.http(), named.dest);
  if (!info.info) return c.failure();
  const QMap<QString, QString> saved = optionsOf(*named.dest);
  QList<PrinterOptionChoice> out;
  for (const QString& name : kDialogOptions) {
    const QByteArray key = name.toUtf8();
    // The attribute belongs to `info` and is valid only as long as that is; it must not be freed
    // here.
    ipp_attribute_t* supported = lib().cupsFindDestSupported(c.http(), named.dest, info.info, key.constData());
    if (!supported) continue;
    PrinterOptionChoice choice;
    choice.name = name;
    for (int i = 0; i < lib().ippGetCount(supported); ++i) {
      const QString value = attributeText(supported, i);
      // Keeps the server's order and drops repeats: tray-1, tray-1, manual becomes tray-1, manual.
      if (!value.isEmpty() && !choice.values.contains(value)) choice.values.append(value);
    }
    if (choice.values.isEmpty()) continue;
    if (saved.contains(name)) {
      choice.current = saved.value(name);
    } else if (ipp_attribute_t* def = lib().cupsFindDestDefault(c.http(), named.dest, info.info, key.constData())) {
      choice.current = attributeText(def, 0);
    }
    out.append(choice);
  }
  return out;
}

PrintServiceResult<void> CupsPrinting::saveOptions(const QString& printer, const QMap<QString, QString>& options,
                                                   const ServerLimits& limits) {
  // libcups writes the user's choices into ~/.cups/lpoptions; the folder
  // may not exist yet.
  const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
  // Without HOME the step is skipped. An existing folder keeps its permissions; a new one is
  // opened to its owner only.
  if (!home.isEmpty() && !QFileInfo::exists(home + QStringLiteral("/.cups"))) {
    if (!QDir(home).mkdir(QStringLiteral(".cups")) ||
        !QFile::setPermissions(home + QStringLiteral("/.cups"),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
      return platform::failure(PrintServiceFailure::folderNotMade, {home + QStringLiteral("/.cups")});
  }
  ServerConnection c(limits);
  if (!c.connected()) return c.failure();
  DestList list;
  // All destinations are loaded, although one changes, because cupsSetDests2 writes the whole list
  // back. Passing just the one would lose the choices saved for others.
  list.count = lib().cupsGetDests2(c.http(), &list.dests);
  const QByteArray name = printer.toUtf8();
  // Points into list.dests, so the edits below become part of the list that is saved, and `list`
  // frees them.
  cups_dest_t* dest = lib().cupsGetDest(name.constData(), nullptr, list.count, list.dests);
  if (!dest) return c.failureOr(platform::failure(PrintServiceFailure::noSuchQueue, {printer}));
  // Options not named in the map keep their saved values; a named one is replaced.
  for (auto it = options.cbegin(); it != options.cend(); ++it) {
    const QByteArray key = it.key().toUtf8();
    QByteArray value = it.value().toUtf8();
    // Enumerations are stored by number: libcups would read a name as 0.
    if (isEnumOption(it.key())) {
      bool numeric = false;
      it.value().toInt(&numeric);
      // A numeric value gives -1 here and is stored as it stands, as is a name the library does
      // not know. For print-quality, "high" becomes "5" and "5" stays "5".
      const int code = numeric ? -1 : lib().ippEnumValue(key.constData(), value.constData());
      if (code >= 0) value = QByteArray::number(code);
    }
    // Adding may move the array, so count and pointer are both written back to the destination.
    dest->num_options = lib().cupsAddOption(key.constData(), value.constData(), dest->num_options, &dest->options);
  }
  // Nothing is saved before this call, so an earlier failure leaves the user's stored options as
  // they were.
  if (lib().cupsSetDests2(c.http(), list.count, list.dests) != 0) return c.failure();
  return {};
}

}  // namespace platform
