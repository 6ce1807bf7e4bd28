#include "platform/printing/cups_printing.h"

#include <QDir>
#include <QFile>
#include <cups/cups.h>
#include <QRegularExpression>
#include <QFileInfo>

namespace platform {

const QStringList CupsPrinting::kDialogOptions = {
    QStringLiteral("media"),         QStringLiteral("print-quality"), QStringLiteral("print-color-mode"),
    QStringLiteral("orientation-requested"), QStringLiteral("print-scaling"), QStringLiteral("sides"),
    QStringLiteral("output-bin"),    QStringLiteral("number-up"),     QStringLiteral("finishings"),
};

namespace {

struct DestList {
  int count = 0;
  cups_dest_t* dests = nullptr;
  ~DestList() { cupsFreeDests(count, dests); }
};

struct NamedDest {
  cups_dest_t* dest = nullptr;
  ~NamedDest() {
    if (dest) cupsFreeDests(1, dest);
  }
};

struct DestInfo {
  cups_dinfo_t* info = nullptr;
  ~DestInfo() {
    if (info) cupsFreeDestInfo(info);
  }
};

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

QString option(const cups_dest_t& dest, const char* name) {
  return text(cupsGetOption(name, dest.num_options, dest.options));
}

// Attributes the server reports about the queue itself; they ride along in
// a destination's option list but are nothing a job or a user sets.
bool isQueueAttribute(const QString& name) {
  return name.startsWith(QLatin1String("printer-")) || name.startsWith(QLatin1String("marker-")) ||
         name == QLatin1String("device-uri") || name == QLatin1String("job-cancel-after") ||
         name == QLatin1String("job-hold-until") || name == QLatin1String("job-priority") ||
         name == QLatin1String("job-sheets");
}

bool isEnumOption(const QString& name) {
  return name == QLatin1String("orientation-requested") || name == QLatin1String("print-quality") ||
         name == QLatin1String("finishings");
}

bool namesMedia(const QMap<QString, QString>& options) {
  for (const char* key : {"media", "PageSize", "media-col", "PageRegion"})
    if (options.contains(QLatin1String(key))) return true;
  return false;
}

QString attributeText(ipp_attribute_t* attr, int index) {
  switch (ippGetValueTag(attr)) {
    case IPP_TAG_ENUM:
      return text(ippEnumString(ippGetName(attr), ippGetInteger(attr, index)));
    case IPP_TAG_INTEGER:
      return QString::number(ippGetInteger(attr, index));
    case IPP_TAG_BOOLEAN:
      return ippGetBoolean(attr, index) ? QStringLiteral("true") : QStringLiteral("false");
    case IPP_TAG_KEYWORD:
    case IPP_TAG_NAME:
    case IPP_TAG_TEXT:
    case IPP_TAG_URI:
    case IPP_TAG_MIMETYPE:
    case IPP_TAG_LANGUAGE:
    case IPP_TAG_CHARSET:
      return text(ippGetString(attr, index, nullptr));
    default:
      return {};
  }
}

}  // namespace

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

std::optional<QList<PrinterEntry>> CupsPrinting::listPrinters(QString* error) {
  DestList list;
  list.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list.dests);
  const ipp_status_t status = cupsLastError();
  // No queue at all also reports "not found"; only a server that cannot be
  // reached is a failure.
  if (list.count == 0 && status >= IPP_STATUS_ERROR_BAD_REQUEST && status != IPP_STATUS_ERROR_NOT_FOUND) {
    if (error) *error = text(cupsLastErrorString());
    return std::nullopt;
  }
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
    const QString state = option(dest, "printer-state");
    const QString accepting = option(dest, "printer-is-accepting-jobs");
    entry.isAvailable = state != QLatin1String("5") && accepting != QLatin1String("false");
    out.append(entry);
  }
  return out;
}

QMap<QString, QString> CupsPrinting::savedOptions(const QString& printer) {
  QMap<QString, QString> out;
  NamedDest named;
  named.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
  if (!named.dest) return out;
  for (int i = 0; i < named.dest->num_options; ++i) {
    const QString name = text(named.dest->options[i].name);
    if (!isQueueAttribute(name)) out.insert(name, text(named.dest->options[i].value));
  }
  return out;
}

QString CupsPrinting::customPageSize(const QSizeF& pageMm) {
  auto mm = [](double v) { return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); };
  return QStringLiteral("Custom.%1x%2mm").arg(mm(pageMm.width()), mm(pageMm.height()));
}

PrintJobResult CupsPrinting::submitPdf(const QString& printer, const QString& title, const QByteArray& pdf,
                                       const QSizeF& pageMm) {
  PrintJobResult result;
  NamedDest named;
  const QByteArray printerName = printer.toUtf8();
  named.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName.constData(), nullptr);
  if (!named.dest) {
    result.ippStatus = cupsLastError();
    result.error = QStringLiteral("No print queue named \"%1\": %2").arg(printer, text(cupsLastErrorString()));
    return result;
  }
  QMap<QString, QString> options = savedOptions(printer);
  if (!namesMedia(options) && pageMm.width() > 0 && pageMm.height() > 0)
    options.insert(QStringLiteral("PageSize"), customPageSize(pageMm));
  options.insert(QStringLiteral("copies"), QStringLiteral("1"));

  int numOptions = 0;
  cups_option_t* rawOptions = nullptr;
  for (auto it = options.cbegin(); it != options.cend(); ++it)
    numOptions = cupsAddOption(it.key().toUtf8().constData(), it.value().toUtf8().constData(), numOptions, &rawOptions);
  auto freeOptions = [&] { cupsFreeOptions(numOptions, rawOptions); };

  DestInfo info;
  info.info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, named.dest);
  int jobId = 0;
  const QByteArray titleBytes = title.toUtf8();
  ipp_status_t status =
      cupsCreateDestJob(CUPS_HTTP_DEFAULT, named.dest, info.info, &jobId, titleBytes.constData(), numOptions, rawOptions);
  if (status > IPP_STATUS_OK_EVENTS_COMPLETE || jobId <= 0) {
    result.ippStatus = status;
    result.error = text(cupsLastErrorString());
    result.serverBusy = status == IPP_STATUS_ERROR_NOT_POSSIBLE &&
                        result.error.contains(QLatin1String("Too many"), Qt::CaseInsensitive);
    freeOptions();
    return result;
  }
  http_status_t http = cupsStartDestDocument(CUPS_HTTP_DEFAULT, named.dest, info.info, jobId, titleBytes.constData(),
                                             CUPS_FORMAT_PDF, 0, nullptr, 1);
  freeOptions();
  if (http == HTTP_STATUS_CONTINUE)
    http = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), static_cast<size_t>(pdf.size()));
  const ipp_status_t finish = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, named.dest, info.info);
  result.jobId = jobId;
  result.ippStatus = finish;
  if (http != HTTP_STATUS_CONTINUE || finish > IPP_STATUS_OK_EVENTS_COMPLETE) {
    result.error = text(cupsLastErrorString());
    cupsCancelDestJob(CUPS_HTTP_DEFAULT, named.dest, jobId);
    return result;
  }
  result.ok = true;
  return result;
}

PrintJobState CupsPrinting::jobState(const QString& printer, int jobId) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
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
  cupsFreeJobs(count, jobs);
  return state;
}

std::optional<QList<PrinterOptionChoice>> CupsPrinting::optionChoices(const QString& printer, QString* error) {
  NamedDest named;
  named.dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
  if (!named.dest) {
    if (error) *error = QStringLiteral("No print queue named \"%1\"").arg(printer);
    return std::nullopt;
  }
  DestInfo info;
  info.info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, named.dest);
  if (!info.info) {
    if (error) *error = text(cupsLastErrorString());
    return std::nullopt;
  }
  const QMap<QString, QString> saved = savedOptions(printer);
  QList<PrinterOptionChoice> out;
  for (const QString& name : kDialogOptions) {
    const QByteArray key = name.toUtf8();
    ipp_attribute_t* supported = cupsFindDestSupported(CUPS_HTTP_DEFAULT, named.dest, info.info, key.constData());
    if (!supported) continue;
    PrinterOptionChoice choice;
    choice.name = name;
    for (int i = 0; i < ippGetCount(supported); ++i) {
      const QString value = attributeText(supported, i);
      if (!value.isEmpty() && !choice.values.contains(value)) choice.values.append(value);
    }
    if (choice.values.isEmpty()) continue;
    if (saved.contains(name)) {
      choice.current = saved.value(name);
    } else if (ipp_attribute_t* def = cupsFindDestDefault(CUPS_HTTP_DEFAULT, named.dest, info.info, key.constData())) {
      choice.current = attributeText(def, 0);
    }
    out.append(choice);
  }
  return out;
}

bool CupsPrinting::saveOptions(const QString& printer, const QMap<QString, QString>& options, QString* error) {
  // libcups writes the user's choices into ~/.cups/lpoptions; the folder
  // may not exist yet.
  const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
  if (!home.isEmpty() && !QFileInfo::exists(home + QStringLiteral("/.cups"))) {
    if (!QDir(home).mkdir(QStringLiteral(".cups")) ||
        !QFile::setPermissions(home + QStringLiteral("/.cups"),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
      if (error) *error = QStringLiteral("Cannot create %1/.cups").arg(home);
      return false;
    }
  }
  DestList list;
  list.count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list.dests);
  const QByteArray name = printer.toUtf8();
  cups_dest_t* dest = cupsGetDest(name.constData(), nullptr, list.count, list.dests);
  if (!dest) {
    if (error) *error = QStringLiteral("No print queue named \"%1\"").arg(printer);
    return false;
  }
  for (auto it = options.cbegin(); it != options.cend(); ++it) {
    const QByteArray key = it.key().toUtf8();
    QByteArray value = it.value().toUtf8();
    // Enumerations are stored by number: libcups would read a name as 0.
    if (isEnumOption(it.key())) {
      bool numeric = false;
      it.value().toInt(&numeric);
      const int code = numeric ? -1 : ippEnumValue(key.constData(), value.constData());
      if (code >= 0) value = QByteArray::number(code);
    }
    dest->num_options = cupsAddOption(key.constData(), value.constData(), dest->num_options, &dest->options);
  }
  if (cupsSetDests2(CUPS_HTTP_DEFAULT, list.count, list.dests) != 0) {
    if (error) *error = text(cupsLastErrorString());
    return false;
  }
  return true;
}

}  // namespace platform
