#pragma once
// What an operation that can fail in normal use gives back: its value, or a
// Failure naming what went wrong as a kind of the operation's own
// enumeration plus the arguments that kind's text takes. Reading a value
// that is not there is a programming error and throws std::logic_error.
// Outcome<T, F> is the same with a failure type of the caller's own (one
// that has a `kind`), for failures whose facts are fields rather than texts.
// The rule for which layer uses what is in docs/failures.md. It sits at the
// floor so that every layer, platform included, uses the same type.
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>
#include <variant>

namespace platform {

template <class Kind>
struct Failure {
  Kind kind{};
  QStringList args;  // in the order the kind's text takes them
  QString arg(qsizetype i) const { return args.value(i); }
  bool operator==(const Failure&) const = default;
};

template <class Kind>
Failure<Kind> failure(Kind kind, QStringList args = {}) {
  return Failure<Kind>{kind, std::move(args)};
}

template <class T, class F>
class [[nodiscard]] Outcome {
 public:
  using FailureType = F;
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(FailureType why) : state_(std::in_place_index<1>, std::move(why)) {}

  [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  const T& value() const& { return *std::get_if<0>(&checkedValue()); }
  T& value() & { return *std::get_if<0>(&checkedValue()); }
  T&& value() && { return std::move(*std::get_if<0>(&checkedValue())); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }
  // Named as std::optional names it, so that callers read the same.
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

  const FailureType& failure() const {
    if (ok()) throw std::logic_error("Result holds a value, not a failure");
    return *std::get_if<1>(&state_);
  }
  auto kind() const { return failure().kind; }

 private:
  const std::variant<T, FailureType>& checkedValue() const {
    if (!ok()) throw std::logic_error("Result holds a failure, not a value");
    return state_;
  }
  std::variant<T, FailureType>& checkedValue() {
    if (!ok()) throw std::logic_error("Result holds a failure, not a value");
    return state_;
  }
  std::variant<T, FailureType> state_;
};

// An operation that gives nothing but success or a failure.
template <class F>
class [[nodiscard]] Outcome<void, F> {
 public:
  using FailureType = F;
  Outcome() = default;
  Outcome(FailureType why) : failed_(true), failure_(std::move(why)) {}

  [[nodiscard]] bool ok() const noexcept { return !failed_; }
  explicit operator bool() const noexcept { return ok(); }

  const FailureType& failure() const {
    if (ok()) throw std::logic_error("Result is a success, not a failure");
    return failure_;
  }
  auto kind() const { return failure().kind; }

 private:
  bool failed_ = false;
  FailureType failure_;
};

template <class T, class Kind>
using Result = Outcome<T, Failure<Kind>>;

}  // namespace platform
