#pragma once
// The checked array of the application code. Indexes count from 0; lists of
// objects keep element 0 nil and count their entries from 1. An index out of
// range raises OutOfBoundsException.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>
#include "platform/Exceptions.h"
#include "platform/Types.h"

namespace array_detail {
// Set while an array grows without initialising its new elements.
inline thread_local bool noInit = false;
// Asks for large pages behind a large array that is about to be written, so
// that filling it takes fewer page faults.
void AdviseLargePages(void* p, size_t bytes);

// std::allocator, except that an element made without a value is left
// uninitialised while noInit is set (for sample arrays that are sized once
// and then written in full).
template <class T>
struct Allocator : std::allocator<T> {
  using value_type = T;
  Allocator() noexcept = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  template <class U>
  struct rebind {
    using other = Allocator<U>;
  };
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    if (noInit) ::new (static_cast<void*>(p)) U;
    else ::new (static_cast<void*>(p)) U();
  }
  template <class U, class... A>
  void construct(U* p, A&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
  }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};
}  // namespace array_detail

template <class T>
class Array {
  static_assert(!std::is_same_v<T, bool>, "use Array<UInt8> for flags");

public:
  using Vector = std::vector<T, array_detail::Allocator<T>>;

  Array() = default;
  Array(std::initializer_list<T> init) : v_(init) {}
  explicit Array(const std::vector<T>& v) : v_(v.begin(), v.end()) {}
  Array(const Array& o) : v_(o.v_) {}
  Array(Array&& o) noexcept : v_(std::move(o.v_)) { ++o.changes_; }
  Array& operator=(const Array& o) {
    v_ = o.v_;
    ++changes_;
    return *this;
  }
  Array& operator=(Array&& o) noexcept {
    v_ = std::move(o.v_);
    ++changes_;
    ++o.changes_;
    return *this;
  }

  // A new array whose upper bound is ub (ub + 1 default elements; -1 is empty).
  static Array WithUbound(Int64 ub) {
    Array a;
    a.Redim(ub);
    return a;
  }

  Int32 Ubound() const { return static_cast<Int32>(v_.size()) - 1; }
  Int64 Count() const { return static_cast<Int64>(v_.size()); }
  bool Empty() const { return v_.empty(); }

  T& operator()(Int64 i) {
    ++changes_;
    return v_[check(i)];
  }
  const T& operator()(Int64 i) const { return v_[check(i)]; }
  T& operator[](Int64 i) {
    ++changes_;
    return v_[check(i)];
  }
  const T& operator[](Int64 i) const { return v_[check(i)]; }

  void Append(const T& x) {
    ++changes_;
    v_.push_back(x);
  }
  void Append(T&& x) {
    ++changes_;
    v_.push_back(std::move(x));
  }
  void Insert(Int64 i, T x) {
    if (i < 0 || i > Count()) throw OutOfBoundsException();
    ++changes_;
    v_.insert(v_.begin() + i, std::move(x));
  }
  void Remove(Int64 i) {
    const size_t k = check(i);
    ++changes_;
    v_.erase(v_.begin() + static_cast<std::ptrdiff_t>(k));
  }
  // New upper bound; -1 empties the array. New elements are default values.
  void Redim(Int64 ub) {
    if (ub < -1) throw OutOfBoundsException();
    ++changes_;
    if constexpr (std::is_copy_constructible_v<T>) {
      v_.resize(static_cast<size_t>(ub + 1), T());
    } else {
      if (static_cast<size_t>(ub + 1) < v_.size()) v_.resize(static_cast<size_t>(ub + 1));
      while (v_.size() < static_cast<size_t>(ub + 1)) v_.emplace_back(T());
    }
  }
  // Sets the number of elements to n; new elements of a plain type are left
  // uninitialised, for an array that is then written in full.
  void ResizeUninitialized(size_t n) {
    static_assert(std::is_trivially_default_constructible_v<T>, "only for plain values");
    ++changes_;
    const size_t before = v_.size();
    array_detail::noInit = true;
    try {
      v_.resize(n);
    } catch (...) {
      array_detail::noInit = false;
      throw;
    }
    array_detail::noInit = false;
    if (n > before) array_detail::AdviseLargePages(v_.data() + before, (n - before) * sizeof(T));
  }
  T Pop() {
    if (v_.empty()) throw OutOfBoundsException();
    ++changes_;
    T x = std::move(v_.back());
    v_.pop_back();
    return x;
  }
  // Index of the first element equal to x at or after start, or -1.
  Int32 IndexOf(const T& x, Int64 start = 0) const {
    for (Int64 i = std::max<Int64>(start, 0); i < Count(); ++i)
      if (v_[static_cast<size_t>(i)] == x) return static_cast<Int32>(i);
    return -1;
  }

  void reserve(size_t n) {
    ++changes_;
    v_.reserve(n);
  }
  void clear() {
    ++changes_;
    v_.clear();
  }
  size_t size() const { return v_.size(); }
  size_t capacity() const { return v_.capacity(); }
  T* data() {
    ++changes_;
    return v_.data();
  }
  const T* data() const { return v_.data(); }
  auto begin() {
    ++changes_;
    return v_.begin();
  }
  auto end() { return v_.end(); }
  auto begin() const { return v_.begin(); }
  auto end() const { return v_.end(); }
  Vector& vec() {
    ++changes_;
    return v_;
  }
  const Vector& vec() const { return v_; }

  // Grows with every use that may change the array (any access that is not
  // read-only): equal values mean that nothing changed in between.
  UInt64 Changes() const { return changes_; }

  bool operator==(const Array& o) const { return v_ == o.v_; }

private:
  size_t check(Int64 i) const {
    if (i < 0 || i >= Count()) throw OutOfBoundsException();
    return static_cast<size_t>(i);
  }
  Vector v_;
  UInt64 changes_ = 0;
};

// A new object list: element 0 only, nil.
template <class T>
Array<T> NewList() {
  Array<T> a;
  a.Redim(0);
  return a;
}

// Elements read in place from a range of another array (a view), or elements
// of its own. Reading is checked as Array's is, also against a source that has
// shrunk since; any change first makes the elements its own. A copy owns its
// elements.
template <class T>
class ArraySlice {
public:
  ArraySlice() = default;
  ArraySlice(std::initializer_list<T> init) : own_(init) {}
  ArraySlice(const ArraySlice& o) : own_(o.Copy()) {}
  ArraySlice& operator=(const ArraySlice& o) {
    if (this != &o) *this = o.Copy();
    return *this;
  }
  ArraySlice& operator=(Array<T> values) {
    own_ = std::move(values);
    src_ = nullptr;
    return *this;
  }
  ArraySlice& operator=(std::initializer_list<T> init) { return *this = Array<T>(init); }

  // Views count elements of source from index from. The source must outlive
  // the view (it is a member of the same object).
  void View(const Array<T>& source, Int64 from, Int64 count) {
    if (from < 0 || count < 0 || from + count > source.Count()) throw OutOfBoundsException();
    own_.clear();
    src_ = &source;
    from_ = from;
    count_ = count;
  }
  bool IsView() const { return src_ != nullptr; }

  Int32 Ubound() const { return static_cast<Int32>(Count()) - 1; }
  Int64 Count() const { return src_ ? count_ : own_.Count(); }
  bool Empty() const { return Count() == 0; }
  const T& operator()(Int64 i) const {
    if (i < 0 || i >= Count()) throw OutOfBoundsException();
    return data()[i];
  }
  const T& operator[](Int64 i) const { return (*this)(i); }
  const T* data() const {
    if (!src_) return own_.data();
    if (from_ + count_ > src_->Count()) throw OutOfBoundsException();
    return src_->data() + from_;
  }
  const T* begin() const { return data(); }
  const T* end() const { return data() + Count(); }

  // The elements as an array of its own, for changing them.
  Array<T>& Own() {
    if (src_) *this = Copy();
    return own_;
  }
  void Append(const T& x) { Own().Append(x); }
  void clear() { *this = Array<T>(); }

private:
  Array<T> Copy() const {
    if (!src_) return own_;
    Array<T> a;
    a.vec().assign(begin(), end());
    return a;
  }
  Array<T> own_;
  const Array<T>* src_ = nullptr;
  Int64 from_ = 0, count_ = 0;
};
