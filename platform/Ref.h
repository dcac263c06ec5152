#pragma once
// Reference-counted object handle. Using a nil handle raises NilObjectException.
#include <cstddef>
#include <memory>
#include <utility>
#include "platform/Exceptions.h"

inline constexpr std::nullptr_t nil = nullptr;

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : p_(other.shared()) {}

  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  T* get() const { return p_.get(); }
  const std::shared_ptr<T>& shared() const { return p_; }

  bool IsNil() const { return !p_; }
  explicit operator bool() const { return static_cast<bool>(p_); }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return p_.get() == o.get();
  }
  bool operator==(std::nullptr_t) const { return !p_; }

private:
  T& deref() const {
    if (!p_) throw NilObjectException();
    return *p_;
  }
  std::shared_ptr<T> p_;
};

template <class T, class... A>
Ref<T> New(A&&... args) {
  return Ref<T>(std::make_shared<T>(std::forward<A>(args)...));
}

// The handle as a subclass, or nil when the object is not one (the IsA test).
template <class T, class U>
Ref<T> As(const Ref<U>& r) {
  return Ref<T>(std::dynamic_pointer_cast<T>(r.shared()));
}

// A handle to an object that lives elsewhere (a window's own control, say),
// for code that takes a Ref. The object must outlive the handle.
template <class T>
Ref<T> Unowned(T* p) {
  return Ref<T>(std::shared_ptr<T>(std::shared_ptr<T>(), p));
}
