/*
 * Parses UTF-8 comma-separated bytes into one sheet in a single pass over the decoded text. The
 * loop collects characters into a field; endField hands it to csvField, which types it as integer,
 * decimal or text, and endRecord moves the finished fields into the sheet as a row. Too many
 * bytes, invalid UTF-8 or too many fields give a failure, while reaching the row limit just stops
 * the read and keeps the rows so far.
 */
#include "platform/spreadsheet/csv_reader.h"

#include <QStringDecoder>

namespace platform::spreadsheet {
namespace {

bool allDigits(QStringView s) {
  if (s.isEmpty()) return false;
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// An unquoted field that reads as a number: optional sign, digits with an
// optional fraction, an optional exponent.
SheetCell csvField(QString&& text, bool quoted) {
  SheetCell cell;
  cell.kind = SheetCell::Kind::text;
  if (!quoted && !text.isEmpty()) {
    QStringView body(text);
    if (body.front() == QLatin1Char('+') || body.front() == QLatin1Char('-')) body = body.mid(1);
    qsizetype e = body.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QStringView mantissa = e < 0 ? body : body.left(e);
    QStringView exponent = e < 0 ? QStringView() : body.mid(e + 1);
    if (!exponent.isEmpty() && (exponent.front() == QLatin1Char('+') || exponent.front() == QLatin1Char('-')))
      exponent = exponent.mid(1);
    const qsizetype dot = mantissa.indexOf(QLatin1Char('.'));
    const QStringView whole = dot < 0 ? mantissa : mantissa.left(dot);
    const QStringView fraction = dot < 0 ? QStringView() : mantissa.mid(dot + 1);
    const bool mantissaOk = (whole.isEmpty() || allDigits(whole)) && (fraction.isEmpty() || allDigits(fraction)) &&
                            !(whole.isEmpty() && fraction.isEmpty());
    const bool exponentOk = e < 0 || allDigits(exponent);
    if (mantissaOk && exponentOk) {
      bool ok = false;
      if (dot < 0 && e < 0) {
        const qint64 n = text.toLongLong(&ok);
        if (ok) {
          cell.kind = SheetCell::Kind::integer;
          cell.integer = n;
          return cell;
        }
      }
      // Also reached by whole numbers too large for qint64, such as 99999999999999999999, which
      // become decimals.
      const double d = text.toDouble(&ok);
      if (ok) {
        cell.kind = SheetCell::Kind::decimal;
        cell.number = d;
        return cell;
      }
    }
  }
  cell.text = std::move(text);
  return cell;
}

}  // namespace

SheetResult<Sheet> readCsv(const QByteArray& bytes, const CsvLimits& limits) {
  using K = SpreadsheetFailure;
  if (bytes.size() > limits.maxBytes) return failure(K::textTooLarge, {QString::number(limits.maxBytes)});
  QByteArrayView data(bytes);
  if (data.startsWith("\xEF\xBB\xBF")) data = data.sliced(3);
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The conversion to QString is what runs the decoder, so it must come before hasError.
  const QString text = decoder.decode(data);
  if (decoder.hasError()) return failure(K::notUtf8);

  Sheet sheet;
  sheet.name = QStringLiteral("Sheet1");
  QList<SheetCell> record;
  QString field;
  bool quoted = false, inQuotes = false, fieldStarted = false, recordOpen = false;
  qint64 cells = 0;
  // False past the cap of fields.
  auto endField = [&] {
    if (++cells > limits.maxCells) return false;
    record.append(csvField(std::move(field), quoted));
    field = QString();
    quoted = fieldStarted = false;
    return true;
  };
  auto endRecord = [&] {
    if (!endField()) return false;
    sheet.rows.append(std::move(record));
    record = QList<SheetCell>();
    recordOpen = false;
    return true;
  };
  const auto tooManyFields = [&] { return failure(K::tooManyFields, {QString::number(limits.maxCells)}); };
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n && sheet.rows.size() < limits.maxRows; ++i) {
    const QChar c = text[i];
    // Skipped before the quote check, so a CRLF inside a quoted field is stored as a bare line
    // feed too.
    if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) continue;
    recordOpen = true;
    if (inQuotes) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        field += c;
      }
    } else if (c == QLatin1Char('"') && !fieldStarted) {
      // Only a quote at the start of a field opens quoting: a"b keeps its quote, and "12"3 gives
      // the text 123, since quoted stays set until endField.
      inQuotes = quoted = fieldStarted = true;
    } else if (c == QLatin1Char(',')) {
      if (!endField()) return tooManyFields();
    } else if (c == QLatin1Char('\n')) {
      if (!endRecord()) return tooManyFields();
    } else {
      field += c;
      fieldStarted = true;
    }
  }
  // Closes a last record that has no line feed. After "a,b\n" recordOpen is false, so no empty row
  // is added.
  if (recordOpen && sheet.rows.size() < limits.maxRows && !endRecord()) return tooManyFields();
  return sheet;
}

}  // namespace platform::spreadsheet
