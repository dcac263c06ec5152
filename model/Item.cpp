/*
 * Takes statistics of an item's samples and carries its look and filters over to other items.
 * Clone builds on CopyLook, and neither it nor TakeSettings copies samples.
 */
#include "model/Item.h"

#include "platform/Statistics.h"
#include "platform/Thread.h"

#include <ostream>

std::ostream& operator<<(std::ostream& os, const ItemName& n) { return os << n.str(); }

void Item::TakeValStats() {
  // Read through a const reference, because the other data() would count as a change to Vals.
  const Array<Double>& v = Vals;
  const SampleStats s = TakeStatistics(v.data(), v.Count());
  ValStats.Min = s.Min;
  ValStats.Avg = s.Avg;
  ValStats.Max = s.Max;
  ValStats.FiniteMin = s.FiniteMin;
  ValStats.FiniteMax = s.FiniteMax;
  ValStats.Of = v.data();
  ValStats.Count = v.Count();
  ValStats.Valid = true;
}

Ref<Item> Item::CopyLook() const {
  auto copy = New<Item>();
  copy->Name = Name;
  copy->Active = Active;
  copy->Col = Col;
  copy->Min = Min;
  copy->Max = Max;
  return copy;
}

Ref<Item> Item::Clone() const {
  Ref<Item> copy = CopyLook();
  for (Int64 i = 1; i <= Filters.Ubound(); ++i) {
    copy->Filters.Append(Filters(i)->Copy());
    YieldToNextThread();
  }
  return copy;
}

void Item::TakeSettings(const Item& from) {
  Col = from.Col;
  Min = from.Min;
  Max = from.Max;
  Active = from.Active;
  // A fresh list again has its nil element 0, so the copies land at the same positions as in the
  // source.
  Filters = NewList<Ref<::Filter>>();
  for (Int64 j = 1; j <= from.Filters.Ubound(); ++j) {
    Filters.Append(from.Filters(j)->Copy());
    YieldToNextThread();
  }
}
