/*
 * Builds XY charts from axes and line layers and renders them into a caller's pixel buffer. Layout
 * gives each axis without a set scale the range of its finite samples, and rendering runs a layout
 * first when none has run yet. Rendering then maps samples to pixels with the axes' current
 * limits, draws into a column-major scratch area and copies that over the target. Long lines use
 * the workers before drawing, to find extremes, and after it, to copy rows; the drawing between
 * stays in layer order, so later layers cover earlier ones.
 */
#include "platform/chart/Chart.h"

#include "platform/Statistics.h"
#include "platform/Workers.h"
#include "platform/chart/Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

ChartData::ChartData(const Array<Double>& values) : array_(std::make_shared<const Array<Double>>(values)) {}

Double ChartData::operator()(Int64 i) const {
  if (slice_) return (*slice_)(i);
  // A default-built ChartData has neither source: its size() is 0 and its data() null, but an
  // index has nothing to read and throws.
  if (!array_) throw OutOfBoundsException();
  return (*array_)(i);
}

ChartArray::ChartArray(const Array<Double>& values) : ChartArray(values.data(), values.Count()) {}

ChartArray::ChartArray(const Double* v, Int64 n) {
  const SampleStats st = TakeStatistics(v, n);
  min_ = st.Min;
  avg_ = st.Avg;
  max_ = st.Max;
  count_ = st.Count;
}

void ChartAxis::setLinearScale(Double lowerLimit, Double upperLimit, Double majorTickInc, Double minorTickInc) {
  lo_ = lowerLimit;
  hi_ = upperLimit;
  major_ = majorTickInc;
  minor_ = minorTickInc;
  // From now on layout() leaves the limits alone, even equal or reversed ones. Limits 10 to 0 give
  // a negative span, which draws the axis backwards.
  hasScale_ = true;
  ++scaleCalls_;
}

BaseChart::BaseChart(Int32 width, Int32 height, Int32 bgColor, Int32 edgeColor, Int32 raisedEffect)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bgColor_(bgColor),
      edgeColor_(edgeColor),
      raisedEffect_(raisedEffect) {}

// The base is built first, so the plot area starts as the whole chart with sizes already raised to
// at least 0.
XYChart::XYChart(Int32 width, Int32 height, Int32 bgColor, Int32 edgeColor, Int32 raisedEffect)
    : BaseChart(width, height, bgColor, edgeColor, raisedEffect),
      plot_{0, 0, width_, height_},
      xAxis_(New<ChartAxis>(0, 0)),
      yAxis_(New<ChartAxis>(0, 0)) {}

void XYChart::setPlotArea(Int32 x, Int32 y, Int32 width, Int32 height, Color bgColor, Color altBgColor, Color edgeColor,
                          Color hGridColor, Color vGridColor) {
  // The position is not limited: the rectangle may reach outside the chart. RenderTo cuts what is
  // drawn, while the axis maps keep the full rectangle, so cutting does not shift values.
  plot_ = ChartRect{x, y, std::max(width, 0), std::max(height, 0)};
  plotBg_ = bgColor;
  plotAltBg_ = altBgColor;
  plotEdge_ = edgeColor;
  hGrid_ = hGridColor;
  vGrid_ = vGridColor;
  plotAreaSet_ = true;
}

Ref<ChartAxis> XYChart::addAxis(Int32 align, Int32 offset) {
  auto a = New<ChartAxis>(align, offset);
  axes_.Append(a);
  return a;
}

Ref<LineLayer> XYChart::addLineLayer(const ChartData& data, Color color, const String& name, Int32 depth) {
  auto l = New<LineLayer>(data, color, name, depth);
  // Adding a layer does not reset laidOut_. Once laid out, the chart needs another layout() call
  // before automatic scales take in the new data.
  layers_.Append(l);
  return l;
}

void XYChart::autoScale(ChartAxis& axis, bool isX) const {
  Double mn = std::numeric_limits<Double>::infinity();
  Double mx = -mn;
  for (const auto& l : layers_) {
    if (!isX) {
      const ChartAxis* used = l->YAxis().IsNil() ? yAxis_.get() : l->YAxis().get();
      if (used != &axis) continue;
    }
    // The layer's whole array counts, even samples past the shorter of x and y, which are not
    // drawn.
    const ChartData& d = isX ? l->XData() : l->YData();
    const Double* v = d.data();
    for (Int64 i = 0, n = d.size(); i < n; ++i) {
      if (!std::isfinite(v[i])) continue;
      mn = v[i] < mn ? v[i] : mn;
      mx = v[i] > mx ? v[i] : mx;
    }
  }
  // Without a finite sample the range is still infinity to minus infinity; 0 to 0 makes it an
  // empty scale, which maps values to the axis start.
  if (mn > mx) mn = mx = 0;
  axis.lo_ = mn;
  axis.hi_ = mx;
}

void XYChart::layout() {
  if (!xAxis_->HasScale()) autoScale(*xAxis_, true);
  if (!yAxis_->HasScale()) autoScale(*yAxis_, false);
  for (const auto& a : axes_)
    if (!a->HasScale()) autoScale(*a, false);
  laidOut_ = true;
  ++layoutCount_;
}

namespace {
// Lines of this many samples in all have their columns' extremes found on the
// workers, this many samples a task.
constexpr Int64 kParallelSamples = Int64{1} << 18;
constexpr size_t kPartSamples = size_t{1} << 17;

chart_raster::AxisMap XMap(const ChartRect& plot, const ChartAxis& a) {
  return chart_raster::AxisMap(a.getMinValue(), a.getMaxValue(), plot.Left, plot.Width, false);
}
chart_raster::AxisMap YMap(const ChartRect& plot, const ChartAxis& a) {
  // Top 10, Height 100 and a scale of 0 to 50 put 0 on row 109, 50 on row 10 and 25 on row 59.
  return chart_raster::AxisMap(a.getMinValue(), a.getMaxValue(), plot.Top, plot.Height, true);
}
}  // namespace

Int32 XYChart::getXCoor(Double v) const {
  const auto m = XMap(plot_, *xAxis_);
  // Pixel must not be given NaN, so NaN gets the start of the axis here.
  return m.IsNaN(v) ? plot_.Left : m.Pixel(v);
}

Double XYChart::getXValue(Int32 x) const { return XMap(plot_, *xAxis_).Value(x); }

Int32 XYChart::getYCoor(Double v, const Ref<ChartAxis>& axis) const {
  const ChartAxis& a = axis.IsNil() ? *yAxis_ : *axis;
  const auto m = YMap(plot_, a);
  return m.IsNaN(v) ? plot_.Top + plot_.Height - 1 : m.Pixel(v);
}

void XYChart::RenderTo(const ChartPixels& target) {
  using namespace chart_raster;
  if (!laidOut_) layout();
  Canvas32 c(target);
  const ChartRect all{0, 0, width_, height_};
  c.Clip(all);
  // The plot area is drawn in a column-major scratch area, where the tall
  // vertical runs of dense lines are contiguous, then copied out over the
  // chart's own background.
  const Int32 l = std::max({plot_.Left, 0}), t = std::max({plot_.Top, 0});
  // The right and bottom ends are summed in 64 bits, since position plus size may pass the Int32
  // range.
  const Int32 r =
      static_cast<Int32>(std::min<Int64>({static_cast<Int64>(plot_.Left) + plot_.Width, width_, target.Width}));
  const Int32 b =
      static_cast<Int32>(std::min<Int64>({static_cast<Int64>(plot_.Top) + plot_.Height, height_, target.Height}));
  const ChartRect area{l, t, r - l, b - t};
  const UInt32 bg = 0xFF000000u | (static_cast<UInt32>(bgColor_) & 0xFFFFFFu);
  if (l >= r || t >= b) {
    c.Fill(all, bg);
  } else {
    // Only around the plot area, which the copy covers.
    c.Fill(ChartRect{0, 0, width_, t}, bg);
    c.Fill(ChartRect{0, b, width_, height_ - b}, bg);
    c.Fill(ChartRect{0, t, l, b - t}, bg);
    c.Fill(ChartRect{r, t, width_ - r, b - t}, bg);
  }
  // Drawn before the scratch area is copied, so the plot area covers the chart's edge where they
  // overlap.
  if (edgeColor_ >= 0) c.Frame(all, 0xFF000000u | (static_cast<UInt32>(edgeColor_) & 0xFFFFFFu));
  if (l >= r || t >= b) return;
  std::vector<UInt32> scratch;  // released at once: a panel keeps its chart, not this
  scratch.resize(static_cast<size_t>(area.Width) * static_cast<size_t>(area.Height));
  Canvas32 s(scratch.data(), area);
  // Fill and Frame take the uncut rectangle: an edge outside the visible area is dropped, not
  // redrawn along the cut.
  s.Fill(plot_, Opaque(plotBg_));
  s.Frame(plot_, Opaque(plotEdge_));
  s.Clip(plot_);

  const AxisMap xm = XMap(plot_, *xAxis_);
  // Layers of one log share their x data: its column runs are found once.
  std::unordered_map<const void*, std::vector<Run>> runsByX;
  struct Job {
    const LineLayer* layer;
    const std::vector<Run>* runs;
    Int64 n;
    std::vector<RunExtremes> extremes;
  };
  std::vector<Job> jobs;
  Int64 samples = 0;
  for (const auto& layer : layers_) {
    const ChartData& x = layer->XData();
    const ChartData& y = layer->YData();
    const Int64 n = std::min(x.size(), y.size());
    // A line needs two samples for a segment, so a single one draws nothing.
    if (n < 2) continue;
    const std::vector<Run>* runs = nullptr;
    if (!everySegment_) {
      auto it = runsByX.find(x.Source());
      // Runs cover all of x, not just n samples, so layers with y data of other lengths can share
      // them. The pointer taken below stays valid, as an unordered_map does not move its elements
      // when it grows.
      if (it == runsByX.end()) it = runsByX.emplace(x.Source(), FindRuns(xm, x.data(), x.size())).first;
      runs = &it->second;
      samples += n;
    }
    jobs.push_back(Job{layer.get(), runs, n, {}});
  }
  // The extremes of long lines' columns are found on the workers, a part of
  // a line per task; drawing then goes layer by layer as before.
  if (!everySegment_ && samples >= kParallelSamples && workers::Count() > 1) {
    struct Part {
      Job* job;
      size_t from, to;
    };
    std::vector<Part> parts;
    for (Job& j : jobs) {
      j.extremes.resize(j.runs->size());
      // Runs per task, chosen to hold about kPartSamples samples: 1000 runs over 1048576 samples
      // give 125 runs a task, so 8 tasks. At least 1, or the loop below would not advance.
      const size_t per = std::max<size_t>(1, j.runs->size() * kPartSamples / static_cast<size_t>(j.n));
      for (size_t r = 0; r < j.runs->size(); r += per) parts.push_back(Part{&j, r, std::min(j.runs->size(), r + per)});
    }
    // Tasks write separate entries of arrays sized beforehand, so they need no lock. Parts point
    // into jobs, which must not grow from here on.
    workers::ForEach(parts.size(), [&](size_t k, size_t) {
      const Part& p = parts[k];
      FindExtremes(*p.job->runs, p.from, p.to, p.job->layer->YData().data(), p.job->n, p.job->extremes.data());
    });
  }
  for (const Job& j : jobs) {
    const LineLayer& layer = *j.layer;
    const ChartData& x = layer.XData();
    const ChartData& y = layer.YData();
    const ChartAxis& ya = layer.YAxis().IsNil() ? *yAxis_ : *layer.YAxis();
    const AxisMap ym = YMap(plot_, ya);
    const Line pen{Opaque(layer.LineColor()), std::max(layer.LineWidth(), 1)};
    if (everySegment_) {
      chart_raster::DrawEverySegment(s, pen, xm, ym, x.data(), y.data(), j.n);
      continue;
    }
    DrawByColumns(s, pen, ym, *j.runs, y.data(), j.n, j.extremes.empty() ? nullptr : j.extremes.data());
  }
  // With everySegment_ on, samples stays 0 and the copy is done in one piece.
  if (samples >= kParallelSamples && workers::Count() > 1) {
    constexpr Int32 kBand = 64;
    const UInt32* drawn = scratch.data();
    // Each band has its own target rows. A height of 150 gives 3 bands, the last one cut to 22
    // rows by CopyColumns.
    workers::ForEach(static_cast<size_t>((area.Height + kBand - 1) / kBand), [&](size_t k, size_t) {
      const Int32 from = static_cast<Int32>(k) * kBand;
      CopyColumns(drawn, area, target, from, from + kBand);
    });
  } else {
    CopyColumns(scratch.data(), area, target);
  }
}
