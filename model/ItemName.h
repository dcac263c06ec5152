#pragma once
// The name of an item: a String that counts the renames of items that a name
// index (NameIndex) holds, so that every index can tell that it is out of date.
#include "platform/Types.h"

#include <atomic>
#include <iosfwd>
#include <string_view>
#include <utility>

class ItemName {
public:
  ItemName() = default;
  ItemName(String s) : s_(std::move(s)) {}
  ItemName(const char* s) : s_(s) {}
  ItemName(std::string_view s) : s_(s) {}
  // A copy belongs to no index yet.
  ItemName(const ItemName& o) : s_(o.s_) {}
  ItemName(ItemName&& o) noexcept : s_(std::move(o.s_)) { o.Changed(); }

  ItemName& operator=(const ItemName& o) { return Set(String(o.s_)); }
  ItemName& operator=(ItemName&& o) noexcept {
    if (this != &o) {
      Set(std::move(o.s_));
      o.Changed();
    }
    return *this;
  }
  ItemName& operator=(String s) { return Set(std::move(s)); }
  ItemName& operator=(const char* s) { return Set(String(s)); }
  ItemName& operator=(std::string_view s) { return Set(String(s)); }

  operator const String&() const { return s_; }
  operator std::string_view() const { return s_; }
  const String& str() const { return s_; }
  bool empty() const { return s_.empty(); }
  size_t size() const { return s_.size(); }
  const char* c_str() const { return s_.c_str(); }
  const char* data() const { return s_.data(); }

  // Grows whenever an item that an index holds changes its name.
  static UInt64 Renames() { return renames_.load(std::memory_order_relaxed); }
  // An index holds this name: its next change counts as a rename.
  void MarkIndexed() const { indexed_ = true; }

  friend bool operator==(const ItemName& a, const ItemName& b) { return a.s_ == b.s_; }
  friend bool operator==(const ItemName& a, const String& b) { return a.s_ == b; }
  friend bool operator==(const ItemName& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const ItemName& a, const char* b) { return a.s_ == b; }
  friend String operator+(const ItemName& a, const String& b) { return a.s_ + b; }
  friend String operator+(const String& a, const ItemName& b) { return a + b.s_; }
  friend String operator+(const ItemName& a, const char* b) { return a.s_ + b; }
  friend String operator+(const char* a, const ItemName& b) { return a + b.s_; }
  friend std::ostream& operator<<(std::ostream& os, const ItemName& n);

private:
  ItemName& Set(String s) {
    Changed();
    s_ = std::move(s);
    return *this;
  }
  void Changed() {
    if (!indexed_) return;
    indexed_ = false;
    renames_.fetch_add(1, std::memory_order_relaxed);
  }

  String s_;
  mutable bool indexed_ = false;
  static inline std::atomic<UInt64> renames_{0};
};
