#pragma once
// One loaded log: its channels (item 1 is the time channel "Time", in ms),
// its length and its shift in time against the visible span.
#include "model/Item.h"

class File {
public:
  Array<Ref<Item>> Items = NewList<Ref<Item>>();
  String Name;
  Double Offset = 0;
  Int32 Len = 0;
  Int32 Time = 0;
  Double MaxBottom = 0;

  // Cuts the visible span (Globe::Start, Globe::MaxTime, shifted by Offset)
  // into every item's FVals.
  void Apply();
};
