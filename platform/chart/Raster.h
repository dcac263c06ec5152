#pragma once
// The chart's renderer: value-to-pixel maps and aliased lines on 32-bit pixels.
// Samples are mapped to whole pixels first; a line is then the union of the
// segments between consecutive valid samples (a NaN or an infinity, in x or
// in y, breaks the line).
#include "platform/chart/Chart.h"

#include <cmath>
#include <vector>

namespace chart_raster {

inline UInt32 Opaque(Color c) { return 0xFF000000u | c.rgb(); }

// Pixel coordinates stay within this bound, so far-off samples cannot overflow.
constexpr Double kFar = 268435456.0;  // 2^28

// A linear map of an axis's scale onto `pixels` pixels from `first`: the low
// end of the scale at the first pixel, the high end at the last (for a y axis
// the low end at the bottom). An empty or unusable scale maps to the start. A
// scale whose span overflows (-1e308 to 1e308) is mapped in halved values.
class AxisMap {
public:
  AxisMap(Double lo, Double hi, Int32 first, Int32 pixels, bool downward)
      : lo_(lo), first_(first), down_(downward), last_(first + std::max(pixels, 1) - 1) {
    if (std::isfinite(lo) && std::isfinite(hi) && !std::isfinite(hi - lo)) scale_ = 0.5;
    const Double span = hi * scale_ - lo * scale_;
    if (std::isfinite(lo) && std::isfinite(span) && span != 0 && pixels > 1)
      k_ = static_cast<Double>(pixels - 1) / span;
    else if (!std::isfinite(lo)) lo_ = 0;
    loScaled_ = lo_ * scale_;
  }
  bool IsNaN(Double v) const { return v != v; }
  // Only for values that are not NaN.
  Int32 Pixel(Double v) const {
    Double t = (v * scale_ - loScaled_) * k_;
    if (t != t) t = 0;  // infinity times an empty scale
    t = std::floor(std::clamp(t, -kFar, kFar) + 0.5);
    const Int32 d = static_cast<Int32>(t);
    return down_ ? last_ - d : first_ + d;
  }
  Double Value(Int32 pixel) const {
    if (k_ == 0) return lo_;
    const Double d = down_ ? static_cast<Double>(last_) - pixel : static_cast<Double>(pixel) - first_;
    return (loScaled_ + d / k_) / scale_;
  }

private:
  Double lo_;
  Int32 first_;
  bool down_;
  Int32 last_;
  Double k_ = 0;
  Double scale_ = 1;  // values are mapped times this
  Double loScaled_ = 0;
};

// A sample that can be drawn: not NaN and not infinite.
inline bool Drawable(Double v) { return v - v == 0; }

struct Line {
  UInt32 Pixel;
  Int32 Width;
};

// Pixels in rows (a render target) or in columns (a scratch area, where a
// line's vertical runs are contiguous).
class Canvas32 {
public:
  explicit Canvas32(const ChartPixels& p) : bits_(p.Bits), xStep_(1), yStep_(p.Stride), ox_(0), oy_(0) {
    area_ = ChartRect{0, 0, p.Width, p.Height};
    Clip(area_);
  }
  // Column-major pixels covering `area`: (x, y) at (x - Left) * Height + (y - Top).
  Canvas32(UInt32* bits, const ChartRect& area)
      : bits_(bits), xStep_(area.Height), yStep_(1), ox_(area.Left), oy_(area.Top), area_(area) {
    Clip(area_);
  }
  // Drawing is limited to r within the canvas's area.
  void Clip(const ChartRect& r);
  void Fill(const ChartRect& r, UInt32 pixel);
  void Frame(const ChartRect& r, UInt32 pixel);
  // The segment between two pixels, both ends included (Bresenham), clipped.
  void Segment(const Line& line, Int32 x0, Int32 y0, Int32 x1, Int32 y1);
  // Rows y0 to y1 (either order) of column x.
  void Vertical(const Line& line, Int32 x, Int32 y0, Int32 y1);

private:
  UInt32* At(Int32 x, Int32 y) const {
    return bits_ + static_cast<Int64>(x - ox_) * xStep_ + static_cast<Int64>(y - oy_) * yStep_;
  }
  void Dot(const Line& line, Int32 x, Int32 y);
  UInt32* bits_;
  Int64 xStep_, yStep_;
  Int32 ox_, oy_;
  ChartRect area_;
  Int32 cl_ = 0, ct_ = 0, cr_ = -1, cb_ = -1;  // inclusive clip bounds
};

// Copies rows [fromRow, toRow) (of the area, from 0) of a column-major
// scratch area into row-major pixels.
void CopyColumns(const UInt32* scratch, const ChartRect& area, const ChartPixels& target, Int32 fromRow = 0,
                 Int32 toRow = 2147483647);

// Consecutive samples that fall into one pixel column [Begin, End); Column is
// kInvalid for samples whose x cannot be drawn.
struct Run {
  Int32 Column;
  Int64 Begin, End;
};
constexpr Int32 kInvalid = -2147483647 - 1;

// The runs of the first n samples of x; a long ascending x is cut on the
// workers.
std::vector<Run> FindRuns(const AxisMap& xm, const Double* x, Int64 n);
// The line through every segment of the first n samples.
void DrawEverySegment(Canvas32& c, const Line& line, const AxisMap& xm, const AxisMap& ym, const Double* x,
                      const Double* y, Int64 n);
// The lowest and highest sample of a run (NaN left out), and whether it holds
// a sample that cannot be drawn (NaN or infinite).
struct RunExtremes {
  Double Min = 0, Max = 0;
  bool Gap = false;
};
// The extremes of runs [from, to) of the first n samples of y, into out (as
// many entries as runs).
void FindExtremes(const std::vector<Run>& runs, size_t from, size_t to, const Double* y, Int64 n, RunExtremes* out);
// The same picture from the column runs of x: per run a vertical from its
// lowest to its highest sample, joined to the next run by one segment. With
// extremes (FindExtremes of every run) the samples are not scanned again.
void DrawByColumns(Canvas32& c, const Line& line, const AxisMap& ym, const std::vector<Run>& runs, const Double* y,
                   Int64 n, const RunExtremes* extremes = nullptr);

}  // namespace chart_raster
