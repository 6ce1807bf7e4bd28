/*
 * Cuts a byte feed into start, end and text tokens over one growing buffer, and decodes text only
 * when a caller asks for it. next() is the tokenizer; nextChild(), skip() and textBytes() drive it
 * and keep depth_ in step, while next() keeps its own stack of the qualified names still open.
 * Names, attributes and text are views into the buffer, so they must be used before the scan
 * advances, which may move or refill it. A fault leaves as an exception that carries the part and
 * the line of pos_.
 */
#include "platform/spreadsheet/xml_scan.h"

#include "platform/spreadsheet/sheet_cell.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace platform::spreadsheet {
namespace {

// With names of at most 4096 bytes this also bounds the stack of open names, to about 40 MB.
constexpr int kMaxXmlDepth = 10000;
// No name in a workbook comes near this; a longer one is refused before it
// fills the buffer.
constexpr qsizetype kMaxNameBytes = 4096;
// Attributes of one element compared in turn before a set of names takes over.
constexpr size_t kListedAttributes = 8;

// Only ever added to, so a measurement is the difference between two readings on the same thread.
thread_local qint64 scanWork = 0;

// indexOf that counts the bytes it passed.
qsizetype countedIndexOf(QByteArrayView in, char c, qsizetype from) {
  const qsizetype hit = in.indexOf(c, from);
  // A hit at index 5 in a search from 2 counts 4 bytes, the match included; a miss counts
  // everything up to the end.
  scanWork += (hit < 0 ? in.size() : hit + 1) - from;
  return hit;
}

bool xmlScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Lists what ends a name instead of what XML allows in one: bytes from 0x80 up pass, so UTF-8
// names need no decoding, and so does the colon of a prefix.
bool xmlScanNameChar(char c) {
  return !xmlScanSpace(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

// Cuts after the last colon: "x:row" gives "row", and a name without a colon comes back whole.
QByteArrayView xmlScanLocal(QByteArrayView qualified) {
  for (qsizetype i = qualified.size() - 1; i >= 0; --i)
    if (qualified[i] == ':') return qualified.sliced(i + 1);
  return qualified;
}

bool xmlScanSame(QByteArrayView a, QByteArrayView b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

// Counts line feeds only, so a carriage return and line feed pair is one line.
qint64 xmlScanLines(const char* from, const char* to) {
  qint64 n = 0;
  while (from < to) {
    const void* hit = std::memchr(from, '\n', size_t(to - from));
    if (!hit) break;
    ++n;
    from = static_cast<const char*>(hit) + 1;
  }
  return n;
}

// Takes the code point as given; decodeInto() has refused surrogates and values above 0x10FFFF by
// then. U+20AC takes the three-byte branch and gives E2 82 AC.
void xmlScanPutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The encoding a part declares (or its byte-order mark shows); "" for UTF-8.
QByteArray xmlScanForeignEncoding(const QByteArray& head) {
  // The mark stays in the buffer for the decoder, which tells the byte order from it; both orders
  // therefore share one name.
  if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return "UTF-16";
  if (!head.startsWith("<?xml")) return {};
  const qsizetype end = head.indexOf("?>");
  static const QRegularExpression declared(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']+)[\"']"));
  // Latin-1 maps every byte to a character, so the match works before the encoding is known. If
  // the declaration's end is not in the buffer, the first 200 bytes are searched.
  const auto m = declared.match(QString::fromLatin1(head.left(end < 0 ? 200 : end)));
  if (!m.hasMatch()) return {};
  const QString name = m.captured(1).toLower();
  if (name == QLatin1String("utf-8") || name == QLatin1String("utf8")) return {};
  return name.toLatin1();
}

}  // namespace

qint64 xmlScanWork() { return scanWork; }

// The first chunk must be there before the encoding is looked at. Construction can already throw,
// for an unknown encoding or text that doesn't decode.
XmlScan::XmlScan(Feed feed, QString part) : feed_(std::move(feed)), part_(std::move(part)) {
  more();
  const QByteArray foreign = xmlScanForeignEncoding(buf_);
  if (!foreign.isEmpty()) {
    // Rare (every writer we know uses UTF-8): convert the whole part, which
    // the part cap bounds.
    while (more()) {
    }
    QStringDecoder decoder(foreign.constData());
    if (!decoder.isValid()) fail(QStringLiteral("unknown encoding %1").arg(QString::fromLatin1(foreign)));
    const QString text = decoder.decode(buf_);
    if (decoder.hasError()) fail(QStringLiteral("text not in its declared encoding"));
    // The feed has ended by now, so no unconverted bytes can be appended behind the converted
    // text.
    buf_ = text.toUtf8();
  }
  // Stepped over because next() would take the mark for text outside the root element.
  if (buf_.startsWith("\xEF\xBB\xBF")) pos_ = 3;
}

// Reports the line of pos_. Text is decoded after pos_ has passed it, so a bad reference is
// reported at the line where its text ends.
void XmlScan::fail(const QString& why) const {
  throw SpreadsheetFault{failure(SpreadsheetFailure::xmlError, {part_, QString::number(lineAt(pos_)), why})};
}

// Adds the line feeds still in the buffer to those already dropped: with 300 dropped and 5 before
// the position, the line is 306.
qint64 XmlScan::lineAt(qsizetype at) const {
  return lineBase_ + xmlScanLines(buf_.constData(), buf_.constData() + std::min(at, buf_.size()));
}

// Moves only once at least about half the buffer is read, so a move copies no more than roughly
// what was consumed since the last one and the total stays linear. With 100 KiB read of 150 KiB,
// 50 KiB are moved.
void XmlScan::compact() {
  // Dropping what was read keeps the buffer near one chunk; views into it
  // are dead by now (the caller advanced).
  if (pos_ < 64 * 1024 || pos_ < buf_.size() / 2) return;
  // The lines must be counted before the move overwrites these bytes.
  lineBase_ += xmlScanLines(buf_.constData(), buf_.constData() + pos_);
  const qsizetype rest = buf_.size() - pos_;
  std::memmove(buf_.data(), buf_.constData() + pos_, size_t(rest));
  buf_.resize(rest);  // keeps the allocation
  pos_ = 0;
}

// Growing may reallocate the buffer: indexes stay good, but pointers and views taken before the
// call do not. A short chunk is fine, as the buffer is cut back to what arrived. A count of zero
// or less ends the part, and the feed is not called again.
bool XmlScan::more() {
  if (ended_) return false;
  constexpr qint64 kChunk = 64 * 1024;
  const qsizetype had = buf_.size();
  buf_.resize(had + kChunk);
  const qint64 got = feed_(buf_.data() + had, kChunk);
  buf_.resize(had + qsizetype(std::max<qint64>(got, 0)));
  if (got <= 0) ended_ = true;
  return got > 0;
}

// Returns an index into the buffer, or -1 once the whole part has been read without a hit. It may
// call more(), so callers fetch constData() again afterwards.
qsizetype XmlScan::find(char c, qsizetype from) {
  for (;;) {
    if (from < buf_.size()) {
      const void* hit = std::memchr(buf_.constData() + from, c, size_t(buf_.size() - from));
      const qsizetype at = hit ? static_cast<const char*>(hit) - buf_.constData() : buf_.size();
      scanWork += at - from;
      if (hit) return at;
    }
    from = std::max(from, buf_.size());
    if (!more()) return -1;
  }
}

qsizetype XmlScan::findSeq(QByteArrayView seq, qsizetype from) {
  for (;;) {
    const qsizetype hit = QByteArrayView(buf_).indexOf(seq, from);
    scanWork += (hit < 0 ? buf_.size() : hit + seq.size()) - from;
    if (hit >= 0) return hit;
    // The sequence may be cut by the end of a chunk, so the search resumes its length less one
    // before the old end: for three bytes in a buffer of 1000, at 998.
    from = std::max(from, buf_.size() - seq.size() + 1);
    if (!more()) return -1;
  }
}

// Where the start tag at `at` ('<' there) ends: the index of its '>', or of
// a '<' that breaks it off (the parser says what is wrong), reading more of
// the part as needed; -1 at the end of the part. Quoted values may hold '>'.
// The scan goes on from where the last chunk ended, so a tag of any length
// costs one pass; the element's name is held to its cap on the way.
qsizetype XmlScan::tagEnd(qsizetype at) {
  qsizetype i = at + 1;
  char quote = 0;
  bool inName = true;
  qint64 work = 0;
  for (;;) {
    // Fetched again on each round because more() may have moved the buffer; i is an index and
    // stays good.
    const char* b = buf_.constData();
    const qsizetype n = buf_.size();
    while (i < n) {
      if (quote) {
        const void* close = std::memchr(b + i, quote, size_t(n - i));
        const qsizetype to = close ? static_cast<const char*>(close) - b : n;
        work += to - i;
        i = to;
        // quote stays set, so the next chunk is scanned as still inside the value.
        if (!close) break;
        quote = 0;
        ++i;
        continue;
      }
      const char c = b[i];
      ++work;
      if (inName) {
        if (!xmlScanNameChar(c)) {
          inName = false;
        } else if (i - at > kMaxNameBytes) {
          scanWork += work;
          // Makes the failure name the line on which the tag begins.
          pos_ = at;
          fail(QStringLiteral("name longer than %1 bytes").arg(kMaxNameBytes));
        }
      }
      if (c == '>' || c == '<') {
        scanWork += work;
        return i;
      }
      if (c == '"' || c == '\'') quote = c;
      ++i;
    }
    if (!more()) {
      scanWork += work;
      return -1;
    }
  }
}

// Parses the start tag at `at` ('<' there); true when it closes itself.
// The whole tag is in the buffer when it returns.
bool XmlScan::parseStart(qsizetype at) {
  // With the end found first, nothing below reads more of the part, so b and the views taken from
  // it hold for the whole parse.
  const qsizetype end = tagEnd(at);
  if (end < 0) fail(QStringLiteral("premature end of document"));
  attrs_.clear();
  const char* b = buf_.constData();
  qint64 work = 0;
  const auto skipSpace = [&](qsizetype& i) {
    const qsizetype from = i;
    while (i < end && xmlScanSpace(b[i])) ++i;
    work += i - from;
  };
  const auto skipName = [&](qsizetype& i) {
    const qsizetype from = i;
    while (i < end && xmlScanNameChar(b[i])) ++i;
    work += i - from;
    if (i - from > kMaxNameBytes) fail(QStringLiteral("name longer than %1 bytes").arg(kMaxNameBytes));
  };
  // Counted on every way out, a refusal included.
  struct Tally {
    qint64& work;
    ~Tally() { scanWork += work; }
  } tally{work};
  qsizetype i = at + 1;
  skipName(i);
  if (i == at + 1) fail(QStringLiteral("expected an element name"));
  name_ = QByteArrayView(b + at + 1, i - at - 1);
  for (;;) {
    const qsizetype before = i;
    skipSpace(i);
    if (i == end) {
      if (b[end] != '>') fail(QStringLiteral("'<' in a tag"));
      pos_ = end + 1;
      return false;
    }
    if (b[i] == '/') {
      // The slash must stand directly before the closing bracket; a space between the two is
      // refused.
      if (i + 1 != end || b[end] != '>') fail(QStringLiteral("expected '>' after '/'"));
      pos_ = end + 1;
      return true;
    }
    // No space was skipped since the last value or the element name, as when a second attribute
    // follows a closing quote directly.
    if (i == before) fail(QStringLiteral("expected a space between attributes"));
    const qsizetype an = i;
    skipName(i);
    const qsizetype anEnd = i;
    skipSpace(i);
    if (anEnd == an || i == end || b[i] != '=') fail(QStringLiteral("expected an attribute"));
    ++i;
    skipSpace(i);
    const char quote = i < end ? b[i] : '\0';
    if (quote != '"' && quote != '\'') fail(QStringLiteral("expected a quoted attribute value"));
    const void* close = std::memchr(b + i + 1, quote, size_t(end - i - 1));
    if (!close) fail(QStringLiteral("premature end of document"));
    const qsizetype valueEnd = static_cast<const char*>(close) - b;
    const QByteArrayView value(b + i + 1, valueEnd - i - 1);
    // Counted twice: once for the search for the closing quote, once for the search for '<'.
    work += value.size() * 2;
    if (std::memchr(value.data(), '<', size_t(value.size()))) fail(QStringLiteral("'<' in an attribute value"));
    // Duplicates are judged by the full name, so a:id and b:id may stand together; a lookup by
    // local name then finds the first.
    const QByteArrayView attrName(b + an, anEnd - an);
    // A few attributes are compared in turn; past those a set of the names
    // keeps an element of thousands of attributes linear.
    bool twice = false;
    if (attrs_.size() < kListedAttributes) {
      for (const Attribute& a : attrs_) {
        ++work;
        twice = twice || xmlScanSame(a.name, attrName);
      }
    } else {
      // The ninth attribute moves the eight compared so far into the set. Clearing it here drops
      // views left by an earlier element, whose bytes may be gone.
      if (attrs_.size() == kListedAttributes) {
        attrNames_.clear();
        for (const Attribute& a : attrs_) attrNames_.insert(std::string_view(a.name.data(), size_t(a.name.size())));
      }
      work += 1 + attrName.size();
      twice = !attrNames_.insert(std::string_view(attrName.data(), size_t(attrName.size()))).second;
    }
    if (twice) fail(QStringLiteral("attribute %1 given twice").arg(QString::fromUtf8(attrName)));
    attrs_.push_back({attrName, xmlScanLocal(attrName), value});
    i = valueEnd + 1;
  }
}

XmlScan::Token XmlScan::next() {
  // A self-closing tag gives a start and then, on the next call, an end, so callers treat it like
  // an empty element with two tags.
  if (pendingEnd_) {
    pendingEnd_ = false;
    openNames_.resize(size_t(openStarts_.back()));
    openStarts_.pop_back();
    return Token::end;
  }
  for (;;) {
    // Must come before any index is taken in this round, since it shifts the contents of the
    // buffer.
    compact();
    if (pos_ >= buf_.size() && !more()) {
      if (!openStarts_.empty()) fail(QStringLiteral("premature end of document"));
      if (!rootSeen_) fail(QStringLiteral("no root element"));
      return Token::eof;
    }
    const char* b = buf_.constData();
    if (b[pos_] != '<') {
      // Reads on to the next '<' however many chunks that takes, so the end of a chunk never
      // splits a reference or a UTF-8 character between two tokens.
      const qsizetype lt = find('<', pos_);
      const qsizetype end = lt < 0 ? buf_.size() : lt;
      text_ = QByteArrayView(buf_.constData() + pos_, end - pos_);
      textIsCdata_ = false;
      pos_ = end;
      if (openStarts_.empty()) {
        for (const char c : text_)
          if (!xmlScanSpace(c)) fail(QStringLiteral("text outside the root element"));
        continue;
      }
      return Token::text;
    }
    if (pos_ + 1 >= buf_.size() && !more()) fail(QStringLiteral("premature end of document"));
    // more() may have moved the buffer.
    b = buf_.constData();
    const char second = b[pos_ + 1];
    if (second == '/') {
      const qsizetype gt = find('>', pos_);
      if (gt < 0) fail(QStringLiteral("premature end of document"));
      QByteArrayView closing(buf_.constData() + pos_ + 2, gt - pos_ - 2);
      while (!closing.isEmpty() && xmlScanSpace(closing.back())) closing.chop(1);
      if (openStarts_.empty()) fail(QStringLiteral("unexpected end tag"));
      // The innermost open name is the tail of openNames_ from the last start: with "sheetrow" and
      // starts 0 and 5 it is "row". Prefixes count in this comparison.
      const QByteArrayView opened(openNames_.data() + openStarts_.back(),
                                  qsizetype(openNames_.size()) - openStarts_.back());
      if (!xmlScanSame(closing, opened))
        fail(QStringLiteral("opening and ending tag mismatch (%1, %2)")
                 .arg(QString::fromUtf8(opened), QString::fromUtf8(closing)));
      openNames_.resize(size_t(openStarts_.back()));
      openStarts_.pop_back();
      pos_ = gt + 1;
      return Token::end;
    }
    // The XML declaration is passed over here too, like other processing instructions.
    if (second == '?') {
      const qsizetype end = findSeq("?>", pos_ + 2);
      if (end < 0) fail(QStringLiteral("premature end of document"));
      pos_ = end + 2;
      continue;
    }
    if (second == '!') {
      // Nine bytes are the length of the longest openings tested below; the end of a chunk may
      // have cut them short.
      if (pos_ + 9 > buf_.size()) more();
      const QByteArrayView rest = QByteArrayView(buf_).sliced(pos_);
      if (rest.startsWith("<!--")) {
        // Searching starts behind the opening, so its own two dashes can't serve as the start of
        // the closing sequence.
        const qsizetype end = findSeq("-->", pos_ + 4);
        if (end < 0) fail(QStringLiteral("premature end of document"));
        pos_ = end + 3;
        continue;
      }
      if (rest.startsWith("<![CDATA[")) {
        if (openStarts_.empty()) fail(QStringLiteral("CDATA outside the root element"));
        const qsizetype end = findSeq("]]>", pos_ + 9);
        if (end < 0) fail(QStringLiteral("premature end of document"));
        text_ = QByteArrayView(buf_.constData() + pos_ + 9, end - pos_ - 9);
        // Tells textBytes() to append the bytes without looking for references.
        textIsCdata_ = true;
        pos_ = end + 3;
        return Token::text;
      }
      // With no DTD, only the predefined entities and numeric references remain, and decoding
      // those never makes text longer.
      if (rest.startsWith("<!DOCTYPE") || rest.startsWith("<!ENTITY"))
        throw SpreadsheetFault{failure(SpreadsheetFailure::dtdRefused, {part_})};
      fail(QStringLiteral("unexpected '<!'"));
    }
    if (openStarts_.empty() && rootSeen_) fail(QStringLiteral("extra content at the end of the document"));
    const bool selfClosing = parseStart(pos_);
    if (int(openStarts_.size()) >= kMaxXmlDepth) fail(QStringLiteral("elements nested too deeply"));
    rootSeen_ = true;
    openStarts_.push_back(qsizetype(openNames_.size()));
    openNames_.append(name_.data(), size_t(name_.size()));
    // Cut to the local name only after the qualified one is on the stack, because the end tag is
    // compared with that.
    name_ = xmlScanLocal(name_);
    pendingEnd_ = selfClosing;
    return Token::start;
  }
}

// After true the scan is inside the child. The caller must reach the child's end, by skip(), by
// text() or by calling this until it gives false, before the next call can find a sibling;
// otherwise it finds the child's own children. Text in between is dropped.
bool XmlScan::nextChild() {
  for (;;) {
    switch (next()) {
      case Token::start: ++depth_; return true;
      case Token::end: --depth_; return false;
      case Token::eof: return false;
      case Token::text: break;
    }
  }
}

void XmlScan::skip() {
  // Iterative: a hostile part may nest deeply.
  const int level = depth_;
  // The started element is already counted in depth_. Started at depth 3, a nested child goes to 4
  // and back to 3, and the element's own end gives 2 and stops the loop.
  while (depth_ >= level) {
    switch (next()) {
      case Token::start: ++depth_; break;
      case Token::end: --depth_; break;
      case Token::eof: return;
      case Token::text: break;
    }
  }
}

void XmlScan::decodeInto(QByteArrayView raw, std::string& out) const {
  // One pass: the next '&' and the next '\r' are each searched for again
  // only once the decoding has passed them.
  qsizetype amp = countedIndexOf(raw, '&', 0);
  qsizetype cr = countedIndexOf(raw, '\r', 0);
  qsizetype i = 0;
  while (i < raw.size()) {
    // A search that found nothing stays at -1 and is not repeated, so text without references is
    // passed once for each of the two characters.
    if (amp >= 0 && amp < i) amp = countedIndexOf(raw, '&', i);
    if (cr >= 0 && cr < i) cr = countedIndexOf(raw, '\r', i);
    const qsizetype stop = amp < 0 ? cr : (cr < 0 ? amp : std::min(amp, cr));
    if (stop < 0) {
      out.append(raw.data() + i, size_t(raw.size() - i));
      return;
    }
    out.append(raw.data() + i, size_t(stop - i));
    if (raw[stop] == '\r') {
      // Line ends are one line feed.
      out += '\n';
      i = stop + 1;
      if (i < raw.size() && raw[i] == '\n') ++i;
      continue;
    }
    const qsizetype semi = countedIndexOf(raw, ';', stop);
    if (semi < 0) fail(QStringLiteral("'&' without ';'"));
    const QByteArrayView ref = raw.sliced(stop + 1, semi - stop - 1);
    if (ref == "lt")
      out += '<';
    else if (ref == "gt")
      out += '>';
    else if (ref == "amp")
      out += '&';
    else if (ref == "quot")
      out += '"';
    else if (ref == "apos")
      out += '\'';
    else if (ref.startsWith('#')) {
      // "#x41" and "#65" both give 'A'; only a lower-case x marks hexadecimal.
      bool ok = false;
      const uint code = ref.startsWith("#x") ? ref.sliced(2).toByteArray().toUInt(&ok, 16)
                                             : ref.sliced(1).toByteArray().toUInt(&ok, 10);
      // A number too large for uint leaves ok false. Zero and surrogate halves are refused too, so
      // only code points that UTF-8 can hold are passed on.
      if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        fail(QStringLiteral("bad character reference &%1;")
                 .arg(QString::fromUtf8(ref.first(std::min<qsizetype>(20, ref.size())))));
      xmlScanPutUtf8(out, char32_t(code));
    } else {
      fail(QStringLiteral("entity '%1' not declared")
               .arg(QString::fromUtf8(ref.first(std::min<qsizetype>(20, ref.size())))));
    }
    i = semi + 1;
  }
}

// Uses depth_ as skip() does: the end that takes it below the starting level belongs to the
// element itself. An empty element leaves `out` unchanged.
void XmlScan::textBytes(std::string& out) {
  const int level = depth_;
  for (;;) {
    switch (next()) {
      case Token::text:
        if (textIsCdata_)
          out.append(text_.data(), size_t(text_.size()));
        else
          decodeInto(text_, out);
        break;
      case Token::start: ++depth_; break;
      case Token::end:
        if (--depth_ < level) return;
        break;
      case Token::eof: return;
    }
  }
}

QString XmlScan::text() {
  std::string bytes;
  textBytes(bytes);
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// The first match wins. An empty value is a view of length zero that still points into the buffer,
// so it differs from the null view of an absent attribute.
QByteArrayView XmlScan::rawAttr(QByteArrayView local) const {
  qint64 work = 0;
  QByteArrayView found;
  for (const Attribute& a : attrs_) {
    ++work;
    if (xmlScanSame(a.local, local)) {
      found = a.value;
      break;
    }
  }
  scanWork += work;
  return found;
}

QString XmlScan::attr(QByteArrayView local) const {
  const QByteArrayView raw = rawAttr(local);
  if (raw.isNull()) return {};
  std::string out;
  decodeInto(raw, out);
  // Attribute values: every white-space character is a space.
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

// Empties the buffer before each chunk, so a long tail costs one chunk of memory. The bytes are
// not parsed, and views still held are dead afterwards.
void XmlScan::finish() {
  buf_.resize(0);
  pos_ = 0;
  while (more()) buf_.resize(0);
}

}  // namespace platform::spreadsheet
