#pragma once
// Sole owner of a QObject that may also go away by other means first: its Qt
// parent being destroyed, or a deleteLater. The object is destroyed with the
// owner (or on reset) unless it is already gone; release() hands it on, for
// instance to deleteLater.
#include <QPointer>
#include <utility>

template <class T>
class QtOwned {
 public:
  QtOwned() = default;
  explicit QtOwned(T* object) : object_(object) {}
  ~QtOwned() { reset(); }
  QtOwned(const QtOwned&) = delete;
  QtOwned& operator=(const QtOwned&) = delete;
  QtOwned(QtOwned&& other) noexcept : object_(other.release()) {}
  QtOwned& operator=(QtOwned&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  QtOwned& operator=(T* object) {
    reset(object);
    return *this;
  }

  // The old object goes after the new one is in place: its destruction may
  // reach back into whoever holds this owner.
  void reset(T* object = nullptr) {
    T* old = object_.data();
    object_ = object;
    if (old != object) delete old;
  }
  [[nodiscard]] T* release() {
    T* object = object_.data();
    object_.clear();
    return object;
  }

  T* get() const { return object_.data(); }
  T* data() const { return object_.data(); }
  T* operator->() const { return object_.data(); }
  T& operator*() const { return *object_; }
  operator T*() const { return object_.data(); }

 private:
  QPointer<T> object_;
};
