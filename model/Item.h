#pragma once
// One recorded channel: its samples and how it is drawn.
#include "platform/Array.h"
#include "platform/Color.h"
#include "platform/Ref.h"

class ChartAxis;
class ChartArray;

// The program defines no filter kinds; the list of an item only carries its count.
class Filter {
public:
  virtual ~Filter() = default;
  virtual Ref<Filter> Copy() const { return New<Filter>(*this); }
};

class Item {
public:
  String Name;
  Array<Double> Vals;
  Color Col;
  Boolean Active = false;
  Double Min = 0;
  Double Max = 0;
  Array<Ref<::Filter>> Filters = NewList<Ref<::Filter>>();
  Array<Double> FVals;
  Ref<ChartAxis> ax;
  Double FAvg = 0;
  Double FMin = 0;
  Double FMax = 0;
  Ref<ChartArray> Arr;

  void Filter() {}
  // A new item with this one's name and look, and none of its data.
  Ref<Item> Clone() const;
};
