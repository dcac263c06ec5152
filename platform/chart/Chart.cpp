#include "platform/chart/Chart.h"

#include "platform/chart/Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

ChartData::ChartData(const Array<Double>& values) : p_(std::make_shared<const Array<Double>>(values)) {}

Double ChartData::operator()(Int64 i) const {
  if (!p_) throw OutOfBoundsException();
  return (*p_)(i);
}

ChartArray::ChartArray(const Array<Double>& values) {
  // Four lanes of minimum, maximum, sum and count: the statistics of a whole
  // log's channel are one pass over memory.
  typedef Double V2 __attribute__((vector_size(16)));
  typedef Int64 M2 __attribute__((vector_size(16)));
  constexpr Double inf = std::numeric_limits<Double>::infinity();
  const Double* v = values.data();
  const Int64 n = values.Count();
  V2 lo0 = {inf, inf}, lo1 = lo0, hi0 = -lo0, hi1 = hi0, sum0 = {0, 0}, sum1 = sum0;
  M2 cnt0 = {0, 0}, cnt1 = cnt0;
  const V2 zero = {0, 0};
  Int64 i = 0;
  for (; i + 4 <= n; i += 4) {
    V2 a, b;
    __builtin_memcpy(&a, v + i, sizeof a);
    __builtin_memcpy(&b, v + i + 2, sizeof b);
    const M2 okA = a == a, okB = b == b;  // NaN left out
    lo0 = a < lo0 ? a : lo0;
    lo1 = b < lo1 ? b : lo1;
    hi0 = a > hi0 ? a : hi0;
    hi1 = b > hi1 ? b : hi1;
    sum0 += okA ? a : zero;
    sum1 += okB ? b : zero;
    cnt0 -= okA;
    cnt1 -= okB;
  }
  Double mn = std::min({lo0[0], lo0[1], lo1[0], lo1[1]});
  Double mx = std::max({hi0[0], hi0[1], hi1[0], hi1[1]});
  Double sum = (sum0[0] + sum1[0]) + (sum0[1] + sum1[1]);
  Int64 count = cnt0[0] + cnt0[1] + cnt1[0] + cnt1[1];
  for (; i < n; ++i) {
    const Double x = v[i];
    if (x != x) continue;
    mn = x < mn ? x : mn;
    mx = x > mx ? x : mx;
    sum += x;
    ++count;
  }
  count_ = count;
  if (count == 0) return;
  min_ = mn;
  max_ = mx;
  avg_ = sum / static_cast<Double>(count);
}

void ChartAxis::setLinearScale(Double lowerLimit, Double upperLimit, Double majorTickInc, Double minorTickInc) {
  lo_ = lowerLimit;
  hi_ = upperLimit;
  major_ = majorTickInc;
  minor_ = minorTickInc;
  hasScale_ = true;
  ++scaleCalls_;
}

BaseChart::BaseChart(Int32 width, Int32 height, Int32 bgColor, Int32 edgeColor, Int32 raisedEffect)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      bgColor_(bgColor),
      edgeColor_(edgeColor),
      raisedEffect_(raisedEffect) {}

XYChart::XYChart(Int32 width, Int32 height, Int32 bgColor, Int32 edgeColor, Int32 raisedEffect)
    : BaseChart(width, height, bgColor, edgeColor, raisedEffect),
      plot_{0, 0, width_, height_},
      xAxis_(New<ChartAxis>(0, 0)),
      yAxis_(New<ChartAxis>(0, 0)) {}

void XYChart::setPlotArea(Int32 x, Int32 y, Int32 width, Int32 height, Color bgColor, Color altBgColor, Color edgeColor,
                          Color hGridColor, Color vGridColor) {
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
    const ChartData& d = isX ? l->XData() : l->YData();
    const Double* v = d.data();
    for (Int64 i = 0, n = d.size(); i < n; ++i) {
      if (!std::isfinite(v[i])) continue;
      mn = v[i] < mn ? v[i] : mn;
      mx = v[i] > mx ? v[i] : mx;
    }
  }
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
chart_raster::AxisMap XMap(const ChartRect& plot, const ChartAxis& a) {
  return chart_raster::AxisMap(a.getMinValue(), a.getMaxValue(), plot.Left, plot.Width, false);
}
chart_raster::AxisMap YMap(const ChartRect& plot, const ChartAxis& a) {
  return chart_raster::AxisMap(a.getMinValue(), a.getMaxValue(), plot.Top, plot.Height, true);
}
}  // namespace

Int32 XYChart::getXCoor(Double v) const {
  const auto m = XMap(plot_, *xAxis_);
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
  c.Fill(all, 0xFF000000u | (static_cast<UInt32>(bgColor_) & 0xFFFFFFu));
  if (edgeColor_ >= 0) c.Frame(all, 0xFF000000u | (static_cast<UInt32>(edgeColor_) & 0xFFFFFFu));

  // The plot area is drawn in a column-major scratch area, where the tall
  // vertical runs of dense lines are contiguous, then copied out.
  const Int32 l = std::max({plot_.Left, 0}), t = std::max({plot_.Top, 0});
  const Int32 r =
      static_cast<Int32>(std::min<Int64>({static_cast<Int64>(plot_.Left) + plot_.Width, width_, target.Width}));
  const Int32 b =
      static_cast<Int32>(std::min<Int64>({static_cast<Int64>(plot_.Top) + plot_.Height, height_, target.Height}));
  if (l >= r || t >= b) return;
  const ChartRect area{l, t, r - l, b - t};
  thread_local std::vector<UInt32> scratch;
  scratch.resize(static_cast<size_t>(area.Width) * static_cast<size_t>(area.Height));
  Canvas32 s(scratch.data(), area);
  s.Fill(plot_, Opaque(plotBg_));
  s.Frame(plot_, Opaque(plotEdge_));
  s.Clip(plot_);

  const AxisMap xm = XMap(plot_, *xAxis_);
  // Layers of one log share their x data: its column runs are found once.
  std::unordered_map<const void*, std::vector<Run>> runsByX;
  for (const auto& layer : layers_) {
    const ChartData& x = layer->XData();
    const ChartData& y = layer->YData();
    const Int64 n = std::min(x.size(), y.size());
    if (n < 2) continue;
    const ChartAxis& ya = layer->YAxis().IsNil() ? *yAxis_ : *layer->YAxis();
    const AxisMap ym = YMap(plot_, ya);
    const Line line{Opaque(layer->LineColor()), std::max(layer->LineWidth(), 1)};
    if (everySegment_) {
      chart_raster::DrawEverySegment(s, line, xm, ym, x.data(), y.data(), n);
      continue;
    }
    auto it = runsByX.find(x.Source());
    if (it == runsByX.end()) it = runsByX.emplace(x.Source(), FindRuns(xm, x.data(), x.size())).first;
    DrawByColumns(s, line, ym, it->second, y.data(), n);
  }
  CopyColumns(scratch.data(), area, target);
}
