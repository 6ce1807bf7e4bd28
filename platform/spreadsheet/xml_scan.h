#pragma once
// A small pull parser for the XML parts of a workbook, working on UTF-8
// bytes fed in chunks as they are inflated. It reads elements, attributes,
// character data, CDATA, comments and processing instructions, decodes the
// predefined and numeric character references, and checks that tags match;
// a DTD is refused. Names are compared without their namespace prefix.
// Views it hands out stay valid until the next call that advances it.
//
// The workbook reader spends most of its time here: a sheet cell is a few
// tags and a number, so the parser avoids Unicode conversion and copies
// until a caller asks for text.
#include "platform/spreadsheet/sheet_cell.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform::spreadsheet {

// How a failure leaves the parser and the parts of the xlsx reader: only
// when a file is refused, so the loops carry no result of their own. The
// readers' entry points catch it and return its failure; it never leaves
// this folder.
struct SpreadsheetFault {
  Failure<SpreadsheetFailure> failure;
};

// What the scanners have looked at on this thread: every byte their loops
// and searches pass over and every name comparison, summed. Reading a part
// costs a bounded number of these per byte, whatever the part holds; tests
// and benchmarks hold the readers to that.
qint64 xmlScanWork();

class XmlScan {
 public:
  // `feed` writes the next bytes of the part to `to` (at most `max`) and
  // says how many; 0 at its end. A part in another encoding than UTF-8 is
  // read whole and converted first.
  using Feed = std::function<qint64(char* to, qint64 max)>;
  XmlScan(Feed feed, QString part);

  // Advances to the next start element below the current element; false at
  // the end element that closes it (or at the end of the document).
  bool nextChild();
  // Skips the rest of the element just started.
  void skip();
  // The character data of the element just started, its children's
  // included, as UTF-8 (appended to `out`); ends after its end tag.
  void textBytes(std::string& out);
  QString text();

  // The local name of the element just started.
  QByteArrayView name() const { return name_; }
  bool nameIs(QByteArrayView local) const {
    return name_.size() == local.size() && std::memcmp(name_.data(), local.data(), size_t(local.size())) == 0;
  }
  // An attribute of the element just started, by local name: its raw value
  // (references not decoded) or a null view when absent.
  QByteArrayView rawAttr(QByteArrayView local) const;
  bool hasAttr(QByteArrayView local) const { return !rawAttr(local).isNull(); }
  QString attr(QByteArrayView local) const;
  // The same for names written as literals: their length is known here, so
  // a cell's few tests measure no text (the view's own constructor would).
  template <qsizetype N>
  bool nameIs(const char (&local)[N]) const {
    return nameIs(QByteArrayView(local, N - 1));
  }
  template <qsizetype N>
  QByteArrayView rawAttr(const char (&local)[N]) const {
    return rawAttr(QByteArrayView(local, N - 1));
  }
  const QString& part() const { return part_; }

  // Reads what is left of a part parsed to its end, so that damage to the
  // entry (checksum, inflation) is noticed.
  void finish();

  // Throws SpreadsheetFault: an XML error in this part at the current line.
  [[noreturn]] void fail(const QString& why) const;

 private:
  enum class Token { start, end, text, eof };
  Token next();
  bool more();  // appends the next chunk; false at the end of the part
  void compact();
  qsizetype find(char c, qsizetype from);
  qsizetype findSeq(QByteArrayView seq, qsizetype from);
  qsizetype tagEnd(qsizetype at);
  bool parseStart(qsizetype at);
  void decodeInto(QByteArrayView raw, std::string& out) const;
  qint64 lineAt(qsizetype at) const;

  Feed feed_;
  QString part_;
  QByteArray buf_;
  qsizetype pos_ = 0;
  qint64 lineBase_ = 1;      // line number at buf_[0]
  bool ended_ = false;       // the feed gave its last chunk
  bool pendingEnd_ = false;  // a self-closing tag owes its end
  bool rootSeen_ = false;
  int depth_ = 0;  // elements open for nextChild's callers
  QByteArrayView name_;
  QByteArrayView text_;  // raw character data of the last text token
  bool textIsCdata_ = false;
  struct Attribute {
    QByteArrayView name, local, value;
  };
  std::vector<Attribute> attrs_;
  std::unordered_set<std::string_view> attrNames_;  // past the first few attributes
  // Qualified names of the open elements, one after another.
  std::string openNames_;
  std::vector<qsizetype> openStarts_;
};

}  // namespace platform::spreadsheet
