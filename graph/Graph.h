#pragma once
// One graph panel: its own copies of items, matched to the loaded logs' items
// by Name; the chart of every shown copy over every loaded log, cached with
// its time ticks in FinalPic; the time cursor and the selection marker drawn
// over that picture.
#include "model/Item.h"
#include "platform/chart/Chart.h"
#include "platform/desktop/Canvas.h"

#include <functional>
#include <vector>

// One time tick of a panel: its pixel column, long (labelled) or short, and
// the label ("" for a short tick).
struct TimeTick {
  Int32 X = 0;
  Boolean Long = false;
  String Label;
};

class Graph : public Canvas {
public:
  Ref<Picture> FinalPic;
  Int32 MinBottom = 0;
  Int32 MaxBottom = 0;
  Array<Ref<Item>> Items = NewList<Ref<Item>>();
  Ref<XYChart> ThePlot;
  Double CurTime = 0;

  // Raised with a time in ms from Globe::Start by DrawTime and DoDraw.
  std::function<void(Graph&, Double)> UpdateTime;

  void Event_Paint(::Graphics& g, const Array<Rect>& areas) override;
  // Rebuilds ThePlot and FinalPic; with redrawNow also paints them (DoDraw).
  void DrawMe(Boolean redrawNow);
  void ClearItems();
  void ClearVals();
  void AddItem(const Ref<Item>& item);
  void SetItem(const Ref<Item>& item);
  void DrawTime(Double t);
  void DoDraw();

  // The ticks of the current chart for a panel of the given width: steps of
  // 500 * 4^k ms with more than 40 pixels between ticks; none at 0 or at the end.
  Array<TimeTick> TimeTicks(Int32 width) const;
  // The cursor label: the cursor's absolute time in seconds, one decimal.
  String CursorLabel() const;

  // Makes the chart of every build; tests replace it to watch the builds.
  static std::function<Ref<XYChart>(Int32 width, Int32 height)> ChartMaker;

private:
  // The copies' positions by name, so that offering a wide log's items is
  // not quadratic. Rebuilt whenever Items may have changed since it was
  // last brought up to date.
  class NameIndex {
  public:
    // Brings the index up to date with items.
    void Sync(const Array<Ref<Item>>& items);
    // The first position from 1 whose copy bears name; 0 for none.
    Int32 First(const Array<Ref<Item>>& items, std::string_view name) const;
    // The next position after pos whose copy bears the same name; 0 for none.
    Int32 Next(Int32 pos) const { return next_[static_cast<size_t>(pos)]; }
    // Adds the copy that was just appended as the last element.
    void Appended(const Array<Ref<Item>>& items);

  private:
    void Add(const Array<Ref<Item>>& items, Int32 pos);
    void Grow(const Array<Ref<Item>>& items, size_t slots);
    std::vector<Int32> slots_;  // open addressing: the first position of a name, 0 free
    std::vector<Int32> next_;   // by position: the next position of its name
    std::vector<Int32> last_;   // by first position: the last position of its name
    size_t used_ = 0;
    UInt64 seen_ = ~UInt64{0};
  };

  void PrepareStatistics();
  void StartBuild(Int32 w, Int32 h);
  void AddShownItem(Item& g);
  void WidenHiddenItem(Item& g);
  void DrawTicks(Int32 w, Int32 h);
  void DrawMarker(::Graphics& c);
  void DrawCursor(::Graphics& c);
  void RaiseUpdateTime(Double t);

  NameIndex names_;
};
