#include "graph/Graph.h"

#include "graph/GraphHost.h"
#include "model/File.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/Workers.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace {

constexpr Int32 kStrip = 19;                // rows below the chart: tick and cursor labels
constexpr Int64 kLargestStep = 2097152000;  // 500 * 4^11, the last step that fits in Int32

const Color kWhite = RGB(255, 255, 255);
const Color kBlack = RGB(0, 0, 0);

bool StatisticsTaken(const Item& l) { return l.StatsTaken || !(l.FMin == 0.0 && l.FAvg == 0.0 && l.FMax == 0.0); }

// Statistics that an importer (or an earlier build) took of the samples as
// they are now.
bool HasFigures(const Item& l) {
  return l.ValStats.Valid && l.ValStats.Count == l.Vals.Count() && l.ValStats.Of == std::as_const(l.Vals).data();
}

// Statistics count as computed once taken, or while not all three are 0.
// True when computed now. An importer's figures are adopted as they stand.
bool FillStatistics(Item& l) {
  if (StatisticsTaken(l)) return false;
  if (HasFigures(l)) {
    l.FMin = l.ValStats.Min;
    l.FAvg = l.ValStats.Avg;
    l.FMax = l.ValStats.Max;
  } else {
    ChartArray a(std::as_const(l.Vals));
    l.FMin = a.min();
    l.FAvg = a.avg();
    l.FMax = a.max();
  }
  l.StatsTaken = true;
  return true;
}

// The range of a log item's finite samples: its statistics where they are
// finite, so that a channel holding an infinity still gets a scale.
void FiniteRange(Item& l, Double* lo, Double* hi) {
  *lo = l.FMin;
  *hi = l.FMax;
  if (std::isfinite(*lo) && std::isfinite(*hi)) return;
  if (!HasFigures(l)) l.TakeValStats();
  if (!std::isfinite(*lo)) *lo = l.ValStats.FiniteMin;
  if (!std::isfinite(*hi)) *hi = l.ValStats.FiniteMax;
}

// Channels of this many samples in all have their statistics taken on the
// workers before a build.
constexpr Int64 kParallelStatistics = Int64{1} << 18;

String SecondsLabel(Double ms) { return Format(ms / 1000.0, "#.0"); }

}  // namespace

std::function<Ref<XYChart>(Int32, Int32)> Graph::ChartMaker = [](Int32 w, Int32 h) {
  return New<XYChart>(w, h, 15658734, 0, 0);
};

void Graph::ClearItems() { Items = NewList<Ref<Item>>(); }

void Graph::ClearVals() {
  for (Int32 i = 1; i <= Items.Ubound(); ++i) {
    Items(i)->Vals.clear();
    YieldToNextThread();
  }
}

void Graph::AddItem(const Ref<Item>& item, Boolean ignoreNew) {
  const Array<Ref<Item>>& items = Items;
  const bool held = names_.First(items, item->Name) != 0;
  YieldToNextThread();
  const bool take = (!held && !ignoreNew) || (items.Ubound() == 0 && Index() == 1);
  if (!take) return;
  Items.Append(item->CopyLook());
  names_.Appended(items);
}

void Graph::SetItem(const Ref<Item>& item) {
  const Array<Ref<Item>>& items = Items;
  bool matched = false;
  // Every copy that bears the name, in their order.
  for (Int32 pos = names_.First(items, item->Name); pos != 0; pos = names_.Next(pos)) {
    matched = true;
    items(pos)->TakeSettings(*item);
    YieldToNextThread();
  }
  YieldToNextThread();
  if (!matched) {
    Items.Append(item->Clone());
    names_.Appended(items);
  }
}

void Graph::PrepareStatistics(const LogView& logs) {
  const Array<Ref<Item>>& copies = Items;
  if (logs.Count() == 0 || copies.Ubound() < 2) return;
  std::unordered_set<std::string_view> names;
  for (Int32 j = 2; j <= copies.Ubound(); ++j)
    if (const Ref<Item>& g = copies(j)) names.insert(g->Name);
  std::vector<Item*> todo;
  Int64 samples = 0;
  for (Int32 k = 1; k <= logs.Count(); ++k) {
    if (!logs.Log(k)) continue;
    const auto& items = std::as_const(logs.Log(k)->Items);
    for (Int32 i = 1; i <= items.Ubound(); ++i) {
      Item* l = items(i).get();
      if (!l || StatisticsTaken(*l) || HasFigures(*l) || !names.count(l->Name)) continue;
      todo.push_back(l);
      samples += l->Vals.Count();
    }
  }
  // Small channels are taken one by one as the build meets them.
  if (samples < kParallelStatistics || workers::Count() == 1) return;
  workers::ForEach(todo.size(), [&](size_t k, size_t) { todo[k]->TakeValStats(); });
}

void Graph::StartBuild(Int32 w, Int32 h) {
  // Picture and chart are replaced together: painting relies on both or neither.
  Ref<Picture> pic = NewPicture(w, h, 32);
  if (!pic) throw OutOfMemoryException();
  FinalPic = pic;
  ThePlot = ChartMaker(w, h - kStrip);
  ThePlot->setPlotArea(0, 0, w, h - kStrip, kBlack, kBlack, kBlack, kBlack, kBlack);
}

void Graph::AddShownItem(Item& g, const LogView& logs) {
  g.FMin = 0;
  g.FMax = 0;
  g.ax = ThePlot->addAxis(6, 1);
  for (Int32 k = 1; k <= logs.Count(); ++k) {
    const File& f = *logs.Log(k);
    // The first item of the name; read-only use keeps the log's name index.
    const Int32 at = f.FirstNamed(g.Name);
    if (at != 0) {
      const Ref<Item> l = f.Items(at);
      FillStatistics(*l);
      Double lo, hi;
      FiniteRange(*l, &lo, &hi);
      if (lo < g.FMin) g.FMin = lo;
      if (hi > g.FMax) g.FMax = hi;
      const Ref<LineLayer> layer = ThePlot->addLineLayer(ChartData::Shared(l, l->FVals), g.Col, "", 0);
      layer->setLineWidth(1);
      if (g.Min == 0 && g.Max == 0) g.ax->setLinearScale(g.FMin, g.FMax, 0, 0);
      else g.ax->setLinearScale(g.Min, g.Max, 0, 0);
      layer->setUseYAxis(g.ax);
      const Ref<Item> time = f.Items(1);
      layer->setXData(ChartData::Shared(time, time->FVals));
    }
    YieldToNextThread();
  }
}

void Graph::WidenHiddenItem(Item& g, const LogView& logs) {
  for (Int32 k = 1; k <= logs.Count(); ++k) {
    const Ref<File> log = logs.Log(k);
    const File& f = *log;
    // Every item of the name, in order; the list may change at a yield.
    for (const Int32 i : f.AllNamed(g.Name)) {
      if (i > f.Items.Ubound()) break;
      const Ref<Item> l = f.Items(i);
      if (l && l->Name == g.Name && FillStatistics(*l)) {
        Double lo, hi;
        FiniteRange(*l, &lo, &hi);
        if (lo < g.FMin) g.FMin = lo;
        if (hi > g.FMax) g.FMax = hi;
      }
      YieldToNextThread();
    }
    YieldToNextThread();
  }
}

void Graph::UpdateGeometry() {
  Canvas::UpdateGeometry();
  if (!FinalPic) return;
  const Int32 w = std::min(FinalPic->Width(), std::max(Width(), 0));
  const Int32 h = std::min(FinalPic->Height(), std::max(Height(), 0));
  if (w == FinalPic->Width() && h == FinalPic->Height()) return;
  // The part that shows, with the font that the cursor label is measured in.
  Ref<Picture> cut = NewPicture(w, h, 32);
  if (!cut) return;
  cut->GetGraphics().DrawPicture(FinalPic, 0, 0);
  cut->GetGraphics().TextFont("Times");
  cut->GetGraphics().TextSize(10);
  FinalPic = cut;
}

std::optional<Int32> Graph::DrawMe(const LogView& logs, Boolean redrawNow) {
  if (Index() == 0) return std::nullopt;
  const Int32 w = std::max(Width(), 0), h = Height();
  // No room for a chart above the label strip: the panel shows as one that
  // was never drawn, not what an earlier, larger build left on it.
  if (h <= kStrip) {
    FinalPic = nil;
    ThePlot = nil;
    if (w > 0 && h > 0) {
      Graphics& c = GetGraphics();
      c.ForeColor(kBlack);
      c.FillRect(0, 0, w, h);
    }
    return std::nullopt;
  }

  const Int32 maxTime = logs.Span.MaxTime;
  built_ = logs.Span;
  PrepareStatistics(logs);
  StartBuild(w, h);
  // An empty panel is laid out once, below.
  if (Items.Ubound() > 0) {
    for (Int32 j = 2; j <= Items.Ubound(); ++j) {
      const Ref<Item> g = Items(j);
      if (g->Active) AddShownItem(*g, logs);
      else WidenHiddenItem(*g, logs);
      YieldToNextThread();
    }
    ThePlot->xAxis()->setLinearScale(0, maxTime, 0, 0);
    ThePlot->layout();
    // The laid-out span is asked for once: a chart that widens its scale at
    // every layout would otherwise be rebuilt without end.
    if (!logs.Span.Zoom && !logs.Adopted) {
      const Double m = ThePlot->xAxis()->getMaxValue();
      if (m < static_cast<Double>(logs.Longest) && m != maxTime && m != 0 && ToInt32(m) != maxTime) return ToInt32(m);
    }
  }
  ThePlot->xAxis()->setLinearScale(0, maxTime, 0, 0);
  ThePlot->layout();

  // The chart's picture, rendered in place at (0, 0).
  ThePlot->RenderInto(*FinalPic);
  DrawTicks(w, h);
  if (redrawNow) DoDraw();
  return std::nullopt;
}

Array<TimeTick> Graph::TimeTicks(Int32 width) const {
  Array<TimeTick> ticks;
  const Double span = built_.MaxTime;
  Int64 step = 500;
  Int32 n = ToInt32(span / static_cast<Double>(step));
  while (!(static_cast<Double>(width) / n > 40)) {
    if (width <= 0 || step * 4 > kLargestStep) return ticks;
    step *= 4;
    n = ToInt32(span / static_cast<Double>(step));
    YieldToNextThread();
  }
  for (Int32 k = 1; k <= n - 1; ++k) {
    const Int64 at = step * k;
    TimeTick t;
    t.X = ThePlot->getXCoor(static_cast<Double>(at));
    t.Long = !(k % 2 == 1 && step == 500);
    if (t.Long) t.Label = SecondsLabel(static_cast<Double>(built_.Start + at));
    ticks.Append(std::move(t));
  }
  return ticks;
}

void Graph::DrawTicks(Int32 w, Int32 h) {
  Graphics& g = FinalPic->GetGraphics();
  g.TextFont("Times");
  g.TextSize(10);
  for (const TimeTick& t : TimeTicks(w)) {
    g.ForeColor(kWhite);
    if (!t.Long) {
      g.DrawLine(t.X, h - 25, t.X, h - 19);
    } else {
      g.DrawLine(t.X, h - 30, t.X, h - 19);
      g.ForeColor(kBlack);
      const Double lw = g.StringWidth(t.Label);
      g.DrawString(t.Label, ToInt32(t.X - lw / 2), h - 5, 0, false);
    }
    YieldToNextThread();
  }
}

void Graph::DrawMarker(Graphics& c) {
  if (TheGraphHost().SelectedGraph() != this) return;
  c.ForeColor(RGB(255, 0, 0));
  c.FillRect(0, Height() - 10, 10, 10);
}

void Graph::DrawCursor(Graphics& c) {
  const Int32 h = Height();
  c.ForeColor(kWhite);
  const Int32 x = ThePlot->getXCoor(CurTime);
  c.DrawLine(x, 0, x, h - kStrip);
  const String label = CursorLabel();
  const Double w = FinalPic->GetGraphics().StringWidth(label);
  c.FillRect(ToInt32(x - w), h - kStrip, ToInt32(2 * w), kStrip);
  c.ForeColor(kBlack);
  c.TextFont("Times");
  c.TextSize(10);
  c.DrawString(label, ToInt32(x - w / 2), h - 5, 0, false);
}

String Graph::CursorLabel() const {
  return SecondsLabel(CurTime + static_cast<Double>(TheGraphHost().Logs().Span.Start));
}

void Graph::RaiseUpdateTime(Double t) {
  if (UpdateTime) UpdateTime(*this, t);
}

void Graph::Event_Paint(Graphics& g, const Array<Rect>&) {
  if (!Visible()) return;
  if (!FinalPic) return;
  g.DrawPicture(FinalPic, 0, 0);
  DrawMarker(g);
  if (CurTime > 0) DrawCursor(g);
}

void Graph::DoDraw() {
  if (!FinalPic) return;
  Graphics& c = GetGraphics();
  c.DrawPicture(FinalPic, 0, 0);
  DrawMarker(c);
  if (CurTime > 0) {
    DrawCursor(c);
    RaiseUpdateTime(CurTime);
  }
}

void Graph::DrawTime(Double t) {
  if (!ThePlot || TheGraphHost().Logs().Count() == 0) {
    CurTime = 0;
    return;
  }
  if (t == CurTime) return;
  Graphics& c = GetGraphics();
  c.DrawPicture(FinalPic, 0, 0);
  DrawMarker(c);
  CurTime = t > -1 ? t : 0;
  DrawCursor(c);
  RaiseUpdateTime(t);
}
