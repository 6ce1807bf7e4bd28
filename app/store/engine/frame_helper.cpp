#include "app/store/engine/frame_helper.h"

#include "app/store/engine/kesto_async.h"
#include "app/store/engine/kesto_file.h"
#include "app/store/engine/keystore.h"

#include <QtEndian>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace kesto {

qint64 FrameHelper::decodeFrames(const char* data, qint64 length, const TypeRegistry& registry,
                                 const std::function<void(FramePtr)>& sink, qint64 fileOffset) {
  BinaryReaderImpl reader(data, length, &registry);
  while (reader.usedBytes() < length) {
    const qint64 start = reader.usedBytes();
    FramePtr frame = reader.readFrame(fileOffset + start);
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
// while each names a whole frame inside it. A field that names less than
// its frame leads into the frame's own bytes, which are no frame: only
// whole steps count, and a stretch that held anything held one at least.
int fhFramesIn(const char* data, qint64 start, qint64 end) {
  int frames = 0;
  qint64 pos = start;
  while (end - pos >= 4) {
    const qint64 length = qFromLittleEndian<quint32>(data + pos);
    if (length < 8 || length > end - pos) break;
    ++frames;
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

namespace fhdetail {
// decodeFile's reading from `from`, where a frame starts, on one thread.
DecodeReport fhDecodeFileFrom(const KestoFile& file, qint64 size, const TypeRegistry& registry,
                              const std::function<void(FramePtr)>& sink, QByteArray* whole, qint64 from) {
  QByteArray buffer(qsizetype(std::clamp<qint64>(size - from, 0, FrameHelper::kDecodeChunk)), Qt::Uninitialized);
  qint64 bufferStart = from;  // the file offset of the buffer's first byte
  qint64 valid = 0;           // bytes of the buffer that hold file data
  qint64 pos = 0;             // where the next frame starts in the buffer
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
  return FrameHelper::decodeAll(whole->constData(), whole->size(), registry, sink, bufferStart + pos);
}

// Whole frames of a box, as read, with what decoding them gave.
struct FhBatch {
  QByteArray bytes;
  qint64 offset = 0;  // the file offset of bytes[0]
  qint64 used = 0;    // the bytes of whole frames
  std::vector<FramePtr> frames;
  qint64 failedAt = -1;  // the file offset of the first frame that fails its checks
  std::exception_ptr error;
  bool done = false;
};

// One box decoded by its worker and the helpers that join in. Whoever is
// free decodes the next batch read; the worker, once it has read the file,
// decodes what is left itself, so a busy pool only costs the help.
struct FhParallelRun {
  const TypeRegistry* registry = nullptr;
  qint64 readyBytes = 0;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<FhBatch*> pending;
  std::vector<std::unique_ptr<FhBatch>> batches;
  std::vector<QByteArray> spare;  // buffers of decoded batches, read into again
  int decoding = 0;
  bool produced = false;

  void decode(FhBatch& b) const {
    try {
      const qint64 stop = FrameHelper::decodeFrames(
          b.bytes.constData(), b.used, *registry, [&b](FramePtr f) { b.frames.push_back(std::move(f)); }, b.offset);
      if (stop >= 0) b.failedAt = b.offset + stop;
    } catch (...) {
      b.error = std::current_exception();
    }
  }
  // Decodes the oldest pending batch; false when none is pending.
  bool decodeOne(std::unique_lock<std::mutex>& lock) {
    if (pending.empty()) return false;
    FhBatch* b = pending.front();
    pending.pop_front();
    ++decoding;
    lock.unlock();
    decode(*b);
    QByteArray used = std::move(b->bytes);
    lock.lock();
    spare.push_back(std::move(used));
    b->done = true;
    --decoding;
    changed.notify_all();
    return true;
  }
  void help() {
    kestoReadyHeap(readyBytes);
    std::unique_lock lock(mutex);
    for (;;) {
      if (decodeOne(lock)) continue;
      if (produced) return;
      changed.wait(lock);
    }
  }
  // Lets the helpers go, drops the batches not begun and waits for those
  // still decoding: they use the registry, which the caller owns.
  void finish() {
    std::unique_lock lock(mutex);
    produced = true;
    pending.clear();
    changed.notify_all();
    changed.wait(lock, [this] { return decoding == 0; });
  }
  QByteArray buffer(qint64 size) {
    std::lock_guard lock(mutex);
    QByteArray b = spare.empty() ? QByteArray() : std::move(spare.back());
    if (!spare.empty()) spare.pop_back();
    if (b.size() < size) b.resize(qsizetype(size));
    return b;
  }
};

DecodeReport fhDecodeFileParallel(const KestoFile& file, qint64 size, const TypeRegistry& registry,
                                  const std::function<void(FramePtr)>& sink, QByteArray* whole, int helpers,
                                  qint64 readyBytes) {
  auto run = std::make_shared<FhParallelRun>();
  run->registry = &registry;
  run->readyBytes = readyBytes;
  // About four batches a thread, so that an uneven share evens out.
  const qint64 batchBytes = std::clamp<qint64>(size / (4 * (helpers + 1)), 64 * 1024, 1024 * 1024);
  for (int i = 0; i < helpers; ++i) kestoDecodePool()->start([run] { run->help(); });
  // On every way out, a thrown error included.
  struct Finish {
    FhParallelRun& run;
    ~Finish() { run.finish(); }
  } finish{*run};

  QByteArray buf = run->buffer(batchBytes);
  qint64 bufferStart = 0;
  qint64 valid = 0;
  qint64 stop = 0;  // where frames stop being split off: the file's end, or what the one thread reads from
  bool atEnd = false;
  for (;;) {
    if (!atEnd && valid < buf.size()) {
      const qint64 wanted = buf.size() - valid;
      const qint64 got = file.readAt(buf.data() + valid, wanted, bufferStart + valid);
      valid += got;
      if (got < wanted) atEnd = true;
    }
    // Whole frames by their length fields; the checks are the decoder's.
    qint64 pos = 0, need = 0;
    bool bad = false;
    while (valid - pos >= 4) {
      const qint64 declared = qFromLittleEndian<quint32>(buf.constData() + pos);
      if (declared < 8 || declared > size - (bufferStart + pos)) {
        bad = true;
        break;
      }
      if (declared > valid - pos) {
        need = declared;
        break;
      }
      pos += declared;
    }
    if (pos == 0) {
      if (!bad && !atEnd && need > buf.size()) {
        buf.resize(qsizetype(need));  // a frame bigger than the buffer
        continue;
      }
      stop = bufferStart;
      break;
    }
    const qint64 tail = valid - pos;
    QByteArray next = run->buffer(std::max(batchBytes, tail));
    if (tail > 0) std::memcpy(next.data(), buf.constData() + pos, size_t(tail));
    auto batch = std::make_unique<FhBatch>();
    batch->bytes = std::move(buf);
    batch->offset = bufferStart;
    batch->used = pos;
    {
      std::unique_lock lock(run->mutex);
      run->pending.push_back(batch.get());
      run->batches.push_back(std::move(batch));
      run->changed.notify_one();
      // Read no further ahead than the helpers keep up with.
      while (qsizetype(run->pending.size()) > helpers + 1) run->decodeOne(lock);
    }
    bufferStart += pos;
    buf = std::move(next);
    valid = tail;
    if (bad || (atEnd && tail < 4)) {
      stop = bufferStart;
      break;
    }
  }
  {
    std::lock_guard lock(run->mutex);
    run->produced = true;
    run->changed.notify_all();
  }
  // Each batch is handed on as soon as it and those before it are decoded,
  // while the helpers decode the rest; the worker takes pending ones itself.
  for (const std::unique_ptr<FhBatch>& b : run->batches) {
    {
      std::unique_lock lock(run->mutex);
      while (!b->done)
        if (!run->decodeOne(lock)) run->changed.wait(lock);
    }
    for (FramePtr& f : b->frames) sink(std::move(f));
    if (b->error) std::rethrow_exception(b->error);
    if (b->failedAt >= 0) {
      run->finish();  // the one thread reads on from here; the later batches are not needed
      *whole = file.readAll();
      return FrameHelper::decodeAll(whole->constData(), whole->size(), registry, sink, b->failedAt);
    }
  }
  if (stop == size) {
    DecodeReport clean;
    clean.length = size;
    return clean;
  }
  return fhDecodeFileFrom(file, size, registry, sink, whole, stop);
}
}  // namespace fhdetail

DecodeReport FrameHelper::decodeFile(const KestoFile& file, const TypeRegistry& registry,
                                     const std::function<void(FramePtr)>& sink, QByteArray* whole, int helpers) {
  const qint64 size = file.size();
  if (size < kParallelDecodeBytes)
    helpers = 0;
  else if (helpers < 0)
    helpers = kestoDecodePool()->maxThreadCount();
  // Decoded, text takes about twice its stored size, and each record some
  // more; every thread that decodes readies its heap for its share.
  const qint64 share = size * 3 / (helpers + 1);
  kestoReadyHeap(share);
  if (helpers > 0) return fhdetail::fhDecodeFileParallel(file, size, registry, sink, whole, helpers, share);
  return fhdetail::fhDecodeFileFrom(file, size, registry, sink, whole, 0);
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
