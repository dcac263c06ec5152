#pragma once
// The chart kit: XY charts of line layers against one x axis, each layer on a
// y axis of its own, rendered to a picture without antialiasing. Besides the
// operations the graph panel calls, every object can be inspected (what was
// built, with which scales and data) so that tests can check a build.
#include "platform/Array.h"
#include "platform/Color.h"
#include "platform/Ref.h"

#include <memory>

class Picture;

// Samples handed to a layer: either a copy, or a share of an array that lives
// in another object, kept alive with it and read when the chart is drawn.
class ChartData {
public:
  ChartData() = default;
  ChartData(const Array<Double>& values);  // copies, as a plain array argument does

  // Shares `values`, a member of `owner`, without copying it.
  template <class Owner>
  static ChartData Shared(const Ref<Owner>& owner, const Array<Double>& values) {
    if (owner.IsNil()) throw NilObjectException();
    ChartData d;
    d.array_ = std::shared_ptr<const Array<Double>>(owner.shared(), &values);
    return d;
  }
  template <class Owner>
  static ChartData Shared(const Ref<Owner>& owner, const ArraySlice<Double>& values) {
    if (owner.IsNil()) throw NilObjectException();
    ChartData d;
    d.slice_ = std::shared_ptr<const ArraySlice<Double>>(owner.shared(), &values);
    return d;
  }

  Int64 size() const { return slice_ ? slice_->Count() : array_ ? array_->Count() : 0; }
  const Double* data() const { return slice_ ? slice_->data() : array_ ? array_->data() : nullptr; }
  Double operator()(Int64 i) const;
  // The array read: the same for every layer given the same share.
  const void* Source() const { return slice_ ? static_cast<const void*>(slice_.get()) : array_.get(); }

private:
  std::shared_ptr<const Array<Double>> array_;
  std::shared_ptr<const ArraySlice<Double>> slice_;
};

// Minimum, average and maximum of an array of values (NaN samples are left
// out); all three are 0 for an array without values.
class ChartArray {
public:
  explicit ChartArray(const Array<Double>& values);
  ChartArray(const Double* values, Int64 count);
  Double min() const { return min_; }
  Double avg() const { return avg_; }
  Double max() const { return max_; }
  Int64 size() const { return count_; }

private:
  Double min_ = 0, avg_ = 0, max_ = 0;
  Int64 count_ = 0;
};

class ChartAxis {
public:
  ChartAxis(Int32 align, Int32 offset) : align_(align), offset_(offset) {}

  // A scale given here is kept exactly by the layout. The tick increments are
  // stored only: the chart draws no axis of its own.
  void setLinearScale(Double lowerLimit, Double upperLimit, Double majorTickInc = 0, Double minorTickInc = 0);
  // The laid-out scale (the given one, or the data range when none was given).
  Double getMinValue() const { return lo_; }
  Double getMaxValue() const { return hi_; }

  Int32 Align() const { return align_; }
  Int32 Offset() const { return offset_; }
  bool HasScale() const { return hasScale_; }
  Int32 ScaleCalls() const { return scaleCalls_; }
  Double MajorTickInc() const { return major_; }
  Double MinorTickInc() const { return minor_; }

private:
  friend class XYChart;
  Int32 align_, offset_;
  bool hasScale_ = false;
  Int32 scaleCalls_ = 0;
  Double lo_ = 0, hi_ = 0, major_ = 0, minor_ = 0;
};

class ChartLayer {
public:
  virtual ~ChartLayer() = default;
  void setLineWidth(Int32 width) { lineWidth_ = width; }
  void setUseYAxis(const Ref<ChartAxis>& axis) { yAxis_ = axis; }
  void setXData(const ChartData& x) { x_ = x; }

  Int32 LineWidth() const { return lineWidth_; }
  const Ref<ChartAxis>& YAxis() const { return yAxis_; }
  const ChartData& XData() const { return x_; }
  const ChartData& YData() const { return y_; }

protected:
  explicit ChartLayer(ChartData y) : y_(std::move(y)) {}

private:
  Int32 lineWidth_ = 1;
  Ref<ChartAxis> yAxis_;
  ChartData x_, y_;
};

class LineLayer : public ChartLayer {
public:
  LineLayer(ChartData y, Color color, String name, Int32 depth)
      : ChartLayer(std::move(y)), color_(color), name_(std::move(name)), depth_(depth) {}
  Color LineColor() const { return color_; }
  const String& Name() const { return name_; }
  Int32 Depth() const { return depth_; }

private:
  Color color_;
  String name_;
  Int32 depth_;
};

// A rectangle in chart pixels.
struct ChartRect {
  Int32 Left = 0, Top = 0, Width = 0, Height = 0;
};

// A target for the renderer: 32-bit pixels 0xAARRGGBB, rows `stride` pixels apart.
struct ChartPixels {
  UInt32* Bits = nullptr;
  Int32 Width = 0, Height = 0, Stride = 0;
};

class BaseChart {
public:
  BaseChart(Int32 width, Int32 height, Int32 bgColor, Int32 edgeColor, Int32 raisedEffect);
  virtual ~BaseChart() = default;

  virtual void layout() = 0;
  // The chart rendered to a new picture of the chart's size.
  Ref<Picture> makeChartPicture();
  // The same pixels rendered straight into a picture's top left corner (as
  // far as it reaches), as drawing makeChartPicture's picture there would
  // give them.
  void RenderInto(Picture& pic);
  // The same into a pixel buffer (laid out first when it is not); the buffer's
  // size clips.
  virtual void RenderTo(const ChartPixels& target) = 0;

  Int32 Width() const { return width_; }
  Int32 Height() const { return height_; }
  Int32 BgColor() const { return bgColor_; }
  Int32 EdgeColor() const { return edgeColor_; }
  Int32 RaisedEffect() const { return raisedEffect_; }

protected:
  Int32 width_, height_, bgColor_, edgeColor_, raisedEffect_;
};

class XYChart : public BaseChart {
public:
  XYChart(Int32 width, Int32 height, Int32 bgColor = 0xFFFFFF, Int32 edgeColor = -1, Int32 raisedEffect = 0);

  void setPlotArea(Int32 x, Int32 y, Int32 width, Int32 height, Color bgColor, Color altBgColor, Color edgeColor,
                   Color hGridColor, Color vGridColor);
  // A further y axis; layers that do not choose one use yAxis().
  Ref<ChartAxis> addAxis(Int32 align, Int32 offset);
  Ref<LineLayer> addLineLayer(const ChartData& data, Color color, const String& name = "", Int32 depth = 0);
  Ref<ChartAxis> xAxis() const { return xAxis_; }
  Ref<ChartAxis> yAxis() const { return yAxis_; }

  // Fixes every axis's scale: a given scale is kept, an axis without one takes
  // the range of its layers' data.
  void layout() override;
  void RenderTo(const ChartPixels& target) override;

  // Pixel column of an x value and back, the x axis's first value at the plot
  // area's left column and its last at the right one. Defined at any time and
  // for any scale: before layout the given scale is used, and an axis without
  // a scale or with an empty one maps everything to its start.
  Int32 getXCoor(Double v) const;
  Double getXValue(Int32 x) const;
  // Pixel row of a value on a y axis (nil: the chart's own y axis).
  Int32 getYCoor(Double v, const Ref<ChartAxis>& axis = nil) const;

  const ChartRect& PlotArea() const { return plot_; }
  Color PlotBgColor() const { return plotBg_; }
  Color PlotEdgeColor() const { return plotEdge_; }
  // The y axes that addAxis made, in order, from element 0.
  const Array<Ref<ChartAxis>>& Axes() const { return axes_; }
  const Array<Ref<LineLayer>>& Layers() const { return layers_; }
  bool IsLaidOut() const { return laidOut_; }
  Int32 LayoutCount() const { return layoutCount_; }

  // Off by default: lines with more samples than columns are drawn through a
  // per-column minimum, maximum, first and last. On: every segment is drawn,
  // which gives the same picture (kept for tests and comparisons).
  void DrawEverySegment(bool on) { everySegment_ = on; }

private:
  void autoScale(ChartAxis& axis, bool isX) const;

  ChartRect plot_;
  Color plotBg_ = RGB(255, 255, 255), plotAltBg_ = RGB(255, 255, 255), plotEdge_ = RGB(0, 0, 0), hGrid_ = RGB(0, 0, 0),
        vGrid_ = RGB(0, 0, 0);
  bool plotAreaSet_ = false;
  Ref<ChartAxis> xAxis_, yAxis_;
  Array<Ref<ChartAxis>> axes_;
  Array<Ref<LineLayer>> layers_;
  bool laidOut_ = false;
  Int32 layoutCount_ = 0;
  bool everySegment_ = false;
};
