#include "app/store/engine/frame_helper.h"

#include "app/store/engine/kesto_async.h"
#include "app/store/engine/kesto_file.h"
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
