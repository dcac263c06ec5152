#pragma once
// The checked array of the application code. Indexes count from 0; lists of
// objects keep element 0 nil and count their entries from 1. An index out of
// range raises OutOfBoundsException.
#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>
#include "platform/Exceptions.h"

template <class T>
class Array {
  static_assert(!std::is_same_v<T, bool>, "use Array<UInt8> for flags");

public:
  Array() = default;
  Array(std::initializer_list<T> init) : v_(init) {}
  explicit Array(std::vector<T> v) : v_(std::move(v)) {}

  // A new array whose upper bound is ub (ub + 1 default elements; -1 is empty).
  static Array WithUbound(Int64 ub) {
    Array a;
    a.Redim(ub);
    return a;
  }

  Int32 Ubound() const { return static_cast<Int32>(v_.size()) - 1; }
  Int64 Count() const { return static_cast<Int64>(v_.size()); }
  bool Empty() const { return v_.empty(); }

  T& operator()(Int64 i) { return v_[check(i)]; }
  const T& operator()(Int64 i) const { return v_[check(i)]; }
  T& operator[](Int64 i) { return v_[check(i)]; }
  const T& operator[](Int64 i) const { return v_[check(i)]; }

  void Append(const T& x) { v_.push_back(x); }
  void Append(T&& x) { v_.push_back(std::move(x)); }
  void Insert(Int64 i, T x) {
    if (i < 0 || i > Count()) throw OutOfBoundsException();
    v_.insert(v_.begin() + i, std::move(x));
  }
  void Remove(Int64 i) { v_.erase(v_.begin() + check(i)); }
  // New upper bound; -1 empties the array.
  void Redim(Int64 ub) {
    if (ub < -1) throw OutOfBoundsException();
    v_.resize(static_cast<size_t>(ub + 1));
  }
  T Pop() {
    if (v_.empty()) throw OutOfBoundsException();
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

  void reserve(size_t n) { v_.reserve(n); }
  void clear() { v_.clear(); }
  size_t size() const { return v_.size(); }
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }
  auto begin() { return v_.begin(); }
  auto end() { return v_.end(); }
  auto begin() const { return v_.begin(); }
  auto end() const { return v_.end(); }
  std::vector<T>& vec() { return v_; }
  const std::vector<T>& vec() const { return v_; }

  bool operator==(const Array& o) const { return v_ == o.v_; }

private:
  size_t check(Int64 i) const {
    if (i < 0 || i >= Count()) throw OutOfBoundsException();
    return static_cast<size_t>(i);
  }
  std::vector<T> v_;
};

// A new object list: element 0 only, nil.
template <class T>
Array<T> NewList() {
  Array<T> a;
  a.Redim(0);
  return a;
}
