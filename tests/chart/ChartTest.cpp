#include <gtest/gtest.h>

#include "platform/Statistics.h"
#include "platform/Workers.h"
#include "platform/chart/Chart.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Pixels {
  Pixels(Int32 w, Int32 h) : w(w), h(h), bits(static_cast<size_t>(w) * h, 0) {}
  ChartPixels target() { return ChartPixels{bits.data(), w, h, w}; }
  UInt32 at(Int32 x, Int32 y) const { return bits[static_cast<size_t>(y) * w + x]; }
  Int32 w, h;
  std::vector<UInt32> bits;
};

constexpr UInt32 kBlack = 0xFF000000u;

// The graph panel's set-up: a plot area filling the chart, black throughout.
Ref<XYChart> PanelChart(Int32 w, Int32 h) {
  auto c = New<XYChart>(w, h, 15658734, 0, 0);
  c->setPlotArea(0, 0, w, h, RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0));
  return c;
}

TEST(ChartArray, MinAvgMax) {
  struct Case {
    Array<Double> values;
    Double min, avg, max;
  };
  const Double nan = std::nan("");
  const Case cases[] = {
      {{}, 0, 0, 0},
      {{800, 6000, 3400}, 800, 3400, 6000},
      {{-2.5}, -2.5, -2.5, -2.5},
      {{nan, 4, nan, 2}, 2, 3, 4},
      {{nan}, 0, 0, 0},
      // Finite samples whose sum overflows still have a finite average.
      {{1e308, 1e308, 1e308, 1e308, 1e308}, 1e308, 1e308, 1e308},
      {{1.5e308, 1.5e308, -1e308, nan}, -1e308, 1e308 / 3 * 2, 1.5e308},
  };
  for (const Case& c : cases) {
    ChartArray a(c.values);
    EXPECT_EQ(a.min(), c.min);
    EXPECT_DOUBLE_EQ(a.avg(), c.avg);
    EXPECT_EQ(a.max(), c.max);
  }
}

// The range of the finite samples stands beside the statistics, which keep
// the infinities they hold.
TEST(ChartArray, TheFiniteRangeLeavesInfinitiesOut) {
  const Double inf = std::numeric_limits<Double>::infinity(), nan = std::nan("");
  const struct {
    std::vector<Double> values;
    Double min, max, finiteMin, finiteMax;
  } cases[] = {
      {{800, 6000, 3400}, 800, 6000, 800, 6000},
      {{1, inf, -2, nan}, -2, inf, -2, 1},
      {{-inf, 5, 7}, -inf, 7, 5, 7},
      {{inf, -inf}, -inf, inf, 0, 0},
      {{1e308, -1e308, 1e308}, -1e308, 1e308, -1e308, 1e308},
      {{}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const SampleStats st = TakeStatistics(c.values.data(), static_cast<Int64>(c.values.size()));
    EXPECT_EQ(st.Min, c.min);
    EXPECT_EQ(st.Max, c.max);
    EXPECT_EQ(st.FiniteMin, c.finiteMin);
    EXPECT_EQ(st.FiniteMax, c.finiteMax);
  }
}

TEST(ChartAxis, GivenScaleIsKeptAndOthersTakeTheData) {
  auto c = PanelChart(200, 100);
  auto given = c->addAxis(6, 1);
  auto automatic = c->addAxis(6, 1);
  auto a = c->addLineLayer(Array<Double>{-50, 500}, RGB(255, 0, 0));
  a->setUseYAxis(given);
  a->setXData(Array<Double>{0, 30000});
  auto b = c->addLineLayer(Array<Double>{3, 9, 7}, RGB(0, 255, 0));
  b->setUseYAxis(automatic);
  b->setXData(Array<Double>{0, 1, 2});
  given->setLinearScale(0, 100, 0, 0);
  c->xAxis()->setLinearScale(0, 20000, 0, 0);
  EXPECT_FALSE(c->IsLaidOut());
  c->layout();
  EXPECT_EQ(c->xAxis()->getMinValue(), 0);
  EXPECT_EQ(c->xAxis()->getMaxValue(), 20000);
  EXPECT_EQ(given->getMaxValue(), 100);
  EXPECT_EQ(automatic->getMinValue(), 3);
  EXPECT_EQ(automatic->getMaxValue(), 9);
  ASSERT_EQ(c->Axes().Count(), 2);
  EXPECT_EQ(c->Axes()(0)->Align(), 6);
  EXPECT_EQ(c->Axes()(0)->Offset(), 1);
  ASSERT_EQ(c->Layers().Count(), 2);
  EXPECT_EQ(c->Layers()(0)->YAxis().get(), given.get());
  EXPECT_EQ(c->Layers()(0)->XData()(1), 30000);
}

TEST(XYChart, XCoorMapsTheScaleOntoThePlotColumns) {
  auto c = PanelChart(801, 100);
  // Before any scale and before layout: defined, at the left column.
  EXPECT_EQ(c->getXCoor(1234), 0);
  c->xAxis()->setLinearScale(0, 20000, 0, 0);
  EXPECT_EQ(c->getXCoor(0), 0);  // defined before layout
  c->layout();
  EXPECT_EQ(c->getXCoor(20000), 800);
  EXPECT_EQ(c->getXCoor(10000), 400);
  EXPECT_EQ(c->getXCoor(-0.5), 0);
  EXPECT_EQ(c->getXCoor(-25), -1);
  EXPECT_EQ(c->getXCoor(std::nan("")), 0);
  EXPECT_EQ(c->getXValue(400), 10000);
  for (Int32 x : {0, 1, 17, 799, 800}) EXPECT_EQ(c->getXCoor(c->getXValue(x)), x);

  // An empty span, a one-column plot and a huge value never divide by zero.
  c->xAxis()->setLinearScale(0, 0, 0, 0);
  EXPECT_EQ(c->getXCoor(5), 0);
  EXPECT_EQ(c->getXValue(300), 0);
  auto narrow = PanelChart(1, 10);
  narrow->xAxis()->setLinearScale(0, 20000, 0, 0);
  EXPECT_EQ(narrow->getXCoor(20000), 0);
  EXPECT_EQ(narrow->getXValue(0), 0);
  auto wide = PanelChart(100, 10);
  wide->xAxis()->setLinearScale(0, 1, 0, 0);
  EXPECT_GT(wide->getXCoor(1e300), 1000000);
  EXPECT_LT(wide->getXCoor(-1e300), -1000000);
}

TEST(XYChart, LineAtTheRowsOfItsAxis) {
  Pixels px(11, 101);
  auto c = PanelChart(px.w, px.h);
  auto ax = c->addAxis(6, 1);
  auto l = c->addLineLayer(Array<Double>{50, 50, 100, 0, 0}, RGB(255, 128, 0));
  l->setLineWidth(1);
  l->setUseYAxis(ax);
  l->setXData(Array<Double>{0, 5, 5, 5, 10});
  ax->setLinearScale(0, 100, 0, 0);
  c->xAxis()->setLinearScale(0, 10, 0, 0);
  c->layout();
  c->RenderTo(px.target());
  const UInt32 orange = 0xFFFF8000u;
  for (Int32 x = 0; x <= 5; ++x) EXPECT_EQ(px.at(x, 50), orange) << x;
  for (Int32 y = 0; y <= 100; ++y) EXPECT_EQ(px.at(5, y), orange) << y;  // 50 to 100 to 0
  for (Int32 x = 5; x <= 10; ++x) EXPECT_EQ(px.at(x, 100), orange);      // value 0: bottom row
  EXPECT_EQ(px.at(0, 0), kBlack);
  EXPECT_EQ(px.at(0, 100), kBlack);
  EXPECT_EQ(px.at(3, 49), kBlack);
  EXPECT_EQ(px.at(3, 51), kBlack);
}

// A scale whose span overflows a double still spreads its values over the
// rows and columns.
TEST(XYChart, AScaleFromMinus1e308To1e308MapsItsWholeRange) {
  auto c = PanelChart(101, 101);
  auto ax = c->addAxis(6, 1);
  ax->setLinearScale(-1e308, 1e308, 0, 0);
  c->xAxis()->setLinearScale(-1.7e308, 1.7e308, 0, 0);
  c->layout();
  EXPECT_EQ(c->getYCoor(1e308, ax), 0);
  EXPECT_EQ(c->getYCoor(0, ax), 50);
  EXPECT_EQ(c->getYCoor(-1e308, ax), 100);
  EXPECT_EQ(c->getXCoor(-1.7e308), 0);
  EXPECT_EQ(c->getXCoor(0), 50);
  EXPECT_EQ(c->getXCoor(1.7e308), 100);
  for (Int32 x : {0, 13, 50, 100}) EXPECT_EQ(c->getXCoor(c->getXValue(x)), x);
}

// Infinite samples cannot be drawn: they break the line as NaN does, in
// every way of drawing it, and the rest of the line shows.
TEST(XYChart, InfiniteSamplesBreakTheLineAsNaNDoes) {
  const Double inf = std::numeric_limits<Double>::infinity();
  auto render = [](const Array<Double>& y, bool everySegment, Int32 w) {
    Pixels px(w, 21);
    auto c = PanelChart(px.w, px.h);
    auto ax = c->addAxis(6, 1);
    Array<Double> x;
    for (Int64 i = 0; i < y.Count(); ++i) x.Append(static_cast<Double>(i));
    auto l = c->addLineLayer(y, RGB(255, 255, 0));
    l->setUseYAxis(ax);
    l->setXData(x);
    ax->setLinearScale(0, 20, 0, 0);
    c->xAxis()->setLinearScale(0, static_cast<Double>(y.Count() - 1), 0, 0);
    c->layout();
    c->DrawEverySegment(everySegment);
    c->RenderTo(px.target());
    return px.bits;
  };
  Array<Double> withInf, withNaN;
  for (int i = 0; i < 400; ++i) {
    const Double v = 10 + 5 * std::sin(i / 20.0);
    const bool bad = i % 37 == 3 || i == 200 || i == 201;
    withInf.Append(bad ? (i % 2 ? inf : -inf) : v);
    withNaN.Append(bad ? std::nan("") : v);
  }
  for (Int32 w : {400, 41}) {  // a column per sample, and many samples a column
    for (bool every : {false, true}) {
      const std::vector<UInt32> a = render(withInf, every, w), b = render(withNaN, every, w);
      EXPECT_EQ(a, b) << w << " " << every;
      EXPECT_GT(std::count(a.begin(), a.end(), 0xFFFFFF00u), w / 2) << w << " " << every;
      // Nothing reaches the top or bottom row: the line stays between 5 and 15.
      for (Int32 x = 0; x < w; ++x) {
        EXPECT_NE(a[static_cast<size_t>(x)], 0xFFFFFF00u) << x;
        EXPECT_NE(a[static_cast<size_t>(20 * w + x)], 0xFFFFFF00u) << x;
      }
    }
  }
}

TEST(XYChart, EmptyChartIsTheBlackPlotArea) {
  Pixels px(20, 10);
  auto c = PanelChart(px.w, px.h);
  c->xAxis()->setLinearScale(0, 20000, 0, 0);
  c->RenderTo(px.target());  // lays itself out
  EXPECT_TRUE(c->IsLaidOut());
  for (UInt32 p : px.bits) ASSERT_EQ(p, kBlack);
}

// A line with far more samples than columns, drawn from its column summary
// (found by one thread or by several), gives exactly the picture of drawing
// every segment.
void ExpectSamePicture(const Array<Double>& x, const Array<Double>& y, Int32 w, Int32 h, Int32 width, Double ylo,
                       Double yhi, Double xhi) {
  Pixels fast(w, h), slow(w, h), alone(w, h);
  for (int every = 0; every < 3; ++every) {
    workers::SetCount(every == 2 ? 1 : 4);
    auto c = PanelChart(w, h);
    auto ax = c->addAxis(6, 1);
    auto data = ChartData(y);
    auto xs = ChartData(x);
    for (int k = 0; k < 2; ++k) {  // two layers sharing their x data
      auto l = c->addLineLayer(data, k ? RGB(0, 200, 255) : RGB(255, 255, 0));
      l->setLineWidth(width);
      l->setUseYAxis(ax);
      l->setXData(xs);
      if (k == 0) ax->setLinearScale(ylo, yhi, 0, 0);
    }
    c->xAxis()->setLinearScale(0, xhi, 0, 0);
    c->layout();
    c->DrawEverySegment(every == 1);
    c->RenderTo((every == 0 ? fast : every == 1 ? slow : alone).target());
  }
  workers::SetCount(0);
  if (const char* dir = std::getenv("TELVANE_PNG_DIR")) {
    QImage img(reinterpret_cast<const uchar*>(fast.bits.data()), w, h, w * 4, QImage::Format_RGB32);
    img.scaled(w * 6, h * 6).save(QString("%1/decimated-%2x%3.png").arg(dir).arg(w).arg(h));
  }
  Int64 lit = 0, differ = 0;
  for (size_t i = 0; i < fast.bits.size(); ++i) {
    lit += fast.bits[i] != kBlack;
    differ += fast.bits[i] != slow.bits[i] || alone.bits[i] != slow.bits[i];
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(lit, w);  // the line is really there
}

TEST(XYChart, DecimatedLineEqualsEverySegment) {
  // A slow wave with noise, spikes beyond the scale, NaN breaks and gaps in
  // time that leave columns without samples.
  std::mt19937_64 rng(7);
  std::normal_distribution<Double> noise(0, 0.7);
  const Int64 n = 1000000;
  Array<Double> x, y;
  x.reserve(n);
  y.reserve(n);
  Double t = -40;
  for (Int64 i = 0; i < n; ++i) {
    t += (i % 100000 == 99999) ? 3000 : 0.02;
    Double v = 100 * std::sin(static_cast<Double>(i) * 6.2832 / 300000) + noise(rng);
    if (i % 99991 == 0) v = 400;
    if (i % 77777 == 0) v = -300;
    x.Append(t);
    y.Append(i % 123457 == 5 ? std::nan("") : v);
  }
  ExpectSamePicture(x, y, 97, 61, 1, -150, 150, t - 100);
  ExpectSamePicture(x, y, 50, 33, 3, -150, 150, t * 0.7);
}

TEST(XYChart, DecimatedLineEqualsEverySegmentForUnorderedX) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<Double> u(-0.2, 1.2);
  Array<Double> x, y;
  for (int i = 0; i < 200000; ++i) {
    const Double base = (i / 1000) / 200.0;  // mostly ascending, jittered within a column
    x.Append(i % 5000 == 0 ? u(rng) : base + (u(rng) - 0.5) * 0.004);
    y.Append(u(rng) * 10);
  }
  // Far-off samples are clipped like any other; infinite ones break the line.
  const Double inf = std::numeric_limits<Double>::infinity();
  x(100) = inf, x(2000) = -1e300, x(3000) = std::nan("");
  y(500) = -inf, y(501) = inf, y(7000) = 1e300;
  ExpectSamePicture(x, y, 83, 47, 1, 0, 10, 1);
}

}  // namespace
