/*
 * Reads an xlsx workbook, a ZIP archive of XML parts, into typed sheets. Relationships lead from
 * the archive's root to the workbook part and from there to the styles, the sheets and the shared
 * strings; each part is inflated in chunks straight into a pull parser. Date base and styles are
 * read before the sheets, because they decide what a number means, and shared strings after them,
 * because only then is the highest index in use known. One set of counters runs through the whole
 * read to hold it to its caps. Refusals are thrown from any depth and become a failure result at
 * the public entry points.
 */
#include "platform/spreadsheet/xlsx_reader.h"

#include "platform/spreadsheet/xml_scan.h"

#include <zip.h>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <charconv>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform::spreadsheet {
namespace {

using K = SpreadsheetFailure;

// The texts of a failure's arguments; a faulty value from the file is cut
// at 20 bytes.
QString argText(const QString& text) { return text; }
// The cut counts bytes, not characters, so a long value may end in the middle of a multi-byte
// character; fromUtf8 then puts a replacement character there.
QString argText(QByteArrayView value) { return QString::fromUtf8(value.first(std::min<qsizetype>(20, value.size()))); }
template <class N>
  requires std::is_arithmetic_v<N> QString argText(N n) { return QString::number(n); }

// Only on the way out of a refused file (see SpreadsheetFault). Out of line
// and handed the bare facts, so that the loops that call it stay small.
template <class... A>
[[noreturn, gnu::cold, gnu::noinline]] void fail(K kind, const A&... args) {
  // The arguments become texts in the order given, which must be the order failureText expects:
  // part, 3, 5 with rowOutOfOrder reads "row 3 comes after row 5".
  throw SpreadsheetFault{failure(kind, QStringList{argText(args)...})};
}

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kUnixEpochSerial = 25569;  // 1970-01-01 counted from 1899-12-30
constexpr qint64 kBase1904Days = 1462;      // 1904-01-01 counted from 1899-12-30
constexpr double kLastSerial = 2958466;     // the day after 9999-12-31

// Closes with zip_discard rather than zip_close, since nothing is ever written back. It also works
// during unwinding, as it has no error to report.
struct ArchiveDiscard {
  void operator()(zip_t* z) const { zip_discard(z); }
};

// One archive opened over bytes held in memory or over a file, which libzip
// then reads piece by piece (its directory and the parts asked for, never
// the whole file). The handle is owned from the moment it opens: a
// constructor that throws past that point (too many entries) still closes it.
class Archive {
 public:
  // The member copy, not the parameter, is handed to libzip: the buffer source does not copy the
  // data, and the 0 tells it not to free them.
  Archive(const QByteArray& bytes, const XlsxLimits& limits) : bytes_(bytes), limits_(limits) {
    zip_error_t error;
    zip_error_init(&error);
    open(zip_source_buffer_create(bytes_.constData(), size_t(bytes_.size()), 0, &error), error);
  }
  Archive(const QString& path, const XlsxLimits& limits) : limits_(limits) {
    zip_error_t error;
    zip_error_init(&error);
    open(zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &error), error);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // An exact name wins over one that differs only in case, so an archive holding both "xl/A.xml"
  // and "xl/a.xml" still gives the one asked for. When two entries have the same name, the later
  // one is found, because inserting into the hash replaces the earlier index.
  std::optional<qint64> find(const QString& name) const {
    if (auto it = names_.constFind(name); it != names_.constEnd()) return *it;
    if (auto it = folded_.constFind(name.toLower()); it != folded_.constEnd()) return *it;
    return std::nullopt;
  }

  zip_t* zip = nullptr;
  // Bytes inflated so far from all parts together. PartStream adds to it, and it is never reset
  // between parts, which is what makes the workbook cap hold over the whole read.
  qint64 inflated = 0;

 private:
  // Takes the source (null when it could not be made) and its error.
  void open(zip_source_t* source, zip_error_t& error) {
    if (source) handle_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!handle_) {
      // libzip takes over the source only when opening succeeds; after a failed open it still
      // belongs to the caller and has to be freed here.
      if (source) zip_source_free(source);
      // The message belongs to the error object, so it is copied before zip_error_fini releases
      // it.
      const QString why = QString::fromUtf8(zip_error_strerror(&error));
      zip_error_fini(&error);
      fail(K::notZip, why);
    }
    zip_error_fini(&error);
    zip = handle_.get();
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // Checked before the loop, so that an archive with too many entries is refused before any name
    // is indexed.
    if (count > limits_.maxEntries) fail(K::tooManyEntries, limits_.maxEntries);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* name = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
      if (!name) continue;
      // Some archives separate folders with backslashes. Names are stored with "/", the form
      // resolveTarget produces, so that the two can match.
      const QString n = QString::fromUtf8(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
      names_.insert(n, i);
      folded_.insert(n.toLower(), i);
    }
  }

  // Declared before the handle, so it is destroyed after it: the archive is closed while the bytes
  // it reads from still exist.
  QByteArray bytes_;  // an image in memory: libzip reads from it for the archive's life
  std::unique_ptr<zip_t, ArchiveDiscard> handle_;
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
    if (!index) fail(K::partMissing, name);
    file_ = zip_fopen_index(archive.zip, zip_uint64_t(*index), 0);
    if (!file_) fail(K::partNotOpened, name, QString::fromUtf8(zip_strerror(archive.zip)));
  }
  ~PartStream() {
    if (file_) zip_fclose(file_);
  }
  PartStream(const PartStream&) = delete;
  PartStream& operator=(const PartStream&) = delete;

  // Inflates up to `max` bytes of the part into `to`; 0 at its end.
  qint64 read(char* to, qint64 max) {
    // Once the end was seen, further calls return 0 without going back to libzip.
    if (done_) return 0;
    const zip_int64_t n = zip_fread(file_, to, zip_uint64_t(max));
    if (n < 0) fail(K::partDamaged, name_, QString::fromUtf8(zip_file_strerror(file_)));
    if (n == 0) {
      done_ = true;
      return 0;
    }
    // Counted after inflating, from the bytes that really came out and not from the size the
    // archive declares. A cap can therefore be passed by one chunk at most before the read is
    // refused, and that chunk is not handed on as read.
    read_ += n;
    archive_.inflated += n;
    if (read_ > limits_.maxPartBytes) fail(K::partTooLarge, name_, limits_.maxPartBytes);
    if (archive_.inflated > limits_.maxTotalBytes) fail(K::workbookTooLarge, limits_.maxTotalBytes);
    return n;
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
class Xml : public XmlScan {
 public:
  Xml(Archive& archive, const QString& part, const XlsxLimits& limits)
      : Xml(std::make_unique<PartStream>(archive, part, limits)) {}

 private:
  // The base class is built first, so it captures the raw pointer while the parameter still owns
  // the stream. Moving the unique_ptr into the member afterwards leaves the stream at the same
  // address, and the pointer stays good for the parser's life.
  explicit Xml(std::unique_ptr<PartStream> stream)
      : XmlScan([s = stream.get()](char* to, qint64 max) { return s->read(to, max); }, stream->name()),
        stream_(std::move(stream)) {}
  std::unique_ptr<PartStream> stream_;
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

// Keeps the trailing slash, so the result can be put directly before a file name; a part at the
// root gives an empty text.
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

// "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels".
QString relsPartOf(const QString& part) {
  const QString folder = folderOf(part);
  return folder + QStringLiteral("_rels/") + part.mid(folder.size()) + QStringLiteral(".rels");
}

struct Relationship {
  QString id;
  QString type;
  QString target;  // resolved part name
};

// A relationships part that does not exist gives an empty list and no failure; callers decide
// which relationships they cannot do without. External targets are left out, since they name
// nothing inside the archive.
QList<Relationship> readRelationships(Archive& archive, const QString& relsPart, const QString& sourcePart,
                                      const XlsxLimits& limits) {
  QList<Relationship> result;
  if (!archive.find(relsPart)) return result;
  Xml xml(archive, relsPart, limits);
  const QString folder = folderOf(sourcePart);
  if (!xml.nextChild()) return result;
  // The loop pattern of all the readers here: the first nextChild enters the root, each later one
  // opens a child, and that child must be consumed by skip, by reading its text or by an inner
  // loop before the next is asked for.
  while (xml.nextChild()) {
    if (xml.nameIs("Relationship") && xml.attr("TargetMode") != QLatin1String("External")) {
      result.append({xml.attr("Id"), xml.attr("Type"), resolveTarget(folder, xml.attr("Target"))});
    }
    xml.skip();
  }
  xml.finish();
  return result;
}

// Compares only the end of the type, because the URI before it differs between the transitional
// and strict forms of the format. The first match wins.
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
      if (!inner.isEmpty() &&
          (inner.count(QLatin1Char('h')) == inner.size() || inner.count(QLatin1Char('m')) == inner.size() ||
           inner.count(QLatin1Char('s')) == inner.size()))
        plain += inner.at(0) == QLatin1Char('m') ? QLatin1Char('s') : inner.at(0);  // [mm] is minutes
      i = end;
    } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
      ++i;
    } else {
      plain += c.toLower();
    }
  }
  // Removed before the letters are looked at, or the "m" of "am/pm" would count as a month or
  // minute.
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
  // The order settles what "m" means. "yyyy-mm-dd" has d and y and is a date; "hh:mm" has h, so
  // its m is minutes and it is a time; "mmm" has m alone, which is a month. "d hh:mm" counts as a
  // date because d is tested first.
  if (d || y) return DateKind::dateTime;
  if (h || s) return DateKind::time;
  if (m) return DateKind::dateTime;
  return DateKind::none;
}

// Formats known by number alone, without a code in the styles part. Ids outside these ranges show
// plain numbers; 14 is a date, 2 is not.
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
  // Must be filled before the first xf is read, because each style's kind is settled as soon as
  // its xf appears.
  QHash<int, DateKind> custom;
  if (!xml.nextChild()) return result;
  while (xml.nextChild()) {
    if (xml.nameIs("numFmts")) {
      while (xml.nextChild()) {
        if (xml.nameIs("numFmt")) custom.insert(xml.attr("numFmtId").toInt(), classifyFormat(xml.attr("formatCode")));
        xml.skip();
      }
    } else if (xml.nameIs("cellXfs")) {
      while (xml.nextChild()) {
        if (xml.nameIs("xf")) {
          // The cap on cells also bounds the styles, so this list cannot outgrow the cells it
          // could serve.
          if (qint64(result.size()) >= limits.maxCells) fail(K::tooManyStyles, part);
          const int id = xml.attr("numFmtId").toInt();
          // One entry for each xf in document order, so the position in the vector is the number a
          // cell gives in its "s" attribute. A format code from the file takes precedence over the
          // built-in meaning of the same id.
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

QByteArrayView trimmedBytes(QByteArrayView v) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!v.isEmpty() && space(v.front())) v = v.sliced(1);
  while (!v.isEmpty() && space(v.back())) v.chop(1);
  return v;
}

// A whole number of decimal digits with an optional sign; nothing else.
std::optional<qint64> integerOf(QByteArrayView v) {
  // from_chars takes a minus sign but no plus sign, so the plus is removed first.
  if (!v.isEmpty() && v.front() == '+') v = v.sliced(1);
  qint64 n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // Requiring the parse to end at the last byte refuses "12a" and "1.5"; a number beyond 64 bits
  // is refused through the error code.
  if (v.isEmpty() || ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return n;
}

qint64 parseRowNumber(QByteArrayView text, const QString& part) {
  const std::optional<qint64> n = integerOf(trimmedBytes(text));
  if (!n || *n < 1) fail(K::badRowNumber, part, text);
  return *n;
}

// The column of a cell reference such as "AB12" (its letters); -1 when it
// does not start with column letters.
qint64 columnOfLetterBytes(QByteArrayView ref) {
  qint64 n = 0;
  qsizetype i = 0;
  for (; i < ref.size(); ++i) {
    const char c = ref[i];
    const char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    if (u < 'A' || u > 'Z') break;
    if (i == 7) return -1;
    n = n * 26 + (u - 'A' + 1);
  }
  if (i == 0 || (i < ref.size() && (ref[i] & 0x80))) return -1;
  return n - 1;
}

// A date serial as milliseconds since the epoch, or nothing when it lies
// outside the years 1900 to 9999.
std::optional<qint64> serialToMsecs(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial) return std::nullopt;
  qint64 whole = qint64(std::floor(serial));
  qint64 frac = std::llround((serial - double(whole)) * double(kMsPerDay));
  // Rounding to milliseconds can reach a full day: a fraction of 0.9999999999 rounds to 86400000,
  // which is carried into the next day so that the fraction stays below one day.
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
    days = whole;  // 60, the missing 29 February, shows as 28 February
  }
  return (days - kUnixEpochSerial) * kMsPerDay + frac;
}

// A cell that waits for its shared text. It is kept as positions and not as a pointer, because the
// lists holding the cells may move as they grow. Positions stay right since rows and cells are
// only ever added at the end.
struct PendingShared {
  qint32 sheet, row, column;
  qint64 index;
};

// Lives across all sheets of one workbook, so `cells` is held against the cap for the sheets
// together and `maxShared` is the highest index any of them uses; -1 means no shared string was
// met.
struct ReadState {
  const XlsxLimits& limits;
  const std::vector<DateKind>& styles;
  bool date1904;
  qint64 cells = 0;
  qint64 maxShared = -1;
  std::vector<PendingShared> pending;
  std::string value;  // the <v> being read, reused from cell to cell
};

// Whole numbers are parsed as integers first to keep them exact: 9007199254740993 would lose its
// last digit as a double. Whatever does not fit 64 bits or has a fraction or exponent is parsed as
// a double, so "1e3" is a decimal. Text that is no number at all is kept as text instead of
// refusing the file.
SheetCell numberCell(QByteArrayView raw, DateKind dates, bool date1904) {
  SheetCell cell;
  const QByteArrayView trimmed = trimmedBytes(raw);
  bool integral = !trimmed.isEmpty();
  for (qsizetype i = 0; i < trimmed.size() && integral; ++i)
    integral = (trimmed[i] >= '0' && trimmed[i] <= '9') || (i == 0 && (trimmed[i] == '-' || trimmed[i] == '+'));
  const std::optional<qint64> asInt = integral ? integerOf(trimmed) : std::nullopt;
  bool ok = asInt.has_value();
  double value = ok ? double(*asInt) : 0;
  if (!ok) {
    const QByteArrayView body = !trimmed.isEmpty() && trimmed.front() == '+' ? trimmed.sliced(1) : trimmed;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    ok = !body.isEmpty() && ec == std::errc() && end == body.data() + body.size();
  }
  if (!ok) {
    cell.kind = SheetCell::Kind::text;
    cell.text = QString::fromUtf8(trimmed);
    return cell;
  }
  if (dates != DateKind::none) {
    // A serial outside the date range falls through and stays a plain number, so the value is not
    // lost.
    if (const auto ms = serialToMsecs(value, date1904)) {
      if (dates == DateKind::time) {
        cell.kind = SheetCell::Kind::time;
        // Days before 1970 give negative milliseconds, whose remainder is negative too; adding a
        // day and reducing again brings it into range. Serial 0.5 leaves -43200000, which becomes
        // 43200000, noon.
        cell.msecs = ((*ms % kMsPerDay) + kMsPerDay) % kMsPerDay;
      } else {
        cell.kind = SheetCell::Kind::dateTime;
        cell.msecs = *ms;
      }
      return cell;
    }
  }
  if (asInt) {
    cell.kind = SheetCell::Kind::integer;
    cell.integer = *asInt;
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
    if (xml.nameIs("t")) {
      text += xml.text();
    } else if (xml.nameIs("r")) {
      while (xml.nextChild()) {
        if (xml.nameIs("t"))
          text += xml.text();
        else
          xml.skip();
      }
    } else {
      xml.skip();  // rPh, phoneticPr
    }
  }
  return unescape(text);
}

enum class CellType : quint8 { number, shared, inlineText, formulaText, boolean, error, date };

// A missing type means number, and so does an unknown one; numberCell then keeps the value as text
// if it does not parse.
CellType cellTypeOf(QByteArrayView t) {
  if (t.isNull() || t == "n") return CellType::number;
  if (t == "s") return CellType::shared;
  if (t == "inlineStr") return CellType::inlineText;
  if (t == "str") return CellType::formulaText;
  if (t == "b") return CellType::boolean;
  if (t == "e") return CellType::error;
  if (t == "d") return CellType::date;
  return CellType::number;
}

SheetCell readCell(Xml& xml, ReadState& state, qint32 sheetIndex, qint32 row, qint32 column) {
  // Attribute views die when the parser moves on: take them first.
  const CellType type = cellTypeOf(xml.rawAttr("t"));
  const int style = int(integerOf(trimmedBytes(xml.rawAttr("s"))).value_or(0));
  // A style index outside the table, or a workbook without styles, means no date format.
  const DateKind dates =
      style >= 0 && size_t(style) < state.styles.size() ? state.styles[size_t(style)] : DateKind::none;
  std::string& buffer = state.value;
  buffer.clear();
  bool hasValue = false;
  std::optional<QString> inlineText;
  while (xml.nextChild()) {
    if (xml.nameIs("v")) {
      buffer.clear();
      xml.textBytes(buffer);
      hasValue = true;
    } else if (xml.nameIs("is")) {
      inlineText = richText(xml);
    } else {
      xml.skip();  // <f>: the cached value stands for the formula
    }
  }
  SheetCell cell;
  if (type == CellType::inlineText) {
    if (inlineText) {
      cell.kind = SheetCell::Kind::text;
      cell.text = *inlineText;
    }
    return cell;
  }
  // A cell that carries only a style, or a formula without a cached value, stays empty.
  if (!hasValue) return cell;
  const QByteArrayView v(buffer.data(), qsizetype(buffer.size()));
  switch (type) {
    case CellType::shared: {
      const std::optional<qint64> index = integerOf(trimmedBytes(v));
      if (!index || *index < 0) fail(K::badSharedIndex, xml.part(), v);
      // Checked here so that the highest index, which decides how many strings are read later,
      // remains below the cap.
      if (*index >= state.limits.maxSharedStrings)
        fail(K::sharedIndexPastCap, xml.part(), *index, state.limits.maxSharedStrings);
      state.maxShared = std::max(state.maxShared, *index);
      // The kind is set now and the text stays blank until readWorkbook fills it in after the last
      // sheet.
      state.pending.push_back({sheetIndex, row, column, *index});
      cell.kind = SheetCell::Kind::text;
      break;
    }
    case CellType::formulaText:
      cell.kind = SheetCell::Kind::text;
      cell.text = unescape(QString::fromUtf8(v));
      break;
    case CellType::boolean: {
      const QByteArrayView b = trimmedBytes(v);
      cell.kind = SheetCell::Kind::boolean;
      cell.boolean = b == "1" || QByteArrayView(b).compare("true", Qt::CaseInsensitive) == 0;
      break;
    }
    case CellType::error:
      cell.kind = SheetCell::Kind::error;
      cell.text = QString::fromUtf8(v);
      break;
    case CellType::date: {
      QDateTime at = QDateTime::fromString(QString::fromUtf8(trimmedBytes(v)), Qt::ISODateWithMs);
      if (!at.isValid()) {
        cell.kind = SheetCell::Kind::text;
        cell.text = QString::fromUtf8(v);
      } else {
        // A text without an offset is parsed as local time. Changing the spec keeps the clock
        // reading, so 12:00 is 12:00 UTC on any machine; a text with "+02:00" keeps its offset and
        // becomes 10:00 UTC.
        if (at.timeSpec() == Qt::LocalTime) at.setTimeSpec(Qt::UTC);
        if (dates == DateKind::time) {
          cell.kind = SheetCell::Kind::time;
          cell.msecs = at.toUTC().time().msecsSinceStartOfDay();
        } else {
          cell.kind = SheetCell::Kind::dateTime;
          cell.msecs = at.toMSecsSinceEpoch();
        }
      }
      break;
    }
    // Only numbers arrive here, as inline text has returned above.
    default: cell = numberCell(v, dates, state.date1904); break;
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
  if (xml.nextChild()) {     // <worksheet>
    qint64 expectWidth = 0;  // from <dimension>, only to size the lists
    while (!pastLimit && xml.nextChild()) {
      if (xml.nameIs("dimension")) {
        const QByteArrayView ref = xml.rawAttr("ref");
        const QByteArrayView last = ref.sliced(ref.lastIndexOf(':') + 1);
        const qint64 column = columnOfLetterBytes(last);
        qsizetype digits = 0;
        while (digits < last.size() && !(last[digits] >= '0' && last[digits] <= '9')) ++digits;
        const qint64 rows = std::min(integerOf(last.sliced(digits)).value_or(0), limits.maxRows);
        // "A1:C10" gives column 2 and 10 rows, so room for 10 rows of 3 cells. The declared size
        // is a mere hint: one that is missing, malformed or beyond the caps reserves nothing, and
        // the real cells are checked on their own.
        if (column >= 0 && column < limits.maxColumns && rows > 0 && rows * (column + 1) <= limits.maxCells) {
          expectWidth = column + 1;
          sheet.rows.reserve(rows);
          state.pending.reserve(state.pending.size() + size_t(rows * expectWidth));
        }
        xml.skip();
        continue;
      }
      if (!xml.nameIs("sheetData")) {
        xml.skip();
        continue;
      }
      qint64 lastRow = 0;
      while (!pastLimit && xml.nextChild()) {
        if (!xml.nameIs("row")) {
          xml.skip();
          continue;
        }
        const QByteArrayView rowRef = xml.rawAttr("r");
        const qint64 number = rowRef.isNull() ? lastRow + 1 : parseRowNumber(rowRef, part);
        // Row numbers must rise strictly, because rows are only appended; a repeated or earlier
        // number would have no place to go.
        if (number <= lastRow) fail(K::rowOutOfOrder, part, number, lastRow);
        if (number > limits.maxRows) {
          pastLimit = true;  // rows past the limit are never inflated
          break;
        }
        lastRow = number;
        while (sheet.rows.size() < number - 1) sheet.rows.append(QList<SheetCell>());  // a gap is empty rows
        // The reference holds only until another row is added, which does not happen while this
        // row's cells are read.
        QList<SheetCell>& cells = sheet.rows.emplace_back();
        cells.reserve(std::max(width, expectWidth));
        const qint32 rowPos = qint32(sheet.rows.size() - 1);
        qint64 lastColumn = -1;
        while (xml.nextChild()) {
          if (!xml.nameIs("c")) {
            xml.skip();
            continue;
          }
          qint64 column = lastColumn + 1;
          if (const QByteArrayView ref = xml.rawAttr("r"); !ref.isNull()) {
            column = columnOfLetterBytes(ref);
            if (column < 0) fail(K::badCellReference, part, ref);
          }
          if (column >= limits.maxColumns) fail(K::columnPastLast, part, column + 1);
          if (column <= lastColumn) fail(K::cellOutOfOrder, part, column + 1, lastColumn + 1, number);
          // Skipped columns count as cells, since they are filled with empty ones: after column B,
          // a cell in E adds 3. The cap is tested before the filling, so a distant reference is
          // refused before it takes memory.
          state.cells += column - lastColumn;
          if (state.cells > limits.maxCells) fail(K::tooManyCells, limits.maxCells);
          while (cells.size() < column) cells.append(SheetCell());
          cells.append(readCell(xml, state, sheetIndex, rowPos, qint32(column)));
          lastColumn = column;
        }
        width = std::max(width, qint64(cells.size()));
      }
    }
  }
  // A read stopped at the row limit ends inside open elements, so the rest of the part is neither
  // read nor checked.
  if (!pastLimit) xml.finish();
  // Rows as wide as the widest.
  if (qint64(sheet.rows.size()) * width > limits.maxCells) fail(K::tooManyCells, limits.maxCells);
  for (auto& row : sheet.rows)
    while (row.size() < width) row.append(SheetCell());
  return sheet;
}

// Stops once string `upTo` is read, so the remainder of a long table is never parsed. Index 4
// needs five strings; a part with three fails with "holds 3 strings; string 4 is missing".
std::vector<QString> readSharedStrings(Archive& archive, const QString& part, qint64 upTo, const XlsxLimits& limits) {
  std::vector<QString> result;
  Xml xml(archive, part, limits);
  if (xml.nextChild()) {
    while (qint64(result.size()) <= upTo && xml.nextChild()) {
      if (xml.nameIs("si"))
        result.push_back(richText(xml));
      else
        xml.skip();
    }
  }
  if (qint64(result.size()) <= upTo) fail(K::sharedStringMissing, part, qint64(result.size()), upTo);
  return result;
}

}  // namespace

// Unlike columnOfLetterBytes, the whole text must be letters: "AB" gives 27, while "AB12" gives
// -1.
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

namespace {
XlsxWorkbook readWorkbook(Archive& archive, const XlsxLimits& limits) {
  XlsxWorkbook book;

  // The usual place, used when the root relationships name no office document.
  QString workbookPart = QStringLiteral("xl/workbook.xml");
  if (const auto office = findType(readRelationships(archive, QStringLiteral("_rels/.rels"), QString(), limits),
                                   QLatin1String("/officeDocument")))
    workbookPart = office->target;
  const QList<Relationship> rels = readRelationships(archive, relsPartOf(workbookPart), workbookPart, limits);

  struct SheetRef {
    QString name, rid;
  };
  // The sheets are only listed here and read later, when the date base and the styles are known.
  QList<SheetRef> refs;
  {
    Xml xml(archive, workbookPart, limits);
    if (xml.nextChild()) {
      while (xml.nextChild()) {
        if (xml.nameIs("workbookPr")) {
          const QString v = xml.attr("date1904");
          book.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
          xml.skip();
        } else if (xml.nameIs("sheets")) {
          while (xml.nextChild()) {
            if (xml.nameIs("sheet")) {
              if (refs.size() >= limits.maxSheets) fail(K::tooManySheets, limits.maxSheets);
              refs.append({xml.attr("name"), xml.attr("id")});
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

  // Holds references to `limits` and `styles`, so the styles must be complete and stay in place
  // until the last sheet is read.
  ReadState state{limits, styles, book.date1904, 0, -1, {}, {}};
  for (const SheetRef& ref : refs) {
    QString part;
    for (const auto& r : rels)
      if (r.id == ref.rid) part = r.target;
    if (part.isEmpty()) fail(K::sheetWithoutPart, ref.name, ref.rid);
    book.sheets.append(readSheet(archive, ref.name, part, state, qint32(book.sheets.size())));
  }

  if (state.maxShared >= 0) {
    const auto shared = findType(rels, QLatin1String("/sharedStrings"));
    if (!shared) fail(K::partMissing, QStringLiteral("shared strings"));
    const std::vector<QString> strings = readSharedStrings(archive, shared->target, state.maxShared, limits);
    // Every index here is at most maxShared, and readSharedStrings either returns more strings
    // than that or refuses the file, so the lookup stays in range.
    for (const PendingShared& p : state.pending)
      book.sheets[p.sheet].rows[p.row][p.column].text = strings[size_t(p.index)];
  }
  book.bytesInflated = archive.inflated;
  return book;
}
}  // namespace

namespace {
// The bytes in memory or the file's path; a refusal leaves as its failure.
template <class Source>
SheetResult<XlsxWorkbook> readFrom(const Source& source, const XlsxLimits& limits) {
  // Unwinding closes the open part and the archive before the failure is returned. Only refusals
  // are caught; other exceptions, such as running out of memory, pass through to the caller.
  try {
    Archive archive(source, limits);
    return readWorkbook(archive, limits);
  } catch (const SpreadsheetFault& fault) {
    return fault.failure;
  }
}
}  // namespace

SheetResult<XlsxWorkbook> readXlsx(const QByteArray& bytes, const XlsxLimits& limits) {
  return readFrom(bytes, limits);
}

SheetResult<XlsxWorkbook> readXlsxFile(const QString& path, const XlsxLimits& limits) { return readFrom(path, limits); }

// Adds up the sizes stated in the archive's directory without inflating anything, so the total is
// a claim and not a measurement; the caps of a real read do not rest on it. Entries without a
// stated size add nothing, and each size is cut at 2^40 so that an absurd 64-bit value fits the
// signed sum.
std::optional<qint64> xlsxDeclaredBytes(const QString& path) {
  int error = 0;
  std::unique_ptr<zip_t, ArchiveDiscard> zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
  if (!zip) return std::nullopt;
  qint64 total = 0;
  const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
      total += qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 40));
  }
  return total;
}

}  // namespace platform::spreadsheet
