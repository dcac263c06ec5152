#pragma once
// One recorded channel: its samples and how it is drawn.
#include "model/ItemName.h"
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
  ItemName Name;
  Array<Double> Vals;
  Color Col;
  Boolean Active = false;
  Double Min = 0;
  Double Max = 0;
  Array<Ref<::Filter>> Filters = NewList<Ref<::Filter>>();
  // The samples of the visible span: a view of Vals, the time channel's its own.
  ArraySlice<Double> FVals;
  Ref<ChartAxis> ax;
  Double FAvg = 0;
  Double FMin = 0;
  Double FMax = 0;
  Ref<ChartArray> Arr;

  // Statistics of all samples, taken by an importer as it read them: a graph
  // adopts them (FMin, FAvg, FMax) instead of scanning Vals.
  struct Statistics {
    Double Min = 0, Avg = 0, Max = 0;
    Boolean Valid = false;
    const Double* Of = nullptr;  // the samples they were taken of
    Int64 Count = 0;
    Double FiniteMin = 0, FiniteMax = 0;  // the range of the finite samples
  } ValStats;
  // Takes ValStats of all the samples in Vals.
  void TakeValStats();
  // FMin, FAvg and FMax hold the statistics of all samples; set by the first
  // graph that draws the item, also when all three are 0.
  Boolean StatsTaken = false;

  void Filter() {}
  // A new item with this one's name and look (Active, Col, Min, Max), with
  // no samples and no filters.
  Ref<Item> CopyLook() const;
  // The same with a copy of each filter.
  Ref<Item> Clone() const;
  // Takes the other item's look and a copy of each of its filters; keeps its
  // own name and samples.
  void TakeSettings(const Item& from);
};
