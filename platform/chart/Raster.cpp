/*
 * Turns sample arrays into aliased lines on 32-bit pixels. FindRuns groups neighbouring samples by
 * pixel column, FindExtremes reduces each run's y values to a lowest and a highest, and
 * DrawByColumns paints from these, so a long line without gaps costs one vertical and one joining
 * segment a column. Extremes are matched to runs by index, so both steps must get the same runs
 * and the same n. DrawEverySegment is the direct way without runs. Painting goes through Canvas32,
 * which cuts to its clip bounds, and CopyColumns turns the column-major result into rows.
 */
#include "platform/chart/Raster.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>

#include "platform/Workers.h"

namespace chart_raster {

void Canvas32::Clip(const ChartRect& r) {
  cl_ = std::max(r.Left, area_.Left);
  ct_ = std::max(r.Top, area_.Top);
  // Replaces the earlier clip instead of narrowing it. The bounds are inclusive, hence the -1, and
  // a rectangle beside the area leaves them crossed: left 120 on an area 100 wide gives 120 to 99,
  // and nothing is drawn.
  cr_ = static_cast<Int32>(
      std::min<Int64>(static_cast<Int64>(r.Left) + r.Width, static_cast<Int64>(area_.Left) + area_.Width) - 1);
  cb_ = static_cast<Int32>(
      std::min<Int64>(static_cast<Int64>(r.Top) + r.Height, static_cast<Int64>(area_.Top) + area_.Height) - 1);
}

void Canvas32::Fill(const ChartRect& r, UInt32 pixel) {
  const Int32 l = std::max(r.Left, cl_);
  const Int32 t = std::max(r.Top, ct_);
  const Int32 rr = static_cast<Int32>(std::min<Int64>(static_cast<Int64>(r.Left) + r.Width - 1, cr_));
  const Int32 b = static_cast<Int32>(std::min<Int64>(static_cast<Int64>(r.Top) + r.Height - 1, cb_));
  if (l > rr || t > b) return;
  // Fills along the direction that is contiguous in memory. The constructors set xStep_ or yStep_
  // to 1, so the other branch can rely on contiguous columns.
  if (xStep_ == 1) {
    for (Int32 y = t; y <= b; ++y) std::fill(At(l, y), At(l, y) + (rr - l + 1), pixel);
  } else {
    for (Int32 x = l; x <= rr; ++x) std::fill(At(x, t), At(x, t) + (b - t + 1), pixel);
  }
}

void Canvas32::Frame(const ChartRect& r, UInt32 pixel) {
  // Without this test an empty rectangle would paint outside itself: with Height 0 the bottom edge
  // would land on row Top - 1.
  if (r.Width <= 0 || r.Height <= 0) return;
  Fill(ChartRect{r.Left, r.Top, r.Width, 1}, pixel);
  Fill(ChartRect{r.Left, r.Top + r.Height - 1, r.Width, 1}, pixel);
  Fill(ChartRect{r.Left, r.Top, 1, r.Height}, pixel);
  Fill(ChartRect{r.Left + r.Width - 1, r.Top, 1, r.Height}, pixel);
}

void Canvas32::Dot(const Line& line, Int32 x, Int32 y) {
  if (line.Width <= 1) {
    if (x >= cl_ && x <= cr_ && y >= ct_ && y <= cb_) *At(x, y) = line.Pixel;
    return;
  }
  // Even widths reach one pixel further right and down: width 4 covers x - 1 to x + 2, width 3
  // covers x - 1 to x + 1.
  const Int32 h = (line.Width - 1) / 2;
  Fill(ChartRect{x - h, y - h, line.Width, line.Width}, line.Pixel);
}

void Canvas32::Vertical(const Line& line, Int32 x, Int32 y0, Int32 y1) {
  if (y0 > y1) std::swap(y0, y1);
  if (line.Width > 1) {
    const Int32 h = (line.Width - 1) / 2;
    // Covers the same pixels as a Dot on each row: width 3 on rows 10 to 12 fills rows 9 to 13,
    // which is 12 - 10 + 3 = 5 rows. The height is capped to fit an Int32.
    Fill(ChartRect{x - h, y0 - h, line.Width,
                   static_cast<Int32>(std::min<Int64>(static_cast<Int64>(y1) - y0 + line.Width, 1 << 30))},
         line.Pixel);
    return;
  }
  if (x < cl_ || x > cr_) return;
  y0 = std::max(y0, ct_);
  y1 = std::min(y1, cb_);
  if (y0 > y1) return;
  if (yStep_ == 1) {
    std::fill(At(x, y0), At(x, y0) + (y1 - y0 + 1), line.Pixel);
    return;
  }
  // In row-major pixels a column's pixels lie a stride apart, so they are written one by one.
  UInt32* p = At(x, y0);
  for (Int32 y = y0; y <= y1; ++y, p += yStep_) *p = line.Pixel;
}

void CopyColumns(const UInt32* scratch, const ChartRect& area, const ChartPixels& target, Int32 fromRow, Int32 toRow) {
  constexpr Int32 kBlock = 64;  // square blocks keep both sides in cache
  toRow = std::min(toRow, area.Height);
  for (Int32 bx = 0; bx < area.Width; bx += kBlock)
    for (Int32 by = fromRow; by < toRow; by += kBlock) {
      const Int32 ex = std::min(bx + kBlock, area.Width), ey = std::min(by + kBlock, toRow);
      for (Int32 y = by; y < ey; ++y) {
        // Target rows and columns are offset by the area's position, scratch ones start at 0: with
        // Height 100, column 3 and row 7 of the area are scratch element 307.
        UInt32* out = target.Bits + static_cast<Int64>(area.Top + y) * target.Stride + area.Left;
        for (Int32 x = bx; x < ex; ++x) out[x] = scratch[static_cast<Int64>(x) * area.Height + y];
      }
    }
}

void Canvas32::Segment(const Line& line, Int32 x0, Int32 y0, Int32 x1, Int32 y1) {
  if (x0 == x1) return Vertical(line, x0, y0, y1);
  // Clip the centre line to the clip area, widened by the line's half width.
  const Int32 h = line.Width > 1 ? line.Width / 2 : 0;
  // Half of the width, rounded up for even widths, is the farthest a Dot reaches: with width 4 a
  // centre 2 pixels left of the clip still paints its first column.
  const Int64 l = static_cast<Int64>(cl_) - h, t = static_cast<Int64>(ct_) - h;
  const Int64 r = static_cast<Int64>(cr_) + h, b = static_cast<Int64>(cb_) + h;
  if (l > r || t > b) return;
  auto inside = [&](Int64 x, Int64 y) { return x >= l && x <= r && y >= t && y <= b; };
  Int64 ax = x0, ay = y0, bx = x1, by = y1;
  // With both ends inside, the whole segment is inside and keeps its exact ends. Otherwise it is
  // cut first, as the loop below would step through every pixel up to a far-off sample.
  if (!inside(ax, ay) || !inside(bx, by)) {
    if ((ax < l && bx < l) || (ax > r && bx > r) || (ay < t && by < t) || (ay > b && by > b)) return;
    // Liang-Barsky on the segment's parameter.
    const Double dx = static_cast<Double>(bx - ax), dy = static_cast<Double>(by - ay);
    Double t0 = 0, t1 = 1;
    // Each side limits the parameter u by p * u <= q: a negative p raises the start t0, a positive
    // one lowers the end t1, and 0 means parallel to the side. From x -10 to 30 with the left side
    // at 0, p is -40 and q is -10, so t0 becomes 0.25 and the start moves to x 0.
    auto edge = [&](Double p, Double q) {
      if (p == 0) return q >= 0;
      const Double u = q / p;
      if (p < 0) {
        if (u > t1) return false;
        t0 = std::max(t0, u);
      } else {
        if (u < t0) return false;
        t1 = std::min(t1, u);
      }
      return true;
    };
    if (!edge(-dx, static_cast<Double>(ax - l)) || !edge(dx, static_cast<Double>(r - ax)) ||
        !edge(-dy, static_cast<Double>(ay - t)) || !edge(dy, static_cast<Double>(b - ay)))
      return;
    // All four values are worked out from the old start before it is overwritten; clamping keeps
    // rounding from leaving the bounds.
    const Int64 nax = std::clamp<Int64>(std::llround(static_cast<Double>(ax) + t0 * dx), l, r);
    const Int64 nay = std::clamp<Int64>(std::llround(static_cast<Double>(ay) + t0 * dy), t, b);
    const Int64 nbx = std::clamp<Int64>(std::llround(static_cast<Double>(ax) + t1 * dx), l, r);
    const Int64 nby = std::clamp<Int64>(std::llround(static_cast<Double>(ay) + t1 * dy), t, b);
    ax = nax, ay = nay, bx = nbx, by = nby;
  }
  const Int64 dx = std::llabs(bx - ax), sx = ax < bx ? 1 : -1;
  const Int64 dy = -std::llabs(by - ay), sy = ay < by ? 1 : -1;
  // dy is kept negative, so err balances both directions. From (0,0) to (3,1) err starts at 2 and
  // the dots are (0,0), (1,0), (2,1) and (3,1).
  Int64 err = dx + dy;
  for (;;) {
    Dot(line, static_cast<Int32>(ax), static_cast<Int32>(ay));
    if (ax == bx && ay == by) break;
    // Taken once for both tests, so that a diagonal step is decided on one error value.
    const Int64 e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      ax += sx;
    }
    if (e2 <= dx) {
      err += dx;
      ay += sy;
    }
  }
}

namespace {
// True when x never falls and every sample can be drawn: its columns then
// come in order.
bool Ascending(const Double* x, Int64 n) {
  constexpr Int64 kChunk = 4096;
  for (Int64 i = 0; i + 1 < n; i += kChunk) {
    const Int64 end = std::min(n - 1, i + kChunk);
    bool bad = false;
    // Written as "not less or equal" so that NaN, for which comparisons are false, counts as bad
    // too.
    for (Int64 j = i; j < end; ++j) bad |= !(x[j] <= x[j + 1]);
    if (bad) return false;
  }
  constexpr Double inf = std::numeric_limits<Double>::infinity();
  // In an ascending array infinities can sit only at the two ends, so testing these is enough.
  return n == 0 || (x[0] > -inf && x[n - 1] < inf);
}
}  // namespace

namespace {
// The runs of samples [from, to) of an ascending x, each run's end found by
// galloping.
void GallopRuns(const AxisMap& xm, const Double* x, Int64 from, Int64 to, std::vector<Run>& runs) {
  for (Int64 i = from; i < to;) {
    const Int32 col = xm.Pixel(x[i]);
    Int64 lo = i, step = 1;  // x[lo] is in col
    // Needs equal columns to lie together, which an ascending x ensures. For a run of 10 samples
    // from 0, lo goes 1, 3, 7 and the probe at 15 fails; halving between 7 and 15 then finds the
    // end at 10.
    while (lo + step < to && xm.Pixel(x[lo + step]) == col) {
      lo += step;
      step *= 2;
    }
    Int64 hi = std::min(lo + step, to);  // first index known beyond col (or to)
    while (hi - lo > 1) {
      const Int64 mid = lo + (hi - lo) / 2;
      if (xm.Pixel(x[mid]) == col) lo = mid;
      else hi = mid;
    }
    runs.push_back(Run{col, i, hi});
    i = hi;
  }
}

// Samples of x that one task takes when the runs are found on the workers.
constexpr Int64 kRunPart = Int64{1} << 17;
}  // namespace

std::vector<Run> FindRuns(const AxisMap& xm, const Double* x, Int64 n) {
  std::vector<Run> runs;
  if (n <= 0) return runs;
  runs.reserve(4096);
  if (n >= 2 * kRunPart && workers::Count() > 1) {
    // Parts checked and cut into runs on the workers; a run that a part's end
    // cuts in two is joined again.
    const size_t parts = static_cast<size_t>((n + kRunPart - 1) / kRunPart);
    std::vector<std::vector<Run>> found(parts);
    std::atomic<bool> ascending{Drawable(x[0])};
    workers::ForEach(parts, [&](size_t k, size_t) {
      const Int64 from = static_cast<Int64>(k) * kRunPart, to = std::min(n, from + kRunPart);
      // Takes in the next part's first sample as well, or a fall of x exactly between two parts
      // would go unseen.
      if (!Ascending(x + from, std::min(n, to + 1) - from)) ascending = false;
      // Once one part has failed the runs are of no use, so parts still to come skip the work; the
      // plain scan below then starts afresh.
      if (ascending) GallopRuns(xm, x, from, to, found[k]);
    });
    if (ascending) {
      for (const auto& part : found)
        for (const Run& r : part) {
          // With a part ending at 131072, runs [131000, 131072) and [131072, 131200) of one column
          // become [131000, 131200).
          if (!runs.empty() && runs.back().Column == r.Column && runs.back().End == r.Begin) runs.back().End = r.End;
          else runs.push_back(r);
        }
      return runs;
    }
  } else if (Ascending(x, n)) {
    // Columns never fall back, so each run's end is found by galloping.
    GallopRuns(xm, x, 0, n, runs);
    return runs;
  }
  // Sample by sample for an x that falls back or has gaps. A column may then appear in several
  // runs, and neighbouring undrawable samples share one kInvalid run.
  Int32 col = !Drawable(x[0]) ? kInvalid : xm.Pixel(x[0]);
  Int64 begin = 0;
  for (Int64 i = 1; i < n; ++i) {
    const Int32 c = !Drawable(x[i]) ? kInvalid : xm.Pixel(x[i]);
    if (c != col) {
      runs.push_back(Run{col, begin, i});
      col = c;
      begin = i;
    }
  }
  // The last run has no column change after it to close it.
  runs.push_back(Run{col, begin, n});
  return runs;
}

void DrawEverySegment(Canvas32& c, const Line& line, const AxisMap& xm, const AxisMap& ym, const Double* x,
                      const Double* y, Int64 n) {
  bool prevValid = false;
  Int32 px = 0, py = 0;
  for (Int64 i = 0; i < n; ++i) {
    const bool valid = Drawable(x[i]) && Drawable(y[i]);
    const Int32 cx = valid ? xm.Pixel(x[i]) : 0, cy = valid ? ym.Pixel(y[i]) : 0;
    // The zeros stored for an undrawable sample are not used, as prevValid is false after it. A
    // lone valid sample between two gaps draws nothing.
    if (valid && prevValid) c.Segment(line, px, py, cx, cy);
    prevValid = valid;
    px = cx;
    py = cy;
  }
}

namespace {
// Lowest and highest sample, NaN left out; tells whether a sample that
// cannot be drawn (NaN or infinite) was seen.
// Eight lanes at a time: this loop is the cost of drawing a long line.
bool Extremes(const Double* y, Int64 n, Double& mn, Double& mx) {
  typedef Double V2 __attribute__((vector_size(16)));
  typedef Int64 M2 __attribute__((vector_size(16)));
  constexpr Double inf = std::numeric_limits<Double>::infinity();
  V2 lo0 = {inf, inf}, lo1 = lo0, lo2 = lo0, lo3 = lo0;
  V2 hi0 = -lo0, hi1 = hi0, hi2 = hi0, hi3 = hi0;
  M2 nan = {0, 0};
  Int64 i = 0;
  for (; i + 8 <= n; i += 8) {
    V2 a, b, c, d;
    __builtin_memcpy(&a, y + i, sizeof a);
    __builtin_memcpy(&b, y + i + 2, sizeof b);
    __builtin_memcpy(&c, y + i + 4, sizeof c);
    __builtin_memcpy(&d, y + i + 6, sizeof d);
    // A comparison with NaN is false and keeps the old value, so NaN drops out of the extremes;
    // the mask below records it.
    lo0 = a < lo0 ? a : lo0;
    lo1 = b < lo1 ? b : lo1;
    lo2 = c < lo2 ? c : lo2;
    lo3 = d < lo3 ? d : lo3;
    hi0 = a > hi0 ? a : hi0;
    hi1 = b > hi1 ? b : hi1;
    hi2 = c > hi2 ? c : hi2;
    hi3 = d > hi3 ? d : hi3;
    nan |= (a != a) | (b != b) | (c != c) | (d != d);
  }
  lo0 = lo0 < lo1 ? lo0 : lo1;
  lo2 = lo2 < lo3 ? lo2 : lo3;
  lo0 = lo0 < lo2 ? lo0 : lo2;
  hi0 = hi0 > hi1 ? hi0 : hi1;
  hi2 = hi2 > hi3 ? hi2 : hi3;
  hi0 = hi0 > hi2 ? hi0 : hi2;
  Double l = std::min(lo0[0], lo0[1]);
  Double h = std::max(hi0[0], hi0[1]);
  bool anyNaN = (nan[0] | nan[1]) != 0;
  // The up to 7 samples left over: of 19, the vector loop takes 16 and this one 3.
  for (; i < n; ++i) {
    const Double v = y[i];
    l = v < l ? v : l;
    h = v > h ? v : h;
    anyNaN |= v != v;
  }
  // A run of nothing but NaN leaves infinity and minus infinity here; the result is then true,
  // which keeps DrawByColumns from using them.
  mn = l;
  mx = h;
  // An infinity is among the extremes when there is one.
  return anyNaN || l == -inf || h == inf;
}
}  // namespace

void FindExtremes(const std::vector<Run>& runs, size_t from, size_t to, const Double* y, Int64 n, RunExtremes* out) {
  for (size_t r = from; r < to; ++r) {
    const Run& run = runs[r];
    // Skipped entries keep their defaults; DrawByColumns passes over the same runs without reading
    // them.
    if (run.Begin >= n || run.Column == kInvalid) continue;
    const Int64 end = std::min(run.End, n);
    RunExtremes& e = out[r];
    e.Gap = Extremes(y + run.Begin, end - run.Begin, e.Min, e.Max);
  }
}

void DrawByColumns(Canvas32& c, const Line& line, const AxisMap& ym, const std::vector<Run>& runs, const Double* y,
                   Int64 n, const RunExtremes* extremes) {
  bool prevValid = false;
  Int32 prevCol = 0, prevRow = 0;
  for (size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    // Runs are in sample order, so the later ones begin past n too.
    if (run.Begin >= n) break;
    const Int64 end = std::min(run.End, n);
    if (run.Column == kInvalid) {
      prevValid = false;
      continue;
    }
    const Int32 col = run.Column;
    const Double first = y[run.Begin], last = y[end - 1];
    // Runs follow each other without a break, so this joins two neighbouring samples.
    if (prevValid && Drawable(first)) c.Segment(line, prevCol, prevRow, col, ym.Pixel(first));
    Double mn, mx;
    bool gap;
    if (extremes) {
      mn = extremes[r].Min;
      mx = extremes[r].Max;
      gap = extremes[r].Gap;
    } else {
      gap = Extremes(y + run.Begin, end - run.Begin, mn, mx);
    }
    if (!gap) {
      // Segments within one column together cover every row between the extremes: rows 5, 9, 2
      // cover 2 to 9, just as one vertical does. A single sample has no segment inside its column.
      if (end - run.Begin >= 2) c.Vertical(line, col, ym.Pixel(mn), ym.Pixel(mx));
    } else {
      // One vertical would bridge the gap, so just pairs of drawable neighbours are joined: 1,
      // NaN, 5 draws nothing.
      for (Int64 i = run.Begin; i + 1 < end; ++i)
        if (Drawable(y[i]) && Drawable(y[i + 1])) c.Vertical(line, col, ym.Pixel(y[i]), ym.Pixel(y[i + 1]));
    }
    prevValid = Drawable(last);
    prevCol = col;
    prevRow = prevValid ? ym.Pixel(last) : 0;
  }
}

}  // namespace chart_raster
