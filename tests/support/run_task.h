#pragma once
// Runs a coroutine to its end in a nested event loop and returns its value.
// Unlike QCoro::waitFor, an exception the task ends with is rethrown here
// instead of leaving the loop waiting for ever.
#include <qcoro/qcorotask.h>
#include <QEventLoop>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace ztest {

// `wait`, when given, runs the loop in place of a plain exec (a clock that
// ticks, a time limit); a task still running when it returns is an error.
template <typename T>
T runTask(QCoro::Task<T> task, const std::function<void(QEventLoop&)>& wait = {}) {
  QEventLoop loop;
  bool done = false;
  std::exception_ptr error;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
  auto driver = [&]() -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>)
        co_await task;
      else
        result = co_await task;
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto running = driver();
  if (!done) {
    if (wait)
      wait(loop);
    else
      loop.exec();
  }
  if (!done) throw std::runtime_error("the task did not finish");
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace ztest
