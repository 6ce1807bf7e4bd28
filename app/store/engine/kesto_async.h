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

// Threads that help a worker decode a large box; none on a single core.
QThreadPool* kestoDecodePool();

// Readies the calling worker's heap for about `bytes` of small allocations
// (a box's decoded records); see the definition for why.
void kestoReadyHeap(qint64 bytes);

// A one-shot completion. Waiters resume from the event loop, never inside
// complete(), so chains of tasks do not grow the stack.
class KestoSignal {
 public:
  static std::shared_ptr<KestoSignal> completed();
  void complete(std::exception_ptr error = nullptr);
  bool isDone() const { return done_; }

  class Awaiter {
   public:
    Awaiter(std::shared_ptr<KestoSignal> signal, bool rethrow) : signal_(std::move(signal)), rethrow_(rethrow) {}
    bool await_ready() const noexcept { return signal_->done_; }
    void await_suspend(std::coroutine_handle<> h) { signal_->waiters_.push_back(h); }
    void await_resume() const {
      if (rethrow_ && signal_->error_) std::rethrow_exception(signal_->error_);
    }

   private:
    std::shared_ptr<KestoSignal> signal_;
    bool rethrow_;
  };
  // With rethrow, a failed signal throws its error in the waiter.
  static Awaiter wait(std::shared_ptr<KestoSignal> signal, bool rethrow = true) {
    return Awaiter(std::move(signal), rethrow);
  }

 private:
  bool done_ = false;
  std::exception_ptr error_;
  std::vector<std::coroutine_handle<>> waiters_;
};

// Completes its signal when it goes out of scope, success or failure.
class KestoSignalGuard {
 public:
  explicit KestoSignalGuard(std::shared_ptr<KestoSignal> signal) : signal_(std::move(signal)) {}
  ~KestoSignalGuard() { signal_->complete(); }
  KestoSignalGuard(const KestoSignalGuard&) = delete;
  KestoSignalGuard& operator=(const KestoSignalGuard&) = delete;

 private:
  std::shared_ptr<KestoSignal> signal_;
};

// co_await onKestoWorker(fn): fn runs on the worker pool; its result, or the
// exception it threw, comes back in the awaiting coroutine on the UI thread.
template <class R>
class KestoWorkerAwaiter {
 public:
  explicit KestoWorkerAwaiter(std::function<R()> fn) : fn_(std::move(fn)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    kestoWorkerPool()->start([this, h] {
      try {
        if constexpr (std::is_void_v<R>)
          fn_();
        else
          result_.emplace(fn_());
      } catch (...) {
        error_ = std::current_exception();
      }
      kestoPost([h] { h.resume(); });
    });
  }
  R await_resume() {
    if (error_) std::rethrow_exception(error_);
    if constexpr (!std::is_void_v<R>) return std::move(*result_);
  }

 private:
  std::function<R()> fn_;
  std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result_{};
  std::exception_ptr error_;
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
    std::shared_ptr<KestoSignal> previous = write_;
    auto mine = std::make_shared<KestoSignal>();
    write_ = mine;
    KestoSignalGuard guard(mine);
    co_await KestoSignal::wait(previous, false);
    co_return co_await task();
  }

  template <class T>
  QCoro::Task<T> syncReadWrite(std::function<QCoro::Task<T>()> task) {
    std::shared_ptr<KestoSignal> previousRead = read_;
    std::shared_ptr<KestoSignal> previousWrite = write_;
    auto mine = std::make_shared<KestoSignal>();
    read_ = mine;
    write_ = mine;
    KestoSignalGuard guard(mine);
    co_await KestoSignal::wait(previousRead, false);
    co_await KestoSignal::wait(previousWrite, false);
    co_return co_await task();
  }

 private:
  std::shared_ptr<KestoSignal> read_ = KestoSignal::completed();
  std::shared_ptr<KestoSignal> write_ = KestoSignal::completed();
};

}  // namespace kesto
