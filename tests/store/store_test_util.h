#pragma once
// Small helpers shared by the store tests.
#include "app/store/engine/binary_reader.h"
#include "app/store/engine/binary_writer.h"
#include "app/store/engine/type_registry.h"

#include "app/store/engine/crc32.h"
#include "app/store/engine/kesto.h"
#include "app/store/engine/kesto_file.h"
#include "app/store/engine/kesto_logger.h"

#include <QByteArray>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QtEndian>

#include <qcoro/qcorotask.h>

#include <stdexcept>

namespace kesto {
// Readable QCOMPARE output.
inline char* toString(const KestoValue& v) { return qstrdup(qPrintable(v.toString())); }
inline char* toString(const KestoKey& k) { return qstrdup(qPrintable(k.toString())); }
}  // namespace kesto

namespace storetest {

inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

inline QString spaced(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// A registry with the store's own adapters, as every store has.
class DefaultRegistry : public kesto::TypeRegistryImpl {
 public:
  DefaultRegistry() { kesto::registerDefaultAdapters(*this); }
};

inline QByteArray encodeValue(const kesto::TypeRegistry& registry, const kesto::KestoValue& value) {
  kesto::BinaryWriterImpl w(registry);
  w.write(value);
  return w.toBytes();
}

inline kesto::KestoValue decodeValue(const kesto::TypeRegistry& registry, const QByteArray& bytes) {
  kesto::BinaryReaderImpl r(bytes, &registry);
  return r.read();
}

inline QByteArray encodeFrame(const kesto::TypeRegistry& registry, const kesto::Frame& frame) {
  kesto::BinaryWriterImpl w(registry);
  w.writeFrame(frame);
  return w.toBytes();
}

template <class T>
struct TaskState {
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
  std::exception_ptr error;
  bool done = false;
  QEventLoop loop;
};

template <class T>
QCoro::Task<void> runTaskInto(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state) {
  try {
    if constexpr (std::is_void_v<T>)
      co_await task;
    else
      state->result.emplace(co_await task);
  } catch (...) {
    state->error = std::current_exception();
  }
  state->done = true;
  state->loop.quit();
}

// Runs the event loop until the task is done; rethrows its error. A task
// that takes longer than the limit is a test failure (std::runtime_error).
template <class T>
T awaitTask(QCoro::Task<T>&& task, int timeoutMs = 30000) {
  auto state = std::make_shared<TaskState<T>>();
  runTaskInto<T>(std::move(task), state);
  if (!state->done) {
    QTimer::singleShot(timeoutMs, &state->loop, [state] { state->loop.quit(); });
    state->loop.exec();
  }
  if (!state->done) throw std::runtime_error("task timed out");
  if (state->error) std::rethrow_exception(state->error);
  if constexpr (!std::is_void_v<T>) return std::move(*state->result);
}

// The text of the error a task ends with, or "" when it succeeds.
template <class T>
QString taskError(QCoro::Task<T>&& task) {
  try {
    awaitTask(std::move(task));
    return {};
  } catch (const std::runtime_error& e) {
    return QStringLiteral("timeout");
  } catch (...) {
    return kesto::describeKestoFailure(std::current_exception());
  }
}

// A frame around the given key and value-area bytes, with a correct CRC.
inline QByteArray rawFrame(const QByteArray& keyAndValue) {
  QByteArray f(4, '\0');
  f += keyAndValue;
  qToLittleEndian<quint32>(quint32(f.size() + 4), f.data());
  QByteArray crc(4, '\0');
  qToLittleEndian<quint32>(kesto::Crc32::compute(f.constData(), 0, f.size()), crc.data());
  return f + crc;
}

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// Catches the store's notices for the lifetime of the object.
struct NoticeCatcher {
  QStringList lines;
  NoticeCatcher() {
    kesto::KestoLogger::setSink([this](const QString& t) { lines << t; });
  }
  ~NoticeCatcher() { kesto::KestoLogger::setSink({}); }
  int count(const QString& text) const { return int(lines.count(text)); }
};

// Makes chosen file operations fail while alive.
struct FaultInjector {
  explicit FaultInjector(kesto::KestoFileFaults::Hook hook) { kesto::KestoFileFaults::set(std::move(hook)); }
  ~FaultInjector() { kesto::KestoFileFaults::set({}); }
};

}  // namespace storetest
