#pragma once
// The outcome of a box write that a helper starts and does not wait for.
// The box's memory already shows the change; the file gets it later, and
// that part can still fail. Callers that report a save await written()
// before they say it is done; the others may drop the handle.
#include "app/store/engine/kesto_async.h"

#include <QString>
#include <vector>

#include <memory>

class KestoWrite {
 public:
  // Nothing was written: a write the helper refused (accepted false) or
  // one that changed nothing (accepted true, written() true).
  static KestoWrite nothing(bool accepted);
  // Follows the engine's writes, all of which must reach the file; a failure
  // is logged with `what`.
  static KestoWrite track(std::vector<QCoro::Task<void>> writes, QString what);
  static KestoWrite track(QCoro::Task<void> write, QString what);

  // The helper's immediate answer (false when it refused to store anything).
  bool accepted() const { return accepted_; }
  bool isDone() const { return state_->signal->isDone(); }
  // True once every write reached the file; false when the helper refused or
  // a write failed.
  QCoro::Task<bool> written() const;

 private:
  struct State {
    std::shared_ptr<kesto::KestoSignal> signal = std::make_shared<kesto::KestoSignal>();
    bool ok = false;
  };
  KestoWrite(bool accepted, std::shared_ptr<State> state) : accepted_(accepted), state_(std::move(state)) {}

  bool accepted_ = false;
  std::shared_ptr<State> state_;
};
