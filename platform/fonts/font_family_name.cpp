// The naming table is written anew at the end of the file (the old one
// stays, unreferenced); every other table keeps its place.
#include "platform/fonts/font_family_name.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace platform {

namespace {

// Gives a font a new family name by building a fresh naming table and pointing the font's
// directory at it. The directory is checked and searched first, then the old naming records are
// read, and those that carry a family or full name are dropped. The new name goes in as fresh
// records, the whole set is sorted and serialised, and the table is appended to a copy of the
// font. Only the directory entry of that table is patched in place, so other tables' offsets stay
// valid.
constexpr int kFontDirectoryHead = 12;
constexpr int kFontTableRecord = 16;
constexpr int kFontNameRecord = 12;
// Name ids of the family, the full name, the typographic family and the
// weight-width-slope family.
constexpr quint16 kFontFamilyId = 1, kFontFullNameId = 4, kFontTypographicId = 16, kFontWwsId = 21;

// Big-endian, as font files are; the caller must have checked that `at + bytes` lies within the
// data.
quint32 fontRead(const QByteArray& d, qsizetype at, int bytes) {
  quint32 v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | quint8(d[at + i]);
  return v;
}

// Fills from the last byte backwards, so the low byte ends up last; the bytes must already exist,
// which fontAppend ensures by resizing first.
void fontWrite(QByteArray& d, qsizetype at, quint32 v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) d[at + i] = char(v & 0xFF);
}

void fontAppend(QByteArray& d, quint32 v, int bytes) {
  const qsizetype at = d.size();
  d.resize(at + bytes);
  fontWrite(d, at, v, bytes);
}

struct FontNameRecord {
  quint16 platform = 0, encoding = 0, language = 0, id = 0;
  QByteArray text;
  bool operator<(const FontNameRecord& o) const {
    return std::tie(platform, encoding, language, id) < std::tie(o.platform, o.encoding, o.language, o.id);
  }
};

// Sum of big-endian 32-bit words, wrapping on overflow; a table of 5 bytes is summed as 8, the
// last three zero.
quint32 fontChecksum(const QByteArray& table) {
  QByteArray padded = table;
  padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
  quint32 sum = 0;
  for (qsizetype i = 0; i < padded.size(); i += 4) sum += fontRead(padded, i, 4);
  return sum;
}

}  // namespace

std::optional<QByteArray> fontWithFamilyName(const QByteArray& font, const QString& family) {
  if (font.size() < kFontDirectoryHead || family.isEmpty()) return std::nullopt;
  const quint32 version = fontRead(font, 0, 4);
  if (version != 0x00010000 && version != 0x74727565 /* true */ && version != 0x4F54544F /* OTTO */)
    return std::nullopt;
  const int tables = int(fontRead(font, 4, 2));
  if (font.size() < kFontDirectoryHead + qsizetype(tables) * kFontTableRecord) return std::nullopt;
  qsizetype nameRecord = -1;
  for (int i = 0; i < tables; ++i) {
    const qsizetype at = kFontDirectoryHead + qsizetype(i) * kFontTableRecord;
    if (font.mid(at, 4) == "name") nameRecord = at;
  }
  if (nameRecord < 0) return std::nullopt;
  const qsizetype offset = fontRead(font, nameRecord + 8, 4), length = fontRead(font, nameRecord + 12, 4);
  // 6 bytes are the table's own header (format, count, storage offset), read just below.
  if (offset < 0 || length < 6 || offset + length > font.size()) return std::nullopt;
  const QByteArray name = font.mid(offset, length);
  const int count = int(fontRead(name, 2, 2));
  const qsizetype storage = fontRead(name, 4, 2);
  if (6 + qsizetype(count) * kFontNameRecord > name.size()) return std::nullopt;

  std::vector<FontNameRecord> kept;
  for (int i = 0; i < count; ++i) {
    const qsizetype at = 6 + qsizetype(i) * kFontNameRecord;
    FontNameRecord r{quint16(fontRead(name, at, 2)),
                     quint16(fontRead(name, at + 2, 2)),
                     quint16(fontRead(name, at + 4, 2)),
                     quint16(fontRead(name, at + 6, 2)),
                     {}};
    const qsizetype textLength = fontRead(name, at + 8, 2), textAt = storage + fontRead(name, at + 10, 2);
    // Language-tag records point into a list this table no longer has.
    if (r.language >= 0x8000 || textAt + textLength > name.size()) continue;
    // Dropped for every platform and language, or a reader preferring another record would still
    // find the old family.
    if (r.id == kFontFamilyId || r.id == kFontFullNameId || r.id == kFontTypographicId || r.id == kFontWwsId) continue;
    r.text = name.mid(textAt, textLength);
    kept.push_back(std::move(r));
  }
  // Windows, Unicode BMP, US English: what fontconfig and FreeType read first.
  QByteArray utf16;
  // Characters beyond the BMP go in as their two surrogates, each a big-endian unit.
  for (const QChar c : family) {
    fontAppend(utf16, c.unicode(), 2);
  }
  for (const quint16 id : {kFontFamilyId, kFontFullNameId, kFontTypographicId})
    kept.push_back(FontNameRecord{3, 1, 0x0409, id, utf16});
  // The format wants records in this order, and the new ones were added at the end.
  std::sort(kept.begin(), kept.end());

  QByteArray table;
  fontAppend(table, 0, 2);
  fontAppend(table, quint32(kept.size()), 2);
  // Where the strings start: right after the records, so 3 records give 6 + 3 * 12 = 42.
  fontAppend(table, quint32(6 + kept.size() * kFontNameRecord), 2);
  QByteArray strings;
  for (const FontNameRecord& r : kept) {
    // Lengths and offsets are 16-bit fields. The family is stored three times, so even with no
    // other records 10,922 UTF-16 units fit (65,532 bytes) and 10,923 do not.
    if (strings.size() + r.text.size() > 0xFFFF) return std::nullopt;
    for (const quint32 v : {quint32(r.platform), quint32(r.encoding), quint32(r.language), quint32(r.id),
                            quint32(r.text.size()), quint32(strings.size())})
      fontAppend(table, v, 2);
    strings += r.text;
  }
  table += strings;

  QByteArray out = font;
  // Tables start on 4-byte boundaries: a size of 1001 gets 3 bytes, 1000 none.
  out.append(QByteArray((4 - out.size() % 4) % 4, '\0'));
  const qsizetype at = out.size();
  out += table;
  out.append(QByteArray((4 - out.size() % 4) % 4, '\0'));
  fontWrite(out, nameRecord + 4, fontChecksum(table), 4);
  fontWrite(out, nameRecord + 8, quint32(at), 4);
  // The length leaves out the padding added after the table.
  fontWrite(out, nameRecord + 12, quint32(table.size()), 4);
  return out;
}

}  // namespace platform
