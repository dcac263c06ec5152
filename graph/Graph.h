#pragma once
// One graph panel: its own copies of items, matched to the loaded logs' items
// by Name; the chart of every shown copy over every loaded log, cached with
// its time ticks in FinalPic; the time cursor and the selection marker drawn
// over that picture.
#include "model/Item.h"
#include "model/LogView.h"
#include "model/NameIndex.h"
#include "platform/chart/Chart.h"
#include "platform/desktop/Canvas.h"

#include <functional>
#include <optional>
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

  // Raised with a time in ms from the span's start by DrawTime and DoDraw.
  std::function<void(Graph&, Double)> UpdateTime;

  void Event_Paint(::Graphics& g, const Array<Rect>& areas) override;
  // Rebuilds ThePlot and FinalPic over the logs and the span handed; with
  // redrawNow also paints them (DoDraw). While the span is neither zoomed nor
  // just adopted, a laid-out time maximum below the longest log is asked for:
  // the build stops before it renders and returns that span, for the caller
  // to adopt, cut the logs to and draw again with Adopted set. nullopt once
  // drawn, or when there was nothing to build.
  std::optional<Int32> DrawMe(const LogView& logs, Boolean redrawNow);
  void ClearItems();
  void ClearVals();
  // Takes a copy of an item of a name the panel does not hold; with
  // ignoreNew only an empty first panel does.
  void AddItem(const Ref<Item>& item, Boolean ignoreNew);
  void SetItem(const Ref<Item>& item);
  void DrawTime(Double t);
  void DoDraw();

  // The ticks of the current chart, over the span it was built for, for a
  // panel of the given width: steps of 500 * 4^k ms with more than 40 pixels
  // between ticks; none at 0 or at the end.
  Array<TimeTick> TimeTicks(Int32 width) const;
  // The cursor label: the cursor's absolute time in seconds, one decimal,
  // from the span's start as the host has it now.
  String CursorLabel() const;

  // Makes the chart of every build; tests replace it to watch the builds.
  static std::function<Ref<XYChart>(Int32 width, Int32 height)> ChartMaker;

protected:
  // A panel made smaller keeps only the part of FinalPic that it shows.
  void UpdateGeometry() override;

private:
  void PrepareStatistics(const LogView& logs);
  void StartBuild(Int32 w, Int32 h);
  void AddShownItem(Item& g, const LogView& logs);
  void WidenHiddenItem(Item& g, const LogView& logs);
  void DrawTicks(Int32 w, Int32 h);
  void DrawMarker(::Graphics& c);
  void DrawCursor(::Graphics& c);
  void RaiseUpdateTime(Double t);

  // The copies by name, so that offering a wide log's items is not quadratic.
  NameIndex names_;
  // The span of the last build, which its chart and ticks show.
  SpanView built_;
};
