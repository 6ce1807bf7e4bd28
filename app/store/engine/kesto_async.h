#pragma once
// The store's asynchronous plumbing: completion signals that coroutines wait
// for, file work on a worker pool whose results come back to the UI thread,
// and the per-box ordering of tasks.
#include <QCoreApplication>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kesto {

// Runs the function from the UI thread's event loop, after the current task.
void kestoPost(std::function<void()> fn);

QThreadPool* kestoWorkerPool();

// A one-shot completion. Waiters resume from the event loop, never inside
// complete(), so chains of tasks do not grow the stack.
class KestoSignal {
 public:
  static std::shared_ptr<KestoSignal> completed();
  void complete(std::exception_ptr error = nullptr);
  bool isDone() const { return m_done; }

  class Awaiter {
   public:
    Awaiter(std::shared_ptr<KestoSignal> signal, bool rethrow) : m_signal(std::move(signal)), m_rethrow(rethrow) {}
    bool await_ready() const noexcept { return m_signal->m_done; }
    void await_suspend(std::coroutine_handle<> h) { m_signal->m_waiters.push_back(h); }
    void await_resume() const {
      if (m_rethrow && m_signal->m_error) std::rethrow_exception(m_signal->m_error);
    }

   private:
    std::shared_ptr<KestoSignal> m_signal;
    bool m_rethrow;
  };
  // With rethrow, a failed signal throws its error in the waiter.
  static Awaiter wait(std::shared_ptr<KestoSignal> signal, bool rethrow = true) {
    return Awaiter(std::move(signal), rethrow);
  }

 private:
  bool m_done = false;
  std::exception_ptr m_error;
  std::vector<std::coroutine_handle<>> m_waiters;
};

// Completes its signal when it goes out of scope, success or failure.
class KestoSignalGuard {
 public:
  explicit KestoSignalGuard(std::shared_ptr<KestoSignal> signal) : m_signal(std::move(signal)) {}
  ~KestoSignalGuard() { m_signal->complete(); }
  KestoSignalGuard(const KestoSignalGuard&) = delete;
  KestoSignalGuard& operator=(const KestoSignalGuard&) = delete;

 private:
  std::shared_ptr<KestoSignal> m_signal;
};

// co_await onKestoWorker(fn): fn runs on the worker pool; its result, or the
// exception it threw, comes back in the awaiting coroutine on the UI thread.
template <class R>
class KestoWorkerAwaiter {
 public:
  explicit KestoWorkerAwaiter(std::function<R()> fn) : m_fn(std::move(fn)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    kestoWorkerPool()->start([this, h] {
      try {
        if constexpr (std::is_void_v<R>)
          m_fn();
        else
          m_result.emplace(m_fn());
      } catch (...) {
        m_error = std::current_exception();
      }
      kestoPost([h] { h.resume(); });
    });
  }
  R await_resume() {
    if (m_error) std::rethrow_exception(m_error);
    if constexpr (!std::is_void_v<R>) return std::move(*m_result);
  }

 private:
  std::function<R()> m_fn;
  std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> m_result{};
  std::exception_ptr m_error;
};

template <class R>
KestoWorkerAwaiter<R> onKestoWorker(std::function<R()> fn) {
  return KestoWorkerAwaiter<R>(std::move(fn));
}

// Orders the tasks of one box: a write starts when the write before it has
// finished; an exclusive task (compaction, close) waits for everything asked
// for before it and holds back everything asked for after it.
class ReadWriteSync {
 public:
  template <class T>
  QCoro::Task<T> syncWrite(std::function<QCoro::Task<T>()> task) {
    std::shared_ptr<KestoSignal> previous = m_write;
    auto mine = std::make_shared<KestoSignal>();
    m_write = mine;
    KestoSignalGuard guard(mine);
    co_await KestoSignal::wait(previous, false);
    co_return co_await task();
  }

  template <class T>
  QCoro::Task<T> syncReadWrite(std::function<QCoro::Task<T>()> task) {
    std::shared_ptr<KestoSignal> previousRead = m_read;
    std::shared_ptr<KestoSignal> previousWrite = m_write;
    auto mine = std::make_shared<KestoSignal>();
    m_read = mine;
    m_write = mine;
    KestoSignalGuard guard(mine);
    co_await KestoSignal::wait(previousRead, false);
    co_await KestoSignal::wait(previousWrite, false);
    co_return co_await task();
  }

 private:
  std::shared_ptr<KestoSignal> m_read = KestoSignal::completed();
  std::shared_ptr<KestoSignal> m_write = KestoSignal::completed();
};

}  // namespace kesto
