#include "tests/graph/GraphFixture.h"

#include <utility>

namespace {

using GraphDrawMe = GraphTest;

// The chart's line layers as (y data, x data) pointers.
const Double* YOf(const Ref<LineLayer>& l) { return l->YData().data(); }
const Double* XOf(const Ref<LineLayer>& l) { return l->XData().data(); }

TEST_F(GraphDrawMe, TwoLogsSharingAChannelDrawTwoLinesOnOneAxis) {
  auto a = Load({{"RPM", Ramp(3001, 800, 6000)}, {"TPS", Ramp(3001, 0, 90)}});
  auto b = Load({{"MAP", Ramp(2001, 1, 2)}, {"RPM", Ramp(2001, -200, 7000)}});
  auto g = Panel(1);
  g->Items.Append(Copy("Time", true));
  g->Items.Append(Copy("RPM", true, RGB(255, 0, 0)));
  Draw(*g);

  const auto& rpm = g->Items(2);
  EXPECT_EQ(rpm->FMin, -200);
  EXPECT_EQ(rpm->FMax, 7000);
  const auto& plot = g->ThePlot;
  ASSERT_EQ(plot->Axes().Count(), 1);  // the time channel copy is never drawn
  EXPECT_EQ(rpm->ax.get(), plot->Axes()(0).get());
  EXPECT_EQ(rpm->ax->Align(), 6);
  EXPECT_EQ(rpm->ax->Offset(), 1);
  EXPECT_EQ(rpm->ax->getMinValue(), -200);
  EXPECT_EQ(rpm->ax->getMaxValue(), 7000);
  ASSERT_EQ(plot->Layers().Count(), 2);
  for (Int32 k = 0; k < 2; ++k) {
    const auto& l = plot->Layers()(k);
    const auto& log = k == 0 ? a : b;
    EXPECT_EQ(l->LineColor(), RGB(255, 0, 0));
    EXPECT_EQ(l->LineWidth(), 1);
    EXPECT_EQ(l->Name(), "");
    EXPECT_EQ(l->Depth(), 0);
    EXPECT_EQ(l->YAxis().get(), rpm->ax.get());
    const Int32 item = k == 0 ? 2 : 3;
    EXPECT_EQ(YOf(l), log->Items(item)->FVals.data());  // the window samples, shared
    EXPECT_EQ(l->YData().size(), log->Items(item)->FVals.Count());
    EXPECT_EQ(XOf(l), log->Items(1)->FVals.data());  // against the log's own time
  }
  EXPECT_EQ(plot->xAxis()->getMinValue(), 0);
  EXPECT_EQ(plot->xAxis()->getMaxValue(), 20000);
  EXPECT_EQ(plot->Width(), 800);
  EXPECT_EQ(plot->Height(), 181);
  EXPECT_EQ(plot->PlotArea().Height, 181);
  EXPECT_EQ(plot->BgColor(), 15658734);
  EXPECT_EQ(plot->PlotBgColor(), RGB(0, 0, 0));
  ASSERT_TRUE(g->FinalPic);
  EXPECT_EQ(g->FinalPic->Width(), 800);
  EXPECT_EQ(g->FinalPic->Height(), 200);
}

TEST_F(GraphDrawMe, StatisticsFromAllSamplesOnceAndRangeIncludingZero) {
  // 60 s of samples: the span holds only the first 20 s of the ramp.
  auto log = Load({{"RPM", Ramp(6001, 800, 6000)}});
  auto g = Panel(1);
  g->Items.Append(Copy("Time", false));
  g->Items.Append(Copy("RPM", true));
  Draw(*g);
  const auto& l = log->Items(2);
  EXPECT_EQ(l->FMin, 800);
  EXPECT_EQ(l->FMax, 6000);
  EXPECT_DOUBLE_EQ(l->FAvg, 3400);
  EXPECT_EQ(g->Items(2)->FMin, 0);
  EXPECT_EQ(g->Items(2)->FMax, 6000);
  EXPECT_EQ(g->Items(2)->ax->getMinValue(), 0);
  EXPECT_EQ(g->Items(2)->ax->getMaxValue(), 6000);

  // Computed statistics are kept: a later build does not compute them again.
  l->FAvg = 1234;
  l->Vals(0) = -1e9;
  Draw(*g);
  EXPECT_EQ(l->FAvg, 1234);
  EXPECT_EQ(l->FMin, 800);
}

// A channel of zeros is scanned once: the item records that its statistics
// are taken. Figures an importer took are adopted without a scan.
TEST_F(GraphDrawMe, StatisticsAreTakenOnceAlsoWhenAllZero) {
  auto log = Load({{"Zero", std::vector<Double>(301, 0)}, {"RPM", Ramp(301, 800, 6000)}});
  auto g = Panel(1);
  g->Items.Append(Copy("Time", false));
  g->Items.Append(Copy("Zero", true));
  g->Items.Append(Copy("RPM", false));
  const auto& zero = log->Items(2);
  const auto& rpm = log->Items(3);
  rpm->ValStats = {1, 2, 3, true, std::as_const(rpm->Vals).data(), rpm->Vals.Count()};
  Draw(*g);
  EXPECT_TRUE(zero->StatsTaken);
  EXPECT_EQ(zero->FMax, 0);
  EXPECT_EQ(rpm->FMin, 1);  // the importer's figures
  EXPECT_EQ(rpm->FAvg, 2);
  EXPECT_EQ(rpm->FMax, 3);
  EXPECT_EQ(g->Items(3)->FMax, 3);  // the hidden copy widened with them
  zero->Vals(0) = 5;
  Draw(*g);
  EXPECT_EQ(zero->FMax, 0);

  // Figures of other samples than the item holds now are not adopted.
  auto other = Load({{"TPS", Ramp(11, 0, 90)}});
  other->Items(2)->ValStats = {7, 7, 7, true, nullptr, 11};
  g->Items.Append(Copy("TPS", true));
  Draw(*g);
  EXPECT_EQ(other->Items(2)->FMax, 90);
}

// Long channels have their statistics taken on the workers before the build:
// the figures are those of a scan at the build.
TEST_F(GraphDrawMe, StatisticsOfLongChannelsTakenAhead) {
  auto log = Load({{"A", Ramp(300001, -3, 7.5)}, {"B", Ramp(300001, 1e6, 2e6)}, {"C", Ramp(300001, 0, 1)}}, 0.1);
  auto g = Panel(1);
  g->Items.Append(Copy("Time", false));
  g->Items.Append(Copy("A", true));
  g->Items.Append(Copy("B", false));
  Draw(*g);
  for (Int32 i : {2, 3}) {
    const ChartArray want(log->Items(i)->Vals);
    EXPECT_EQ(log->Items(i)->FMin, want.min());
    EXPECT_EQ(log->Items(i)->FAvg, want.avg());
    EXPECT_EQ(log->Items(i)->FMax, want.max());
  }
  EXPECT_FALSE(log->Items(4)->StatsTaken);  // no copy of its name
  EXPECT_FALSE(log->Items(4)->ValStats.Valid);
}

TEST_F(GraphDrawMe, ExplicitRangeIsKept) {
  Load({{"RPM", Ramp(101, 800, 6000)}});
  auto g = Panel(2);
  g->Items.Append(Copy("Time", false));
  g->Items.Append(Copy("RPM", true, RGB(0, 255, 0), 0, 100));
  Draw(*g);
  EXPECT_EQ(g->Items(2)->ax->getMinValue(), 0);
  EXPECT_EQ(g->Items(2)->ax->getMaxValue(), 100);
  EXPECT_EQ(g->Items(2)->FMax, 6000);  // the statistics range all the same
}

TEST_F(GraphDrawMe, HiddenCopyWidensWithNewStatisticsOnly) {
  auto first = Load({{"RPM", Ramp(11, 100, 500)}});
  auto g = Panel(1);
  g->Items.Append(Copy("Time", false));
  auto rpm = Copy("RPM", false);
  rpm->FMin = -5;  // from earlier builds: kept, not reset
  rpm->FMax = 300;
  g->Items.Append(rpm);
  Draw(*g);
  EXPECT_EQ(rpm->FMin, -5);
  EXPECT_EQ(rpm->FMax, 500);
  EXPECT_TRUE(rpm->ax.IsNil());
  EXPECT_EQ(g->ThePlot->Axes().Count(), 0);
  EXPECT_EQ(g->ThePlot->Layers().Count(), 0);

  // A log whose item already had its statistics leaves the range alone...
  rpm->FMax = 10;
  Draw(*g);
  EXPECT_EQ(rpm->FMax, 10);
  // ...a newly loaded one widens it.
  Load({{"RPM", Ramp(11, -50, 900)}});
  Draw(*g);
  EXPECT_EQ(rpm->FMin, -50);
  EXPECT_EQ(rpm->FMax, 900);
  EXPECT_EQ(first->Items(2)->FMax, 500);
}

TEST_F(GraphDrawMe, RepeatedNameInOneLog) {
  auto log = Load({{"RPM", Ramp(11, 1, 2)}, {"RPM", Ramp(11, 3, 4)}});
  auto g = Panel(1);
  g->Items.Append(Copy("Time", false));
  g->Items.Append(Copy("RPM", true));
  Draw(*g);
  EXPECT_EQ(g->ThePlot->Layers().Count(), 1);
  EXPECT_EQ(YOf(g->ThePlot->Layers()(0)), log->Items(2)->FVals.data());
  EXPECT_EQ(log->Items(2)->FMax, 2);
  EXPECT_EQ(log->Items(3)->FMax, 0);  // only the first one met

  g->Items(2)->Active = false;
  Draw(*g);
  EXPECT_EQ(log->Items(3)->FMax, 4);  // a hidden copy's search meets both
}

TEST_F(GraphDrawMe, PanelsWithoutAChartToBuild) {
  Load({{"RPM", Ramp(11, 1, 2)}});
  // Control index 0: nothing at all.
  auto zero = Panel(0);
  zero->Items.Append(Copy("Time", false));
  zero->Items.Append(Copy("RPM", true));
  Draw(*zero, true);
  EXPECT_TRUE(zero->ThePlot.IsNil());
  EXPECT_TRUE(zero->FinalPic.IsNil());
  EXPECT_EQ(host.files(1)->Items(2)->FMax, 0);

  // Too low for a chart above the label strip: no chart, no failure.
  for (Int32 h : {0, 1, 19}) {
    auto low = Panel(1, 800, h);
    low->Items.Append(Copy("RPM", true));
    Draw(*low, true);
    EXPECT_TRUE(low->ThePlot.IsNil());
  }
  // 20 rows: a one-row chart.
  auto twenty = Panel(1, 800, 20);
  Draw(*twenty, true);
  ASSERT_TRUE(twenty->ThePlot);
  EXPECT_EQ(twenty->ThePlot->Height(), 1);

  // No width: a chart without ticks, and the tick search ends.
  auto narrow = Panel(1, 0, 100);
  Draw(*narrow, true);
  ASSERT_TRUE(narrow->ThePlot);
  EXPECT_EQ(narrow->TimeTicks(0).Count(), 0);
}

TEST_F(GraphDrawMe, EmptyPanelAndNoLog) {
  auto g = Panel(1);
  Draw(*g);
  ASSERT_TRUE(g->ThePlot);
  EXPECT_EQ(g->ThePlot->Axes().Count(), 0);
  EXPECT_EQ(g->ThePlot->xAxis()->getMaxValue(), 20000);
  EXPECT_EQ(g->ThePlot->LayoutCount(), 1);  // straight to the last layout

  // No log loaded: a shown copy gets an axis without a scale and the range 0.
  g->Items.Append(Copy("Time", false));
  auto rpm = Copy("RPM", true);
  rpm->FMax = 99;
  g->Items.Append(rpm);
  Draw(*g);
  ASSERT_TRUE(rpm->ax);
  EXPECT_FALSE(rpm->ax->HasScale());
  EXPECT_EQ(rpm->FMax, 0);
  EXPECT_EQ(g->ThePlot->Layers().Count(), 0);
}

// A chart kit that widens the time axis by a second at every layout.
class WideningChart : public XYChart {
public:
  using XYChart::XYChart;
  void layout() override {
    XYChart::layout();
    if (xAxis()->HasScale() && widen) xAxis()->setLinearScale(0, xAxis()->getMaxValue() + 1000, 0, 0);
    XYChart::layout();
  }
  bool widen = true;
};

TEST_F(GraphDrawMe, AdoptsTheLaidOutSpanOnceWhileNotZoomed) {
  struct Case {
    const char* what;
    bool zoom;
    bool empty;  // a panel without items
    Int32 maxBottom;
    bool widen;
    Int32 expectMaxTime;
    int expectBuilds;
  };
  const Case cases[] = {
      {"kept scale: nothing", false, false, 60000, false, 20000, 1},
      {"widened below the longest log: adopted once", false, false, 60000, true, 21000, 2},
      {"widened to the longest log: not adopted", false, false, 21000, true, 20000, 1},
      {"zoomed: never adopted", true, false, 60000, true, 20000, 1},
      {"empty panel: never adopted", false, true, 60000, true, 20000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.files = NewList<Ref<File>>();
    host.span = SpanView{};
    host.span.Zoom = c.zoom;
    host.maxBottom = c.maxBottom;
    host.resetZooms = 0;
    auto log = Load({{"RPM", Ramp(6001, 0, 1)}});
    int builds = 0;
    const bool widen = c.widen;
    Graph::ChartMaker = [&builds, widen](Int32 w, Int32 h) {
      ++builds;
      auto chart = New<WideningChart>(w, h, 15658734, 0, 0);
      chart->widen = widen;
      return Ref<XYChart>(chart);
    };
    auto g = Panel(1);
    if (!c.empty) {
      g->Items.Append(Copy("Time", false));
      g->Items.Append(Copy("RPM", true));
    }
    Draw(*g);
    EXPECT_EQ(host.span.MaxTime, c.expectMaxTime);
    EXPECT_EQ(builds, c.expectBuilds);
    EXPECT_EQ(host.resetZooms, c.expectBuilds - 1);
    // The window was re-cut for the adopted span before the rebuild.
    EXPECT_EQ(log->Items(1)->FVals(log->Items(1)->FVals.Ubound()), c.expectMaxTime - 2);
    EXPECT_EQ(g->ThePlot->Layers().Count(), c.empty ? 0 : 1);
  }
}

}  // namespace

namespace {

TEST_F(GraphTest, StandaloneHostServesWithoutAMainWindow) {
  EXPECT_EQ(&TheGraphHost(), &host);
  SetGraphHost(nullptr);
  GraphHost& standalone = TheGraphHost();
  EXPECT_NE(&standalone, &host);
  EXPECT_EQ(standalone.SelectedGraph(), nullptr);
  EXPECT_EQ(standalone.Logs().Count(), 0);
}

}  // namespace
