#include "app/store/engine/frame_helper.h"

#include "app/store/engine/keystore.h"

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

qint64 FrameHelper::framesFromBytes(const QByteArray& bytes, Keystore& keystore, const TypeRegistry& registry) {
  return decodeFrames(bytes.constData(), bytes.size(), registry,
                      [&keystore](FramePtr frame) { keystore.insert(frame, false); });
}

}  // namespace kesto
