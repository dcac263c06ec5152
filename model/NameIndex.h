#pragma once
// The positions of a list of items by name: the first item of a name, and
// every item of a name in their order. Each lookup first checks, in constant
// time, whether the list changed (any non-read-only use of it, Array::Changes)
// or an indexed item was renamed (ItemName::Renames) since the index was
// built, and builds it anew when so. Reading the list through a const
// reference keeps the index valid.
#include "model/Item.h"

#include <string_view>
#include <vector>

class NameIndex {
public:
  NameIndex() = default;
  // A copy starts empty: it belongs to no list yet.
  NameIndex(const NameIndex&) {}
  NameIndex& operator=(const NameIndex&) {
    Forget();
    return *this;
  }

  // The first position from `from` on whose item bears name; 0 for none.
  Int32 First(const Array<Ref<Item>>& items, std::string_view name, Int32 from = 1) const;
  // Every position from `from` on whose item bears name, in order.
  std::vector<Int32> All(const Array<Ref<Item>>& items, std::string_view name, Int32 from = 1) const;
  // The next position after pos of the same name, as of the last lookup in
  // items (which must not have changed since); 0 for none.
  Int32 Next(Int32 pos) const { return next_[static_cast<size_t>(pos)]; }
  // Takes in the element just appended at the end of items when nothing else
  // changed since the last lookup; else the next lookup builds anew.
  void Appended(const Array<Ref<Item>>& items) const;

private:
  void Sync(const Array<Ref<Item>>& items) const;
  bool Current(const Array<Ref<Item>>& items) const;
  Int32 Find(const Array<Ref<Item>>& items, std::string_view name) const;
  void Add(const Array<Ref<Item>>& items, Int32 pos) const;
  void Grow(const Array<Ref<Item>>& items, size_t slots) const;
  void Stamp(const Array<Ref<Item>>& items) const;
  void Forget() const { list_ = nullptr; }

  mutable std::vector<Int32> slots_;  // open addressing: the first position of a name, 0 free
  mutable std::vector<Int32> next_;   // by position: the next position of its name
  mutable std::vector<Int32> last_;   // by first position: the last position of its name
  mutable size_t used_ = 0;
  // What the index was built from.
  mutable const Array<Ref<Item>>* list_ = nullptr;
  mutable UInt64 changes_ = 0;
  mutable UInt64 renames_ = 0;
  mutable Int64 count_ = 0;
};
