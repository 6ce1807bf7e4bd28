#include "platform/spreadsheet/xlsx_reader.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <cmath>
#include <vector>
#include <zip.h>

namespace platform::spreadsheet {
namespace {

[[noreturn]] void fail(const QString& why) { throw SpreadsheetError(why.toStdString()); }

constexpr qint64 kChunk = 64 * 1024;
constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kUnixEpochSerial = 25569;  // 1970-01-01 counted from 1899-12-30
constexpr qint64 kBase1904Days = 1462;      // 1904-01-01 counted from 1899-12-30
constexpr double kLastSerial = 2958466;     // the day after 9999-12-31

// One archive opened over bytes held in memory.
class Archive {
 public:
  Archive(const QByteArray& bytes, const XlsxLimits& limits) : bytes_(bytes), limits_(limits) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes_.constData(), size_t(bytes_.size()), 0, &error);
    if (source) zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!zip) {
      if (source) zip_source_free(source);
      const QString why = QString::fromUtf8(zip_error_strerror(&error));
      zip_error_fini(&error);
      fail(QStringLiteral("not a ZIP file (%1)").arg(why));
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count > limits_.maxEntries) fail(QStringLiteral("more than %1 entries in the archive").arg(limits_.maxEntries));
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* name = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
      if (!name) continue;
      const QString n = QString::fromUtf8(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
      names_.insert(n, i);
      folded_.insert(n.toLower(), i);
    }
  }
  ~Archive() {
    if (zip) zip_discard(zip);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  std::optional<qint64> find(const QString& name) const {
    if (auto it = names_.constFind(name); it != names_.constEnd()) return *it;
    if (auto it = folded_.constFind(name.toLower()); it != folded_.constEnd()) return *it;
    return std::nullopt;
  }

  zip_t* zip = nullptr;
  qint64 inflated = 0;

 private:
  QByteArray bytes_;  // libzip reads from this buffer for the archive's life
  const XlsxLimits& limits_;
  QHash<QString, qint64> names_;
  QHash<QString, qint64> folded_;
};

// The inflated content of one part, handed out in chunks and counted
// against the part's and the workbook's caps.
class PartStream {
 public:
  PartStream(Archive& archive, const QString& name, const XlsxLimits& limits)
      : archive_(archive), name_(name), limits_(limits) {
    const auto index = archive.find(name);
    if (!index) fail(QStringLiteral("part missing: %1").arg(name));
    file_ = zip_fopen_index(archive.zip, zip_uint64_t(*index), 0);
    if (!file_) fail(QStringLiteral("cannot open part %1: %2").arg(name, QString::fromUtf8(zip_strerror(archive.zip))));
  }
  ~PartStream() {
    if (file_) zip_fclose(file_);
  }
  PartStream(const PartStream&) = delete;
  PartStream& operator=(const PartStream&) = delete;

  // The next chunk; empty at the end of the part.
  QByteArray next() {
    if (done_) return {};
    QByteArray chunk(kChunk, Qt::Uninitialized);
    const zip_int64_t n = zip_fread(file_, chunk.data(), zip_uint64_t(kChunk));
    if (n < 0) fail(QStringLiteral("damaged part %1: %2").arg(name_, QString::fromUtf8(zip_file_strerror(file_))));
    if (n == 0) {
      done_ = true;
      return {};
    }
    read_ += n;
    archive_.inflated += n;
    if (read_ > limits_.maxPartBytes)
      fail(QStringLiteral("part %1 is larger than %2 bytes").arg(name_).arg(limits_.maxPartBytes));
    if (archive_.inflated > limits_.maxTotalBytes)
      fail(QStringLiteral("the workbook inflates to more than %1 bytes").arg(limits_.maxTotalBytes));
    chunk.truncate(qsizetype(n));
    return chunk;
  }
  const QString& name() const { return name_; }

 private:
  Archive& archive_;
  QString name_;
  const XlsxLimits& limits_;
  zip_file_t* file_ = nullptr;
  qint64 read_ = 0;
  bool done_ = false;
};

// A pull parser over a part that is fed as it is inflated.
class Xml {
 public:
  Xml(Archive& archive, const QString& part, const XlsxLimits& limits) : stream_(archive, part, limits) {
    xml_.setNamespaceProcessing(true);
  }

  QXmlStreamReader::TokenType next() {
    for (;;) {
      const auto token = xml_.readNext();
      if (token == QXmlStreamReader::DTD) fail(QStringLiteral("%1: a DTD is not allowed").arg(stream_.name()));
      if (xml_.hasError()) {
        if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
          QByteArray chunk = stream_.next();
          if (!chunk.isEmpty()) {
            xml_.addData(chunk);
            continue;
          }
        }
        fail(QStringLiteral("XML error in %1 line %2: %3")
                 .arg(stream_.name())
                 .arg(xml_.lineNumber())
                 .arg(xml_.errorString()));
      }
      return token;
    }
  }

  // Advances to the next start element below the current depth; false at
  // the end element that closes it (or at the end of the document).
  bool nextChild() {
    for (;;) {
      const auto token = next();
      if (token == QXmlStreamReader::StartElement) {
        ++depth_;
        return true;
      }
      if (token == QXmlStreamReader::EndElement) {
        --depth_;
        return false;
      }
      if (token == QXmlStreamReader::EndDocument) return false;
    }
  }

  // Skips the rest of the element just started.
  void skip() {
    while (nextChild()) skip();
  }

  // The text of the element just started, its children's texts included.
  QString text() {
    QString result;
    const int level = depth_;
    for (;;) {
      const auto token = next();
      if (token == QXmlStreamReader::Characters) {
        result += xml_.text();
      } else if (token == QXmlStreamReader::StartElement) {
        ++depth_;
      } else if (token == QXmlStreamReader::EndElement) {
        if (--depth_ < level) return result;
      } else if (token == QXmlStreamReader::EndDocument) {
        return result;
      }
    }
  }

  QStringView name() const { return xml_.name(); }
  QStringView attr(QLatin1StringView local) const {
    for (const auto& a : xml_.attributes())
      if (a.name() == local) return a.value();
    return {};
  }
  bool hasAttr(QLatin1StringView local) const {
    for (const auto& a : xml_.attributes())
      if (a.name() == local) return true;
    return false;
  }
  const QString& part() const { return stream_.name(); }

  // Reads what is left of a part that was parsed to its end, so that a
  // damaged entry (checksum, inflation) is noticed.
  void finish() {
    while (!stream_.next().isEmpty()) {
    }
  }

 private:
  PartStream stream_;
  QXmlStreamReader xml_;
  int depth_ = 0;
};

// Texts written with the _xHHHH_ escape of characters XML cannot hold.
QString unescape(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
        text[i + 6] == QLatin1Char('_')) {
      bool ok = false;
      const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
      if (ok) {
        out += QChar(char16_t(code));
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

QString folderOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target resolved against the folder of its source part.
QString resolveTarget(const QString& sourceFolder, QString target) {
  target.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : sourceFolder + target;
  QStringList out;
  for (const QString& seg : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (seg == QLatin1String(".")) continue;
    if (seg == QLatin1String("..")) {
      if (!out.isEmpty()) out.removeLast();
      continue;
    }
    out << seg;
  }
  return out.join(QLatin1Char('/'));
}

QString relsPartOf(const QString& part) {
  const QString folder = folderOf(part);
  return folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
}

struct Relationship {
  QString id;
  QString type;
  QString target;  // resolved part name
};

QList<Relationship> readRelationships(Archive& archive, const QString& relsPart, const QString& sourcePart,
                                      const XlsxLimits& limits) {
  QList<Relationship> result;
  if (!archive.find(relsPart)) return result;
  Xml xml(archive, relsPart, limits);
  const QString folder = folderOf(sourcePart);
  if (!xml.nextChild()) return result;
  while (xml.nextChild()) {
    if (xml.name() == QLatin1String("Relationship") && xml.attr(QLatin1String("TargetMode")) != QLatin1String("External")) {
      result.append({xml.attr(QLatin1String("Id")).toString(), xml.attr(QLatin1String("Type")).toString(),
                     resolveTarget(folder, xml.attr(QLatin1String("Target")).toString())});
    }
    xml.skip();
  }
  xml.finish();
  return result;
}

std::optional<Relationship> findType(const QList<Relationship>& rels, QLatin1StringView suffix) {
  for (const auto& r : rels)
    if (r.type.endsWith(suffix)) return r;
  return std::nullopt;
}

enum class DateKind : quint8 { none, dateTime, time };

// Whether a number format shows a date or a time: the letters d, m, y, h, s
// outside quotes, brackets and escapes.
DateKind classifyFormat(const QString& code) {
  bool d = false, m = false, y = false, h = false, s = false;
  QString plain;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == QLatin1Char('"')) {
      const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
      if (end < 0) break;
      i = end;
    } else if (c == QLatin1Char('[')) {
      const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
      if (end < 0) break;
      // Elapsed-time brackets ([h], [mm], [ss]) still show a time.
      const QString inner = code.mid(i + 1, end - i - 1).toLower();
      if (!inner.isEmpty() && (inner.count(QLatin1Char('h')) == inner.size() || inner.count(QLatin1Char('m')) == inner.size() ||
                               inner.count(QLatin1Char('s')) == inner.size()))
        plain += inner.at(0) == QLatin1Char('m') ? QLatin1Char('s') : inner.at(0);  // [mm] is minutes
      i = end;
    } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
      ++i;
    } else {
      plain += c.toLower();
    }
  }
  plain.replace(QLatin1String("am/pm"), QString()).replace(QLatin1String("a/p"), QString());
  for (const QChar c : plain) {
    switch (c.unicode()) {
      case 'd': d = true; break;
      case 'm': m = true; break;
      case 'y': y = true; break;
      case 'h': h = true; break;
      case 's': s = true; break;
      default: break;
    }
  }
  if (d || y) return DateKind::dateTime;
  if (h || s) return DateKind::time;
  if (m) return DateKind::dateTime;
  return DateKind::none;
}

DateKind builtInFormat(int id) {
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58))
    return DateKind::dateTime;
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47)) return DateKind::time;
  return DateKind::none;
}

// Date kind per cell style index.
std::vector<DateKind> readStyles(Archive& archive, const QString& part, const XlsxLimits& limits) {
  std::vector<DateKind> result;
  Xml xml(archive, part, limits);
  QHash<int, DateKind> custom;
  if (!xml.nextChild()) return result;
  while (xml.nextChild()) {
    if (xml.name() == QLatin1String("numFmts")) {
      while (xml.nextChild()) {
        if (xml.name() == QLatin1String("numFmt"))
          custom.insert(xml.attr(QLatin1String("numFmtId")).toInt(),
                        classifyFormat(xml.attr(QLatin1String("formatCode")).toString()));
        xml.skip();
      }
    } else if (xml.name() == QLatin1String("cellXfs")) {
      while (xml.nextChild()) {
        if (xml.name() == QLatin1String("xf")) {
          if (qint64(result.size()) >= limits.maxCells) fail(QStringLiteral("%1: too many cell styles").arg(part));
          const int id = xml.attr(QLatin1String("numFmtId")).toInt();
          result.push_back(custom.contains(id) ? custom.value(id) : builtInFormat(id));
        }
        xml.skip();
      }
    } else {
      xml.skip();
    }
  }
  xml.finish();
  return result;
}

qint64 parseRowNumber(QStringView text, const QString& part) {
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  if (!ok || n < 1) fail(QStringLiteral("%1: bad row number \"%2\"").arg(part, text.left(20).toString()));
  return n;
}

// A date serial as milliseconds since the epoch, or nothing when it lies
// outside the years 1900 to 9999.
std::optional<qint64> serialToMsecs(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial) return std::nullopt;
  qint64 whole = qint64(std::floor(serial));
  qint64 frac = std::llround((serial - double(whole)) * double(kMsPerDay));
  if (frac >= kMsPerDay) {
    ++whole;
    frac = 0;
  }
  qint64 days;
  if (date1904) {
    days = whole + kBase1904Days;
  } else if (whole < 60) {
    days = whole + 1;  // before the leap day that 1900 did not have
  } else {
    days = whole;      // 60, the missing 29 February, shows as 28 February
  }
  return (days - kUnixEpochSerial) * kMsPerDay + frac;
}

struct PendingShared {
  qint32 sheet, row, column;
  qint64 index;
};

struct ReadState {
  const XlsxLimits& limits;
  const std::vector<DateKind>& styles;
  bool date1904;
  qint64 cells = 0;
  qint64 maxShared = -1;
  std::vector<PendingShared> pending;
};

SheetCell numberCell(QStringView v, DateKind dates, bool date1904) {
  SheetCell cell;
  bool ok = false;
  const QString trimmed = v.trimmed().toString();
  bool integral = !trimmed.isEmpty();
  for (qsizetype i = 0; i < trimmed.size() && integral; ++i)
    integral = trimmed[i].isDigit() || (i == 0 && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+')));
  const qint64 asInt = integral ? trimmed.toLongLong(&ok) : 0;
  const double value = ok ? double(asInt) : trimmed.toDouble(&ok);
  if (!ok) {
    cell.kind = SheetCell::Kind::text;
    cell.text = trimmed;
    return cell;
  }
  if (dates != DateKind::none) {
    if (const auto ms = serialToMsecs(value, date1904)) {
      if (dates == DateKind::time) {
        cell.kind = SheetCell::Kind::time;
        cell.msecs = ((*ms % kMsPerDay) + kMsPerDay) % kMsPerDay;
      } else {
        cell.kind = SheetCell::Kind::dateTime;
        cell.msecs = *ms;
      }
      return cell;
    }
  }
  if (integral) {
    cell.kind = SheetCell::Kind::integer;
    cell.integer = asInt;
  } else {
    cell.kind = SheetCell::Kind::decimal;
    cell.number = value;
  }
  return cell;
}

// The text of an <is> or <si> element: plain or rich runs, phonetic runs left out.
QString richText(Xml& xml) {
  QString text;
  while (xml.nextChild()) {
    if (xml.name() == QLatin1String("t")) {
      text += xml.text();
    } else if (xml.name() == QLatin1String("r")) {
      while (xml.nextChild()) {
        if (xml.name() == QLatin1String("t")) text += xml.text();
        else xml.skip();
      }
    } else {
      xml.skip();  // rPh, phoneticPr
    }
  }
  return unescape(text);
}

SheetCell readCell(Xml& xml, ReadState& state, qint32 sheetIndex, qint32 row, qint32 column) {
  const QString type = xml.attr(QLatin1String("t")).toString();
  const int style = xml.attr(QLatin1String("s")).toInt();
  const DateKind dates = style >= 0 && size_t(style) < state.styles.size() ? state.styles[size_t(style)] : DateKind::none;
  std::optional<QString> v;
  std::optional<QString> inlineText;
  while (xml.nextChild()) {
    if (xml.name() == QLatin1String("v")) v = xml.text();
    else if (xml.name() == QLatin1String("is")) inlineText = richText(xml);
    else xml.skip();  // <f>: the cached value stands for the formula
  }
  SheetCell cell;
  if (type == QLatin1String("inlineStr")) {
    if (inlineText) {
      cell.kind = SheetCell::Kind::text;
      cell.text = *inlineText;
    }
    return cell;
  }
  if (!v) return cell;
  if (type == QLatin1String("s")) {
    bool ok = false;
    const qint64 index = v->trimmed().toLongLong(&ok);
    if (!ok || index < 0) fail(QStringLiteral("%1: bad shared string index \"%2\"").arg(xml.part(), v->left(20)));
    if (index >= state.limits.maxSharedStrings)
      fail(QStringLiteral("%1: shared string index %2 passes the cap of %3")
               .arg(xml.part())
               .arg(index)
               .arg(state.limits.maxSharedStrings));
    state.maxShared = std::max(state.maxShared, index);
    state.pending.push_back({sheetIndex, row, column, index});
    cell.kind = SheetCell::Kind::text;
  } else if (type == QLatin1String("str")) {
    cell.kind = SheetCell::Kind::text;
    cell.text = unescape(*v);
  } else if (type == QLatin1String("b")) {
    cell.kind = SheetCell::Kind::boolean;
    cell.boolean = v->trimmed() == QLatin1String("1") || v->trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  } else if (type == QLatin1String("e")) {
    cell.kind = SheetCell::Kind::error;
    cell.text = *v;
  } else if (type == QLatin1String("d")) {
    QDateTime at = QDateTime::fromString(v->trimmed(), Qt::ISODateWithMs);
    if (!at.isValid()) {
      cell.kind = SheetCell::Kind::text;
      cell.text = *v;
    } else {
      if (at.timeSpec() == Qt::LocalTime) at.setTimeSpec(Qt::UTC);
      if (dates == DateKind::time) {
        cell.kind = SheetCell::Kind::time;
        cell.msecs = at.toUTC().time().msecsSinceStartOfDay();
      } else {
        cell.kind = SheetCell::Kind::dateTime;
        cell.msecs = at.toMSecsSinceEpoch();
      }
    }
  } else {
    cell = numberCell(*v, dates, state.date1904);
  }
  return cell;
}

Sheet readSheet(Archive& archive, const QString& name, const QString& part, ReadState& state, qint32 sheetIndex) {
  Sheet sheet;
  sheet.name = name;
  const XlsxLimits& limits = state.limits;
  Xml xml(archive, part, limits);
  qint64 width = 0;
  bool pastLimit = false;
  if (xml.nextChild()) {  // <worksheet>
  while (!pastLimit && xml.nextChild()) {
    if (xml.name() != QLatin1String("sheetData")) {
      xml.skip();
      continue;
    }
    qint64 lastRow = 0;
    while (!pastLimit && xml.nextChild()) {
      if (xml.name() != QLatin1String("row")) {
        xml.skip();
        continue;
      }
      const qint64 number = xml.hasAttr(QLatin1String("r")) ? parseRowNumber(xml.attr(QLatin1String("r")), part) : lastRow + 1;
      if (number <= lastRow) fail(QStringLiteral("%1: row %2 comes after row %3").arg(part).arg(number).arg(lastRow));
      if (number > limits.maxRows) {
        pastLimit = true;  // rows past the limit are never inflated
        break;
      }
      lastRow = number;
      while (sheet.rows.size() < number - 1) sheet.rows.append(QList<SheetCell>());  // a gap is empty rows
      QList<SheetCell>& cells = sheet.rows.emplace_back();
      const qint32 rowPos = qint32(sheet.rows.size() - 1);
      qint64 lastColumn = -1;
      while (xml.nextChild()) {
        if (xml.name() != QLatin1String("c")) {
          xml.skip();
          continue;
        }
        qint64 column = lastColumn + 1;
        if (xml.hasAttr(QLatin1String("r"))) {
          const QStringView ref = xml.attr(QLatin1String("r"));
          qsizetype letters = 0;
          while (letters < ref.size() && ref[letters].isLetter()) ++letters;
          column = columnOfLetters(ref.left(letters));
          if (column < 0) fail(QStringLiteral("%1: bad cell reference \"%2\"").arg(part, ref.left(20).toString()));
        }
        if (column >= limits.maxColumns)
          fail(QStringLiteral("%1: column %2 lies beyond the last column XFD").arg(part).arg(column + 1));
        if (column <= lastColumn)
          fail(QStringLiteral("%1: cell in column %2 comes after column %3 in row %4")
                   .arg(part)
                   .arg(column + 1)
                   .arg(lastColumn + 1)
                   .arg(number));
        state.cells += column - lastColumn;
        if (state.cells > limits.maxCells) fail(QStringLiteral("more than %1 cells in the kept rows").arg(limits.maxCells));
        while (cells.size() < column) cells.append(SheetCell());
        cells.append(readCell(xml, state, sheetIndex, rowPos, qint32(column)));
        lastColumn = column;
      }
      width = std::max(width, qint64(cells.size()));
    }
  }
  }
  if (!pastLimit) xml.finish();
  // Rows as wide as the widest.
  if (qint64(sheet.rows.size()) * width > limits.maxCells)
    fail(QStringLiteral("more than %1 cells in the kept rows").arg(limits.maxCells));
  for (auto& row : sheet.rows)
    while (row.size() < width) row.append(SheetCell());
  return sheet;
}

std::vector<QString> readSharedStrings(Archive& archive, const QString& part, qint64 upTo, const XlsxLimits& limits) {
  std::vector<QString> result;
  Xml xml(archive, part, limits);
  if (xml.nextChild()) {
    while (qint64(result.size()) <= upTo && xml.nextChild()) {
      if (xml.name() == QLatin1String("si")) result.push_back(richText(xml));
      else xml.skip();
    }
  }
  if (qint64(result.size()) <= upTo)
    fail(QStringLiteral("%1 holds %2 strings; string %3 is missing").arg(part).arg(result.size()).arg(upTo));
  return result;
}

}  // namespace

qint64 columnOfLetters(QStringView letters) {
  if (letters.isEmpty() || letters.size() > 7) return -1;
  qint64 n = 0;
  for (const QChar c : letters) {
    const char16_t u = c.toUpper().unicode();
    if (u < 'A' || u > 'Z') return -1;
    n = n * 26 + (u - 'A' + 1);
  }
  return n - 1;
}

XlsxWorkbook readXlsx(const QByteArray& bytes, const XlsxLimits& limits) {
  Archive archive(bytes, limits);
  XlsxWorkbook book;

  QString workbookPart = QStringLiteral("xl/workbook.xml");
  if (const auto office = findType(readRelationships(archive, QStringLiteral("_rels/.rels"), QString(), limits),
                                   QLatin1String("/officeDocument")))
    workbookPart = office->target;
  const QList<Relationship> rels = readRelationships(archive, relsPartOf(workbookPart), workbookPart, limits);

  struct SheetRef {
    QString name, rid;
  };
  QList<SheetRef> refs;
  {
    Xml xml(archive, workbookPart, limits);
    if (xml.nextChild()) {
      while (xml.nextChild()) {
        if (xml.name() == QLatin1String("workbookPr")) {
          const QStringView v = xml.attr(QLatin1String("date1904"));
          book.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
          xml.skip();
        } else if (xml.name() == QLatin1String("sheets")) {
          while (xml.nextChild()) {
            if (xml.name() == QLatin1String("sheet")) {
              if (refs.size() >= limits.maxSheets) fail(QStringLiteral("more than %1 sheets").arg(limits.maxSheets));
              refs.append({xml.attr(QLatin1String("name")).toString(), xml.attr(QLatin1String("id")).toString()});
            }
            xml.skip();
          }
        } else {
          xml.skip();
        }
      }
    }
    xml.finish();
  }

  std::vector<DateKind> styles;
  if (const auto s = findType(rels, QLatin1String("/styles")); s && archive.find(s->target))
    styles = readStyles(archive, s->target, limits);

  ReadState state{limits, styles, book.date1904, 0, -1, {}};
  for (const SheetRef& ref : refs) {
    QString part;
    for (const auto& r : rels)
      if (r.id == ref.rid) part = r.target;
    if (part.isEmpty()) fail(QStringLiteral("sheet \"%1\" has no part (relationship \"%2\")").arg(ref.name, ref.rid));
    book.sheets.append(readSheet(archive, ref.name, part, state, qint32(book.sheets.size())));
  }

  if (state.maxShared >= 0) {
    const auto shared = findType(rels, QLatin1String("/sharedStrings"));
    if (!shared) fail(QStringLiteral("part missing: shared strings"));
    const std::vector<QString> strings = readSharedStrings(archive, shared->target, state.maxShared, limits);
    for (const PendingShared& p : state.pending) book.sheets[p.sheet].rows[p.row][p.column].text = strings[size_t(p.index)];
  }
  book.bytesInflated = archive.inflated;
  return book;
}

}  // namespace platform::spreadsheet
