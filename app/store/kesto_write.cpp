/*
 * Turns the engine's write tasks into one outcome shared by all copies of a handle. track starts a
 * detached coroutine that awaits the tasks and then completes the state's signal; written waits
 * for that signal and reads ok. nothing completes its signal at once, so there is no wait.
 */
#include "app/store/kesto_write.h"

#include "app/core/llog.h"
#include "app/store/engine/kesto_error.h"

namespace {

// Runs detached: holds the engine's tasks until each has finished.
template <class State>
QCoro::Task<void> kestoWriteFollow(std::vector<QCoro::Task<void>> writes, std::shared_ptr<State> state, QString what) {
  bool ok = true;
  for (QCoro::Task<void>& write : writes) {
    try {
      co_await std::move(write);
    } catch (...) {
      // A failure does not end the loop: if the second of three writes throws, the third is still
      // awaited and the outcome is false.
      ok = false;
      llog().e(
          QStringLiteral("box write failed (%1): %2").arg(what, kesto::describeKestoFailure(std::current_exception())));
    }
  }
  // Set before the signal completes, because written reads ok as soon as it resumes.
  state->ok = ok;
  state->signal->complete();
}

}  // namespace

KestoWrite KestoWrite::nothing(bool accepted) {
  auto state = std::make_shared<State>();
  state->ok = accepted;
  state->signal->complete();
  return KestoWrite(accepted, std::move(state));
}

KestoWrite KestoWrite::track(std::vector<QCoro::Task<void>> writes, QString what) {
  auto state = std::make_shared<State>();
  kestoWriteFollow(std::move(writes), state, std::move(what));
  return KestoWrite(true, std::move(state));
}

KestoWrite KestoWrite::track(QCoro::Task<void> write, QString what) {
  std::vector<QCoro::Task<void>> writes;
  writes.push_back(std::move(write));
  return track(std::move(writes), std::move(what));
}

QCoro::Task<bool> KestoWrite::written() const {
  // The coroutine's own copy keeps the state alive if the handle is dropped during the wait.
  std::shared_ptr<State> state = state_;
  co_await kesto::KestoSignal::wait(state->signal, false);
  co_return state->ok;
}
