#pragma once
// Errors of the box store. KestoError is the store's own error; the other
// kinds mark range, format, type, unsupported-operation, argument and file
// faults so callers can tell them apart.
#include <QByteArray>
#include <QString>
#include <exception>

namespace kesto {

class KestoException : public std::exception {
 public:
  explicit KestoException(QString message) : message_(std::move(message)) {}
  const QString& message() const { return message_; }
  // The error's text form: the kind's prefix and the message.
  virtual QString toString() const = 0;
  const char* what() const noexcept override;

 private:
  QString message_;
  mutable QByteArray what_;
};

#define KESTO_ERROR_KIND(Name, Prefix)                                               \
  class Name : public KestoException {                                               \
   public:                                                                           \
    using KestoException::KestoException;                                            \
    QString toString() const override { return QStringLiteral(Prefix) + message(); } \
  };

KESTO_ERROR_KIND(KestoError, "KestoError: ")
KESTO_ERROR_KIND(KestoRangeError, "RangeError: ")
KESTO_ERROR_KIND(KestoFormatError, "FormatError: ")
KESTO_ERROR_KIND(KestoTypeError, "TypeError: ")
KESTO_ERROR_KIND(KestoUnsupportedError, "UnsupportedError: ")
KESTO_ERROR_KIND(KestoArgumentError, "ArgumentError: ")
#undef KESTO_ERROR_KIND

// A file-system failure: what was attempted, the path and the OS error.
class KestoFileError : public KestoException {
 public:
  KestoFileError(const QString& what, QString path, int osError);
  const QString& path() const { return path_; }
  int osError() const { return osError_; }
  QString toString() const override { return QStringLiteral("FileError: ") + message(); }

 private:
  QString path_;
  int osError_;
};

// The text form of any exception that reaches a store boundary.
QString describeKestoFailure(const std::exception_ptr& error);

inline const QString kNotEnoughBytes = QStringLiteral("Not enough bytes available.");
inline const QString kBoxClosed = QStringLiteral("Box has already been closed.");

}  // namespace kesto
