#pragma once
// One loaded log: its channels (item 1 is the time channel "Time", in ms),
// its length and its shift in time against the visible span.
#include "model/Item.h"
#include "model/LogView.h"
#include "model/NameIndex.h"

#include <string_view>
#include <vector>

class File {
public:
  Array<Ref<Item>> Items = NewList<Ref<Item>>();
  String Name;
  Double Offset = 0;
  Int32 Len = 0;
  Int32 Time = 0;
  Double MaxBottom = 0;

  // Cuts the visible span (Start and MaxTime, shifted by Offset) into every
  // item's FVals; without a span, Globe's.
  void Apply(const SpanView& span);
  void Apply();

  // The first item from `from` on whose Name is name, 0 for none; and every
  // such item in order. Found through the log's name index, which follows
  // every change of Items and of the items' names.
  Int32 FirstNamed(std::string_view name, Int32 from = 1) const { return names_.First(Items, name, from); }
  std::vector<Int32> AllNamed(std::string_view name, Int32 from = 1) const { return names_.All(Items, name, from); }

private:
  NameIndex names_;
};
