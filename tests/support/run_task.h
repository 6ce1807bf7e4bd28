#pragma once
// Runs a coroutine to its end in a nested event loop and returns its value.
// Unlike QCoro::waitFor, an exception the task ends with is rethrown here
// instead of leaving the loop waiting for ever.
#include <QEventLoop>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace ztest {

template <typename T>
T runTask(QCoro::Task<T> task) {
  QEventLoop loop;
  bool done = false;
  std::exception_ptr error;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
  auto driver = [&]() -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) co_await task;
      else result = co_await task;
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto running = driver();
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace ztest
