#pragma once
// Turns a reply's JSON text into its records. A large text is read on the
// program's work pool, as the client reads large bodies, so that a wide or
// long reply never stalls the window; the records come back as plain values
// and a decoding error is thrown again on the caller's thread.
#include "app/core/llog.h"
#include "app/core/work_pool.h"
#include "app/net/cloud_outcome.h"
#include "app/net/net_types.h"
#include "app/net/response_base.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <QFuture>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace netdecode {
template <class T>
struct Outcome {
  std::optional<T> value;
  std::exception_ptr error;
};
}  // namespace netdecode

// The coroutine holds the decoder as a std::function: a lambda's own type
// has no linkage and may not be a member of the coroutine's frame.
template <class T>
QCoro::Task<T> netDecodedWith(QString text, std::function<T(const QString&)> decode) {
  if (text.size() < kNetDecodeOnWorkerBytes) co_return decode(text);
  // Named, not a temporary of the co_await: GCC 12 may destroy those twice.
  QFuture<netdecode::Outcome<T>> decoding =
      QtConcurrent::run(workPool(), [text = std::move(text), decode = std::move(decode)] {
        netdecode::Outcome<T> out;
        try {
          out.value.emplace(decode(text));
        } catch (...) {
          out.error = std::current_exception();
        }
        return out;
      });
  // Taken from the future, not copied, so that no large record is copied
  // (nor the future's copy freed) on the caller's thread.
  // (A typed future's co_await returns a copy of its result.)
  QFuture<void> finished(decoding);
  co_await finished;
  netdecode::Outcome<T> out = decoding.takeResult();
  if (out.error) std::rethrow_exception(out.error);
  co_return std::move(*out.value);
}

// A call's reply read into its value: a failed call passes its failure on;
// a reply its decoder cannot read is a bad reply (logged with the reader's
// words), as a reply that is no JSON is.
template <class T>
QCoro::Task<CloudOutcome<T>> netReadWith(CloudOutcome<QString> reply, std::function<T(const QString&)> decode) {
  if (!reply) co_return reply.failure();
  QString why;
  try {
    co_return co_await netDecodedWith<T>(std::move(reply).value(), std::move(decode));
  } catch (const rec::ReadError& e) {
    why = QString::fromUtf8(e.what());
  } catch (const netenv::DecodeError& e) {
    why = QString::fromUtf8(e.what());
  } catch (const nlohmann::ordered_json::exception& e) {
    why = QString::fromUtf8(e.what());
  }
  llog().e(QStringLiteral("cloud reply not readable: ") + why);
  co_return CloudFailure{CloudFailureKind::badReply, 200, 0, why};
}

template <class F>
auto netRead(CloudOutcome<QString> reply, F decode) {
  using T = std::invoke_result_t<F&, const QString&>;
  return netReadWith<T>(std::move(reply), std::function<T(const QString&)>(std::move(decode)));
}
