#include "app/store/engine/frame_helper.h"

#include "app/store/engine/kesto_async.h"
#include "app/store/engine/kesto_file.h"
#include "app/store/engine/keystore.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace kesto {

qint64 FrameHelper::decodeFrames(const char* data, qint64 length, const TypeRegistry& registry,
                                 const std::function<void(FramePtr)>& sink) {
  BinaryReaderImpl reader(data, length, &registry);
  while (reader.usedBytes() < length) {
    const qint64 start = reader.usedBytes();
    FramePtr frame = reader.readFrame(start);
    if (!frame) return start;
    sink(std::move(frame));
  }
  return -1;
}

qint64 DecodeReport::damagedBytes() const {
  qint64 n = 0;
  for (const DamagedRange& r : damaged) n += r.size();
  return n;
}

int DecodeReport::damagedFrames() const {
  int n = 0;
  for (const DamagedRange& r : damaged) n += r.frames;
  return n;
}

qint64 DecodeReport::offsetAfterRepair(qint64 offset) const {
  qint64 cut = 0;
  for (const DamagedRange& r : damaged) {
    if (r.end > offset) break;
    cut += r.size();
  }
  return offset - cut;
}

namespace fhdetail {
// Frames a damaged stretch seems to have held: its length fields walked
// while they stay inside it.
int fhFramesIn(const char* data, qint64 start, qint64 end) {
  int frames = 0;
  qint64 pos = start;
  while (pos < end) {
    ++frames;
    if (end - pos < 4) break;
    const qint64 length = qFromLittleEndian<quint32>(data + pos);
    if (length < 8 || length > end - pos) break;
    pos += length;
  }
  return std::max(frames, 1);
}

bool fhLooksTorn(const char* data, qint64 start, qint64 length) {
  if (length - start < 4) return true;
  if (qint64(qFromLittleEndian<quint32>(data + start)) > length - start) return true;
  for (qint64 i = start; i < length; ++i)
    if (data[i] != 0) return false;
  return true;
}
}  // namespace fhdetail

DecodeReport FrameHelper::decodeAll(const char* data, qint64 length, const TypeRegistry& registry,
                                    const std::function<void(FramePtr)>& sink, qint64 from) {
  DecodeReport report;
  report.length = length;
  BinaryReaderImpl reader(data, length, &registry);
  reader.seek(from);
  while (reader.usedBytes() < length) {
    const qint64 start = reader.usedBytes();
    if (FramePtr frame = reader.readFrame(start)) {
      if (!report.damaged.empty()) ++report.framesAfterDamage;
      sink(std::move(frame));
      continue;
    }
    // The next frame that passes its checks and decodes. Where the length
    // field looks whole, the frame after it is tried first: a changed byte
    // inside a frame leaves it in place.
    qint64 next = -1;
    FramePtr found;
    auto tryAt = [&](qint64 at) {
      if (!reader.frameChecksAt(at)) return false;
      reader.seek(at);
      // A probe into damaged bytes: a candidate that fails to decode, in
      // whatever way, is not a frame, and the scan goes on to the next one.
      // The damage itself is reported in `report`.
      try {
        found = reader.readFrame(at);
      } catch (...) {
        found.reset();
      }
      if (!found) return false;
      next = at;
      return true;
    };
    if (length - start >= 4) {
      const qint64 declared = qFromLittleEndian<quint32>(data + start);
      if (declared >= 8 && declared < length - start) tryAt(start + declared);
    }
    for (qint64 at = start + 1; next < 0 && at + 10 <= length; ++at) tryAt(at);
    const qint64 end = next < 0 ? length : next;
    report.damaged.push_back({start, end, fhdetail::fhFramesIn(data, start, end)});
    if (next < 0) break;
    ++report.framesAfterDamage;
    sink(std::move(found));
  }
  report.tornTailOnly = report.damaged.size() == 1 && report.damaged[0].end == length &&
                        fhdetail::fhLooksTorn(data, report.damaged[0].start, length);
  return report;
}

DecodeReport FrameHelper::decodeFile(const KestoFile& file, const TypeRegistry& registry,
                                     const std::function<void(FramePtr)>& sink, QByteArray* whole) {
  const qint64 size = file.size();
  QByteArray buffer(qsizetype(std::min(size, kDecodeChunk)), Qt::Uninitialized);
  qint64 bufferStart = 0;  // the file offset of the buffer's first byte
  qint64 valid = 0;        // bytes of the buffer that hold file data
  qint64 pos = 0;          // where the next frame starts in the buffer
  bool atEnd = false;
  // At least `need` bytes from pos in the buffer, unless the file ends first.
  auto fill = [&](qint64 need) {
    if (valid - pos >= need || atEnd) return;
    const qint64 kept = valid - pos;
    if (kept > 0 && pos > 0) std::memmove(buffer.data(), buffer.constData() + pos, size_t(kept));
    bufferStart += pos;
    valid = kept;
    pos = 0;
    if (buffer.size() < need) buffer.resize(qsizetype(need));  // a frame bigger than the buffer
    const qint64 wanted = buffer.size() - valid;
    const qint64 got = file.readAt(buffer.data() + valid, wanted, bufferStart + valid);
    valid += got;
    if (got < wanted) atEnd = true;
  };
  for (;;) {
    fill(4);
    if (valid == pos && atEnd) {
      DecodeReport clean;
      clean.length = bufferStart + pos;
      return clean;
    }
    if (valid - pos >= 4) {
      const qint64 declared = qFromLittleEndian<quint32>(buffer.constData() + pos);
      // A length past the end is damage, found below; nothing is read for it.
      if (declared <= size - (bufferStart + pos)) fill(declared);
    }
    BinaryReaderImpl reader(buffer.constData() + pos, valid - pos, &registry);
    FramePtr frame = reader.readFrame(bufferStart + pos);
    if (!frame) break;
    pos += reader.usedBytes();
    sink(std::move(frame));
  }
  *whole = file.readAll();
  return decodeAll(whole->constData(), whole->size(), registry, sink, bufferStart + pos);
}

qint64 FrameHelper::framesFromBytes(const QByteArray& bytes, Keystore& keystore, const TypeRegistry& registry) {
  return decodeFrames(bytes.constData(), bytes.size(), registry,
                      [&keystore](FramePtr frame) { keystore.insert(frame, false); });
}

namespace fhdetail {
struct FhDecoded {
  std::vector<FramePtr> frames;
  qint64 stop = -1;
};
}  // namespace fhdetail

QCoro::Task<qint64> FrameIoHelper::framesFromFile(QString path, Keystore& keystore, const TypeRegistry& registry) {
  const TypeRegistry* reg = &registry;
  std::function<fhdetail::FhDecoded()> job = [path, reg] {
    fhdetail::FhDecoded d;
    const QByteArray bytes = KestoFile::open(path, KestoFile::ReadWrite)->readAll();
    d.stop = FrameHelper::decodeFrames(bytes.constData(), bytes.size(), *reg,
                                       [&d](FramePtr f) { d.frames.push_back(std::move(f)); });
    return d;
  };
  fhdetail::FhDecoded decoded = co_await onKestoWorker(std::move(job));
  for (const FramePtr& f : decoded.frames) keystore.insert(f, false);
  co_return decoded.stop;
}

}  // namespace kesto
