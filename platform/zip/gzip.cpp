/*
 * Packs and unpacks gzip data with zlib, passing the output through 64 KiB pieces. Both unpackers
 * loop on inflate until it reports the stream's end, count the output against a cap and succeed
 * only at that end; one collects the bytes in memory, the other moves them between two devices.
 * The functions share no state.
 */
#include "platform/zip/gzip.h"

#include <zlib.h>
#include <QIODevice>

namespace platform::zip {

std::optional<QByteArray> gunzip(const QByteArray& data, qint64 maxBytes) {
  if (data.isEmpty()) return std::nullopt;
  z_stream zs{};
  // 16 + window bits: a gzip header and trailer, checked.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  zs.avail_in = uInt(data.size());
  QByteArray out;
  char chunk[64 * 1024];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    if (out.size() > maxBytes) break;
    // No progress with input left means a cut-off stream.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;
  }
  inflateEnd(&zs);
  // The cap is tested again because the last chunk can end the stream and pass the cap at once,
  // which leaves rc at Z_STREAM_END.
  if (rc != Z_STREAM_END || out.size() > maxBytes) return std::nullopt;
  return out;
}

bool gunzipStream(QIODevice& in, QIODevice& out, qint64 maxBytes) {
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return false;
  constexpr qint64 kPiece = 64 * 1024;
  QByteArray input(kPiece, Qt::Uninitialized);
  QByteArray output(kPiece, Qt::Uninitialized);
  qint64 written = 0;
  int rc = Z_OK;
  bool failed = false;
  bool sawInput = false;
  while (rc != Z_STREAM_END && !failed) {
    // Reads again once inflate has used up the last piece; until then next_in points into the
    // buffer that a read would overwrite.
    if (zs.avail_in == 0) {
      const qint64 got = in.read(input.data(), kPiece);
      if (got <= 0) {
        failed = true;  // cut off (or unreadable) before the stream's end
        break;
      }
      sawInput = true;
      zs.next_in = reinterpret_cast<Bytef*>(input.data());
      zs.avail_in = uInt(got);
    }
    zs.next_out = reinterpret_cast<Bytef*>(output.data());
    zs.avail_out = uInt(kPiece);
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      failed = true;
      break;
    }
    const qint64 produced = kPiece - zs.avail_out;
    written += produced;
    // A piece that passes the cap is counted but not written, so out gets at most maxBytes. Pieces
    // written before a failure stay there.
    if (written > maxBytes || (produced > 0 && out.write(output.constData(), produced) != produced)) failed = true;
  }
  inflateEnd(&zs);
  return sawInput && !failed && rc == Z_STREAM_END;
}

QByteArray gzip(const QByteArray& data) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  zs.avail_in = uInt(data.size());
  QByteArray out;
  char chunk[64 * 1024];
  int rc = Z_OK;
  // With Z_FINISH, deflate returns Z_OK while it needs more room, so each round offers a fresh
  // chunk. Empty data still gives a header and trailer, so an empty result means failure.
  do {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = deflate(&zs, Z_FINISH);
    out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
  } while (rc == Z_OK);
  deflateEnd(&zs);
  return rc == Z_STREAM_END ? out : QByteArray();
}

}  // namespace platform::zip
