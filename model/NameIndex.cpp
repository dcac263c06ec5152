/*
 * Looks up items by name in a hash table with linear probing whose slots hold the first position
 * of each name, while next_ chains its later positions. First and All go through Sync, which
 * rebuilds the table when it is out of date; Appended extends it by one element instead. Names are
 * not stored here but read from the items.
 */
#include "model/NameIndex.h"

#include <algorithm>
#include <functional>

namespace {
size_t HashOf(std::string_view name) { return std::hash<std::string_view>()(name); }
}  // namespace

bool NameIndex::Current(const Array<Ref<Item>>& items) const {
  return list_ == &items && changes_ == items.Changes() && renames_ == ItemName::Renames() && count_ == items.Count();
}

void NameIndex::Stamp(const Array<Ref<Item>>& items) const {
  list_ = &items;
  changes_ = items.Changes();
  renames_ = ItemName::Renames();
  count_ = items.Count();
}

void NameIndex::Sync(const Array<Ref<Item>>& items) const {
  if (Current(items)) return;
  slots_.assign(16, 0);
  used_ = 0;
  next_.assign(1, 0);
  last_.assign(1, 0);
  const Int32 n = std::max(items.Ubound(), 0);
  next_.reserve(static_cast<size_t>(n) + 1);
  last_.reserve(static_cast<size_t>(n) + 1);
  // Sized once for the case that all names differ: 20 items ask for 40 slots and get 64, so Add
  // need not grow the table during a rebuild.
  Grow(items, 2 * static_cast<size_t>(n));
  for (Int32 i = 1; i <= items.Ubound(); ++i) Add(items, i);
  Stamp(items);
}

// Probes until it meets the name or a free slot; the loop ends because Add keeps at least half of
// the slots free.
Int32 NameIndex::Find(const Array<Ref<Item>>& items, std::string_view name) const {
  const size_t mask = slots_.size() - 1;
  for (size_t k = HashOf(name) & mask;; k = (k + 1) & mask) {
    const Int32 pos = slots_[k];
    if (pos == 0 || items(pos)->Name == name) return pos;
  }
}

Int32 NameIndex::First(const Array<Ref<Item>>& items, std::string_view name, Int32 from) const {
  Sync(items);
  Int32 pos = Find(items, name);
  while (pos != 0 && pos < from) pos = Next(pos);
  return pos;
}

std::vector<Int32> NameIndex::All(const Array<Ref<Item>>& items, std::string_view name, Int32 from) const {
  std::vector<Int32> out;
  for (Int32 pos = First(items, name, from); pos != 0; pos = Next(pos)) out.push_back(pos);
  return out;
}

void NameIndex::Appended(const Array<Ref<Item>>& items) const {
  // The append itself is the one change since the last lookup.
  if (list_ != &items || changes_ + 1 != items.Changes() || renames_ != ItemName::Renames() ||
      count_ + 1 != items.Count()) {
    Forget();
    return;
  }
  Add(items, items.Ubound());
  Stamp(items);
}

void NameIndex::Add(const Array<Ref<Item>>& items, Int32 pos) const {
  // Done before the nil check, so that Next has an entry for every position.
  next_.resize(static_cast<size_t>(pos) + 1, 0);
  last_.resize(static_cast<size_t>(pos) + 1, 0);
  const Ref<Item>& item = items(pos);
  if (!item) return;  // a nil element bears no name
  item->Name.MarkIndexed();
  const Int32 first = Find(items, item->Name);
  if (first != 0) {
    // With a name at 2 and 5, adding 9 sets next_[5] to 9 and last_[2] to 9, so chains stay in
    // rising order without being walked.
    next_[static_cast<size_t>(last_[static_cast<size_t>(first)])] = pos;
    last_[static_cast<size_t>(first)] = pos;
    return;
  }
  // Growing changes the mask, so the slot is computed only afterwards. The ninth name takes 16
  // slots to 32.
  if (2 * (used_ + 1) > slots_.size()) Grow(items, 2 * (used_ + 1));
  const size_t mask = slots_.size() - 1;
  size_t k = HashOf(item->Name) & mask;
  while (slots_[k] != 0) k = (k + 1) & mask;
  slots_[k] = pos;
  last_[static_cast<size_t>(pos)] = pos;
  ++used_;
}

void NameIndex::Grow(const Array<Ref<Item>>& items, size_t slots) const {
  size_t size = slots_.size();
  while (size < slots) size *= 2;
  if (size == slots_.size()) return;
  std::vector<Int32> old(size, 0);
  old.swap(slots_);
  const size_t mask = size - 1;
  // Only the slots move; next_ and last_ go by position and stay valid.
  for (Int32 pos : old) {
    if (pos == 0) continue;
    size_t k = HashOf(items(pos)->Name) & mask;
    while (slots_[k] != 0) k = (k + 1) & mask;
    slots_[k] = pos;
  }
}
