/*
 * Turns store errors into text, either as the bytes behind what() or, for an exception captured
 * elsewhere, as a QString.
 */
#include "app/store/engine/kesto_error.h"

#include <cstring>

namespace kesto {

const char* KestoException::what() const noexcept {
  // Built on first use because toString() is virtual and a base constructor cannot reach the
  // kind's prefix. The bytes are kept in the object so that the returned pointer outlives this
  // call.
  if (what_.isEmpty()) what_ = toString().toUtf8();
  return what_.constData();
}

// The base is initialised before path_, so the message reads path before it is moved from.
KestoFileError::KestoFileError(const QString& what, QString path, int osError)
    : KestoException(QStringLiteral("%1, path = '%2' (OS Error: %3, errno = %4)")
                         .arg(what, path, QString::fromLocal8Bit(std::strerror(osError)))
                         .arg(osError)),
      path_(std::move(path)),
      osError_(osError) {}

QString describeKestoFailure(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const KestoException& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace kesto
