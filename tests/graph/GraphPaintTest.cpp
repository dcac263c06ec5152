#include "tests/graph/GraphFixture.h"

#include "platform/Numbers.h"
#include "platform/Text.h"

#include <cstdlib>
#include <limits>
#include <vector>

namespace {

constexpr UInt32 kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000;

UInt32 At(Picture& p, Int32 x, Int32 y) { return p.GetGraphics().Pixel(x, y).rgb(); }
// What the panel shows (its own context) and its cached picture.
UInt32 Surface(Graph& g, Int32 x, Int32 y) { return g.GetGraphics().Pixel(x, y).rgb(); }
UInt32 Pic(Graph& g, Int32 x, Int32 y) { return At(*g.FinalPic, x, y); }

// Saves a picture for a person to look at when TELVANE_PNG_DIR is set.
void Keep(Picture& p, const char* name) {
  if (const char* dir = std::getenv("TELVANE_PNG_DIR")) p.Save(String(dir) + "/" + name + ".png");
}

class GraphPaint : public GraphTest {
protected:
  Ref<Graph> DrawnPanel(Int32 w = 800, Int32 h = 200) {
    Load({{"RPM", Ramp(6001, 800, 6000)}, {"TPS", Ramp(6001, 50, 50)}});
    auto g = Panel(1, w, h);
    g->Items.Append(Copy("Time", false));
    g->Items.Append(Copy("RPM", true, RGB(255, 255, 0)));
    g->Items.Append(Copy("TPS", true, RGB(0, 200, 255), 0, 100));
    g->UpdateTime = [this](Graph&, Double t) { events.push_back(t); };
    Draw(*g);
    return g;
  }
  std::vector<Double> events;
};

TEST_F(GraphPaint, NeverDrawnPanelShowsAndRaisesNothing) {
  auto g = Panel(1);
  g->UpdateTime = [this](Graph&, Double t) { events.push_back(t); };
  g->CurTime = 7;
  g->DoDraw();
  EXPECT_TRUE(events.empty());
  g->DrawTime(300);
  EXPECT_EQ(g->CurTime, 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(GraphPaint, NoLogLoadedResetsTheCursor) {
  auto g = Panel(1);
  g->UpdateTime = [this](Graph&, Double t) { events.push_back(t); };
  Draw(*g);
  ASSERT_TRUE(g->ThePlot);
  g->DrawTime(400);
  EXPECT_EQ(g->CurTime, 0);
  EXPECT_TRUE(events.empty());
}

// A panel made smaller keeps the part of its picture that it shows, and
// draws its cursor from it; made larger again, it keeps that part until the
// next build.
TEST_F(GraphPaint, ASmallerPanelKeepsOnlyThePictureItShows) {
  auto g = DrawnPanel(800, 200);
  std::vector<UInt32> top;
  for (Int32 x = 0; x < 800; x += 7) top.push_back(Pic(*g, x, 3));
  g->SetBounds(0, 0, 600, 50);
  ASSERT_TRUE(g->FinalPic);
  EXPECT_EQ(g->FinalPic->Width(), 600);
  EXPECT_EQ(g->FinalPic->Height(), 50);
  for (Int32 x = 0; x < 600; x += 7) EXPECT_EQ(Pic(*g, x, 3), top[static_cast<size_t>(x / 7)]) << x;
  g->DrawTime(500);
  EXPECT_EQ(events, std::vector<Double>{500});
  g->SetBounds(0, 0, 800, 200);
  EXPECT_EQ(g->FinalPic->Height(), 50);
  g->SetBounds(0, 0, 800, 0);
  EXPECT_EQ(g->FinalPic->Height(), 0);
  g->DoDraw();
  Draw(*g);
  EXPECT_TRUE(g->FinalPic.IsNil()) << "no room for a chart: the panel holds no picture";
  EXPECT_TRUE(g->ThePlot.IsNil());
  g->DrawTime(700);
  g->DoDraw();
}

// A panel drawn tall and then made too low for a chart, and wider, shows
// nothing of its earlier picture: it is drawn as a panel too low from the
// start is, across its whole width.
TEST_F(GraphPaint, APanelMadeTooLowForAChartDropsItsEarlierPicture) {
  auto tall = DrawnPanel(600, 200);
  auto low = Panel(1, 900, 12);
  low->Items.Append(Copy("RPM", true));
  Draw(*low);
  tall->SetBounds(0, 0, 900, 12);
  Draw(*tall);
  EXPECT_TRUE(tall->FinalPic.IsNil());
  EXPECT_TRUE(tall->ThePlot.IsNil());
  EXPECT_EQ(Surface(*low, 899, 11), kBlack);
  for (Int32 y = 0; y < 12; ++y)
    for (Int32 x = 0; x < 900; x += 3) ASSERT_EQ(Surface(*tall, x, y), Surface(*low, x, y)) << x << "," << y;
}

TEST_F(GraphPaint, DrawTimeSequence) {
  host.span.Start = 10000;
  auto g = DrawnPanel();
  const Int32 probeRow = 40;
  struct Step {
    Double t;
    bool raised;
    Double stored;
    const char* label;
  };
  const Step steps[] = {
      {2500, true, 2500, "12.5"}, {2500, false, 2500, "12.5"}, {-0.5, true, -0.5, "10.0"}, {-20, true, 0, "10.0"},
      {-20, true, 0, "10.0"},     {5, true, 5, "10.0"},        {0, true, 0, "10.0"},       {0, false, 0, "10.0"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.t);
    events.clear();
    g->DrawTime(s.t);
    EXPECT_EQ(g->CurTime, s.stored);
    EXPECT_EQ(g->CursorLabel(), s.label);
    if (s.raised) {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0], s.t);  // the time as passed, not as stored
      EXPECT_EQ(Surface(*g, g->ThePlot->getXCoor(g->CurTime), probeRow), kWhite);
    } else {
      EXPECT_TRUE(events.empty());
    }
  }
  EXPECT_EQ(g->ThePlot->getXCoor(2500), 100);
}

TEST_F(GraphPaint, DoDrawShowsTheCursorOnlyAboveZero) {
  auto g = DrawnPanel();
  g->DrawTime(-0.5);
  EXPECT_EQ(Surface(*g, 0, 40), kWhite);
  events.clear();
  g->DoDraw();  // the cursor drawn at -0.5 is gone, nothing raised
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Surface(*g, 0, 40), kBlack);

  g->DrawTime(5000);
  events.clear();
  g->DoDraw();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], 5000);
  const Int32 x = g->ThePlot->getXCoor(5000);
  EXPECT_EQ(x, 200);
  for (Int32 y = 0; y <= 181; ++y) ASSERT_EQ(Surface(*g, x, y), kWhite) << y;  // cursor column
  EXPECT_EQ(Surface(*g, x, 183), kWhite);                                      // label box, above the text
  EXPECT_EQ(Surface(*g, x + 1, 40), kBlack);
  auto shown = NewPicture(g->Width(), g->Height());
  g->Event_Paint(shown->GetGraphics(), {});
  Keep(*shown, "graph-cursor");
}

TEST_F(GraphPaint, SelectionMarkerOnlyOnTheSelectedPanel) {
  auto g = DrawnPanel();
  auto other = Panel(2);
  Draw(*other);
  host.selected = g.get();
  g->DoDraw();
  other->DoDraw();
  for (Int32 y = 190; y < 200; ++y)
    for (Int32 x = 0; x < 10; ++x) {
      ASSERT_EQ(Surface(*g, x, y), kRed) << x << "," << y;
      ASSERT_NE(Surface(*other, x, y), kRed) << x << "," << y;
    }
  EXPECT_NE(Surface(*g, 10, 195), kRed);
  EXPECT_NE(Surface(*g, 5, 189), kRed);

  // The selection moves: the old panel loses its marker at its next composition.
  host.selected = other.get();
  g->DoDraw();
  EXPECT_NE(Surface(*g, 5, 195), kRed);

  // A cursor near the left edge: its label box covers the marker.
  host.selected = g.get();
  g->DrawTime(10);
  EXPECT_EQ(Surface(*g, 5, 195), kWhite);

  // The marker follows the panel's current height over an older picture.
  g->DrawTime(0);
  g->Height(150);
  g->DoDraw();
  EXPECT_EQ(Surface(*g, 5, 145), kRed);
}

TEST_F(GraphPaint, EventPaintComposesOnTheGivenContext) {
  auto g = DrawnPanel();
  host.selected = g.get();
  auto pic = NewPicture(800, 200);
  g->Visible(false);
  g->Event_Paint(pic->GetGraphics(), {});
  EXPECT_EQ(At(*pic, 100, 40), kWhite);  // untouched
  g->Visible(true);
  g->DrawTime(2500);
  g->Event_Paint(pic->GetGraphics(), {});
  EXPECT_EQ(At(*pic, 100, 40), kWhite);  // cursor
  EXPECT_EQ(At(*pic, 300, 40), kBlack);  // plot area
  EXPECT_EQ(At(*pic, 5, 195), kRed);     // marker

  auto never = Panel(1);
  auto untouched = NewPicture(20, 20);
  never->Event_Paint(untouched->GetGraphics(), {});
  EXPECT_EQ(At(*untouched, 5, 5), kWhite);
}

TEST_F(GraphPaint, LinesAtTheRowsOfTheirRanges) {
  auto g = DrawnPanel();
  Keep(*g->FinalPic, "graph-lines");
  // TPS: 50 on a 0 to 100 axis, chart rows 0 to 180: row 90, across the width.
  const UInt32 tps = 0x00C8FF;
  for (Int32 x = 0; x < 800; x += 7) {
    ASSERT_EQ(Pic(*g, x, 90), tps) << x;
    ASSERT_NE(Pic(*g, x, 89), tps) << x;
    ASSERT_NE(Pic(*g, x, 91), tps) << x;
  }
  // RPM rises from 800 at 0 s over 60 s on a 0 to 6000 axis: 20 s in, 2533.
  const UInt32 rpm = 0xFFFF00;
  EXPECT_EQ(Pic(*g, 0, g->ThePlot->getYCoor(800, g->Items(2)->ax)), rpm);
  EXPECT_EQ(g->ThePlot->getYCoor(800, g->Items(2)->ax), 180 - 24);
  EXPECT_EQ(Pic(*g, 799, g->ThePlot->getYCoor(800 + 5200.0 / 3, g->Items(2)->ax)), rpm);
  EXPECT_EQ(Pic(*g, 400, 10), kBlack);
}

TEST_F(GraphPaint, TickTable) {
  struct Case {
    Int32 maxTime, start, width;
    Int32 count;
    Int64 firstMs;           // time of the first tick
    bool alternate;          // short ticks at odd positions
    const char* firstLabel;  // of the long ticks
    const char* lastLabel;
  };
  const Case cases[] = {
      {20000, 0, 800, 9, 2000, false, "2.0", "18.0"},
      {20000, 0, 1600, 9, 2000, false, "2.0", "18.0"},
      {20000, 0, 2000, 39, 500, true, "1.0", "19.0"},
      {20000, 30000, 800, 9, 2000, false, "32.0", "48.0"},
      {1000, 0, 100, 1, 500, true, nullptr, nullptr},
      {0, 0, 800, 0, 0, false, nullptr, nullptr},
      {-5000, 0, 800, 0, 0, false, nullptr, nullptr},
      {2147483647, 0, 20, 0, 0, false, nullptr, nullptr},
      // Labels past the Int32 range: 64-bit arithmetic.
      {2147483647, 2147483647, 3000, 64, 32768000, false, "2180251.6", "4244635.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.maxTime << " " << c.start << " " << c.width);
    host.span.MaxTime = c.maxTime;
    host.span.Start = c.start;
    auto g = Panel(1, c.width, 100);
    Draw(*g);
    const auto ticks = g->TimeTicks(c.width);
    ASSERT_EQ(ticks.Count(), c.count);
    for (Int32 k = 0; k < c.count; ++k) {
      const Int64 ms = c.firstMs * (k + 1);
      EXPECT_EQ(ticks(k).X, g->ThePlot->getXCoor(static_cast<Double>(ms)));
      EXPECT_EQ(ticks(k).Long, !(c.alternate && k % 2 == 0));
      EXPECT_EQ(ticks(k).Label.empty(), !ticks(k).Long);
    }
    std::vector<String> labels;
    for (const auto& t : ticks)
      if (t.Long) labels.push_back(t.Label);
    if (!c.firstLabel) {
      EXPECT_TRUE(labels.empty());
      continue;
    }
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), c.firstLabel);
    EXPECT_EQ(labels.back(), c.lastLabel);
  }
}

TEST_F(GraphPaint, TicksDrawnIntoThePicture) {
  host.span.MaxTime = 20000;
  auto g = Panel(1, 2000, 100);
  Draw(*g);
  Keep(*g->FinalPic, "graph-ticks");
  // Long tick at 1 s, short at 0.5 s; both end on the first row below the chart.
  const Int32 longX = g->ThePlot->getXCoor(1000), shortX = g->ThePlot->getXCoor(500);
  for (Int32 y = 70; y <= 81; ++y) EXPECT_EQ(Pic(*g, longX, y), kWhite) << y;
  for (Int32 y = 75; y <= 81; ++y) EXPECT_EQ(Pic(*g, shortX, y), kWhite) << y;
  EXPECT_EQ(Pic(*g, shortX, 74), kBlack);
  // A label below the long tick: some dark pixels around it in the strip.
  int dark = 0;
  for (Int32 y = 82; y < 100; ++y)
    for (Int32 x = longX - 10; x <= longX + 10; ++x) {
      const Color c = g->FinalPic->GetGraphics().Pixel(x, y);
      dark += c.Red + c.Green + c.Blue < 3 * 128;
    }
  EXPECT_GT(dark, 5);
  EXPECT_EQ(g->FinalPic->GetGraphics().TextFont(), "Times");
  EXPECT_EQ(g->FinalPic->GetGraphics().TextSize(), 10);
}

// The left column and the lowest row of the dark pixels of a text in a
// rectangle of a picture ({-1, -1} when none).
std::pair<Int32, Int32> InkCorner(Graphics& g, Int32 left, Int32 top, Int32 right, Int32 bottom) {
  Int32 x0 = -1, y1 = -1;
  for (Int32 y = top; y < bottom; ++y)
    for (Int32 x = left; x < right; ++x) {
      const Color c = g.Pixel(x, y);
      if (c.Red + c.Green + c.Blue >= 3 * 128) continue;
      if (x0 < 0 || x < x0) x0 = x;
      if (y > y1) y1 = y;
    }
  return {x0, y1};
}

// Where the same text's ink stands when drawn as the panel draws its labels:
// black "Times" 10 with its left end at x and its baseline at y, on a ground.
std::pair<Int32, Int32> ExpectedInk(const String& text, Int32 x, Int32 y, Color ground, Int32 w, Int32 h, Int32 left,
                                    Int32 top, Int32 right, Int32 bottom) {
  auto ref = NewPicture(w, h);
  Graphics& r = ref->GetGraphics();
  r.ForeColor(ground);
  r.FillRect(0, 0, w, h);
  r.ForeColor(RGB(0, 0, 0));
  r.TextFont("Times");
  r.TextSize(10);
  r.DrawString(text, x, y, 0, false);
  return InkCorner(r, left, top, right, bottom);
}

TEST_F(GraphPaint, TickLabelsAndTheCursorLabelAreCentredOnTheirColumnsOnTheBaseline) {
  host.span.Start = 30000;
  auto g = DrawnPanel();  // 800 x 200: ticks every 2000 ms, 80 pixels apart
  Graphics& pic = g->FinalPic->GetGraphics();
  const Color ground = pic.Pixel(120, 195);  // the strip between two labels
  for (Int32 n : {1, 4, 9}) {
    SCOPED_TRACE(n);
    const Int32 x = g->ThePlot->getXCoor(2000.0 * n);
    const String label = Format((30000 + 2000.0 * n) / 1000, "#.0");
    const Int32 left = ToInt32(x - pic.StringWidth(label) / 2);
    const auto want = ExpectedInk(label, left, 200 - 5, ground, 800, 200, x - 30, 182, x + 30, 200);
    ASSERT_GE(want.first, 0);
    EXPECT_EQ(InkCorner(pic, x - 30, 182, x + 30, 200), want);
  }

  g->DrawTime(5000);
  const Int32 x = g->ThePlot->getXCoor(5000);
  const String label = g->CursorLabel();
  EXPECT_EQ(label, "35.0");
  const Int32 left = ToInt32(x - pic.StringWidth(label) / 2);
  const auto want = ExpectedInk(label, left, 200 - 5, RGB(255, 255, 255), 800, 200, x - 30, 181, x + 30, 200);
  ASSERT_GE(want.first, 0);
  EXPECT_EQ(InkCorner(g->GetGraphics(), x - 30, 181, x + 30, 200), want);
}

// A channel holding an infinity (a user log's 1e400), or finite samples whose
// range overflows, is drawn on the range of its finite samples; the samples
// that cannot be drawn leave the rest of the line in place.
TEST_F(GraphPaint, AChannelHoldingInfinitiesOrAnOverflowingRangeIsDrawn) {
  const Double inf = Val("1e400");
  ASSERT_EQ(inf, std::numeric_limits<Double>::infinity());
  std::vector<Double> boost = Ramp(3001, 0, 100), wild(3001);
  boost[1500] = inf;
  boost[2000] = -inf;
  for (size_t i = 0; i < wild.size(); ++i) wild[i] = i % 2 ? 1e308 : -1e308;
  const struct {
    const char* name;
    std::vector<Double> vals;
    Double lo, hi;
  } cases[] = {{"Boost", boost, 0, 100}, {"Wild", wild, -1e308, 1e308}};
  const Color green = RGB(0, 255, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.files = NewList<Ref<File>>();
    Load({{c.name, c.vals}}, 5);
    auto g = Panel(1, 800, 200);
    g->Items.Append(Copy("Time", false));
    g->Items.Append(Copy(c.name, true, green));
    auto hidden = Panel(2, 800, 200);
    hidden->Items.Append(Copy("Time", false));
    hidden->Items.Append(Copy(c.name, false));
    Draw(*hidden);
    Draw(*g);
    EXPECT_EQ(g->Items(2)->FMin, c.lo);
    EXPECT_EQ(g->Items(2)->FMax, c.hi);
    EXPECT_EQ(hidden->Items(2)->FMin, c.lo);
    EXPECT_EQ(hidden->Items(2)->FMax, c.hi);
    Keep(*g->FinalPic, c.name);
    // The line reaches the plot's top and its bottom (the plot is 181 rows).
    Int32 top = 0, bottom = 0;
    for (Int32 x = 0; x < 800; ++x) {
      for (Int32 y = 0; y <= 5; ++y) top += Pic(*g, x, y) == green.rgb();
      for (Int32 y = 175; y <= 180; ++y) bottom += Pic(*g, x, y) == green.rgb();
    }
    EXPECT_GT(top, 5);
    EXPECT_GT(bottom, 5);
  }
}

}  // namespace
