#pragma once
// Turns the bytes of a whole box file into frames.
#include "app/store/engine/binary_reader.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace kesto {

class Keystore;

struct FrameHelper {
  // Decodes every frame and hands it on in file order. Returns -1 when the
  // bytes were used up exactly by good frames, else the offset at which the
  // first unreadable frame begins. Decoding errors of a frame whose CRC
  // matched are thrown.
  static qint64 decodeFrames(const char* data, qint64 length, const TypeRegistry& registry,
                             const std::function<void(FramePtr)>& sink);
  // The same, inserting each frame into the key store without events.
  static qint64 framesFromBytes(const QByteArray& bytes, Keystore& keystore, const TypeRegistry& registry);
};

struct FrameIoHelper {
  // Reads and decodes the whole file on a worker; the frames go into the key
  // store without events on the calling thread. The result is that of
  // framesFromBytes.
  static QCoro::Task<qint64> framesFromFile(QString path, Keystore& keystore, const TypeRegistry& registry);
};

}  // namespace kesto
