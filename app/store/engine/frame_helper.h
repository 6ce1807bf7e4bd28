#pragma once
// Turns the bytes of a whole box file into frames.
#include "app/store/engine/binary_reader.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace kesto {

class Keystore;
class KestoFile;

// A stretch of a box file in which no frame passes its checks.
struct DamagedRange {
  qint64 start = 0;
  qint64 end = 0;
  // How many frames it seems to have held, by its length fields: at least 1.
  int frames = 1;
  qint64 size() const { return end - start; }
};

// What decoding a whole box file met: the damaged stretches in file order
// and how many frames were read back after the first of them.
struct DecodeReport {
  std::vector<DamagedRange> damaged;
  qint64 length = 0;
  int framesAfterDamage = 0;
  bool isClean() const { return damaged.empty(); }
  // Only the end is damaged the way an interrupted append leaves it: a
  // frame cut short, a stub of under 4 bytes, or zeros.
  bool tornTailOnly = false;
  qint64 damagedBytes() const;
  int damagedFrames() const;
  // The file offset a frame read at `offset` has once the damaged stretches
  // are cut out.
  qint64 offsetAfterRepair(qint64 offset) const;
};

struct FrameHelper {
  // Decodes every frame and hands it on in file order. Returns -1 when the
  // bytes were used up exactly by good frames, else the offset at which the
  // first unreadable frame begins. Decoding errors of a frame whose CRC
  // matched are thrown.
  // `fileOffset`: where data[0] lies in the file, for the frames' offsets.
  static qint64 decodeFrames(const char* data, qint64 length, const TypeRegistry& registry,
                             const std::function<void(FramePtr)>& sink, qint64 fileOffset = 0);
  // Reads past damage: where a frame does not pass its checks, the bytes
  // after it are searched for the next frame that does, and decoding goes
  // on from there. Decoding errors of frames in the chain are thrown as
  // above; a frame found by the search that does not decode is taken for
  // more damage. Frames before `from` were handed on already: decoding
  // starts there.
  static DecodeReport decodeAll(const char* data, qint64 length, const TypeRegistry& registry,
                                const std::function<void(FramePtr)>& sink, qint64 from = 0);
  // The same, inserting each frame into the key store without events.
  static qint64 framesFromBytes(const QByteArray& bytes, Keystore& keystore, const TypeRegistry& registry);
  // decodeAll over a file, read piece by piece into one buffer that is used
  // again for every piece: fresh memory costs a page fault per 4 KB, and
  // reading a box of 20 MB into it took a third as long as decoding the
  // box. Only where a frame fails its checks is the whole file read (into
  // `whole`, which the repair needs) and decoding goes on from there as
  // decodeAll does.
  // `helpers`: how many threads besides the caller may decode a large file;
  // -1 for as many as kestoDecodePool has.
  static DecodeReport decodeFile(const KestoFile& file, const TypeRegistry& registry,
                                 const std::function<void(FramePtr)>& sink, QByteArray* whole, int helpers = -1);
  static constexpr qint64 kDecodeChunk = 256 * 1024;
  // From this size on, the frames read are decoded on several threads at
  // once (kestoDecodePool), and handed on in file order all the same.
  static constexpr qint64 kParallelDecodeBytes = 512 * 1024;
};

struct FrameIoHelper {
  // Reads and decodes the whole file on a worker; the frames go into the key
  // store without events on the calling thread. The result is that of
  // framesFromBytes.
  static QCoro::Task<qint64> framesFromFile(QString path, Keystore& keystore, const TypeRegistry& registry);
};

}  // namespace kesto
