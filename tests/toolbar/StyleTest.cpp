// The toolbar's drawing style, checked pixel by pixel on off-screen pictures:
// the background rows, spacers, the overflow arrow, the six cell looks, cell
// content, hosted controls and the measurements.
#include "tests/toolbar/ToolbarSupport.h"

#include "platform/Numbers.h"

using namespace tbtest;

namespace {

const Color kRed = RGB(255, 0, 0);

// The tests read white as "not painted", so they rely on a new picture starting out white all
// over.
Ref<Picture> White(Int32 w, Int32 h) { return NewPicture(w, h, 32); }

// The grey level of every row at one column.
std::vector<Int32> Column(const Ref<Picture>& p, Int32 x) {
  // Only the red channel is kept as the row's level. That stands for the whole colour just because
  // the loop expects the three channels to be equal; a coloured row is reported but does not stop
  // the reading, so the list has one entry for each row of the picture.
  std::vector<Int32> out;
  for (Int32 y = 0; y < p->Height(); ++y) {
    const Color c = At(p, x, y);
    EXPECT_TRUE(c.Red == c.Green && c.Green == c.Blue) << "row " << y << " is not grey";
    out.push_back(c.Red);
  }
  return out;
}

// For blended colours, where rounding may shift a channel. Each channel is held to the tolerance
// on its own, so a failure shows which one is off.
void ExpectNear(Color c, Color want, Int32 tolerance, const char* what) {
  EXPECT_NEAR(c.Red, want.Red, tolerance) << what;
  EXPECT_NEAR(c.Green, want.Green, tolerance) << what;
  EXPECT_NEAR(c.Blue, want.Blue, tolerance) << what;
}

}  // namespace

// ---------------------------------------------------------------------------
// Background

TEST(StyleBackground, BarsGetTheirRowsAndBorders) {
  // One bar's place and size with the picture it must give. The fullFrame flag says whether the
  // side columns are border grey as well, which a single column in the middle cannot show.
  struct Case {
    const char* what;
    Boolean vertical;
    Int32 left, top, height;
    std::vector<Int32> rows;  // column 50, top to bottom
    Boolean fullFrame;
  };
  // A horizontal bar 24 high in the window's corner; away from it the frame
  // takes the top row too.
  const std::vector<Int32> corner24 = {252, 250, 249, 247, 246, 244, 243, 241, 240, 224, 226, 229,
                                       231, 232, 234, 235, 236, 237, 238, 238, 239, 240, 240, 160};
  // Away from the corner only the first row differs, 160 in place of 252. The gradient beneath is
  // neither shifted nor squeezed, so the other 23 levels are shared with the corner case.
  std::vector<Int32> framed24 = corner24;
  framed24.front() = 160;
  const std::vector<Case> cases = {
      {"horizontal 24 in the corner", false, 0, 0, 24, corner24, false},
      {"horizontal 21 in the corner",
       false,
       0,
       0,
       21,
       {252, 250, 248, 247, 245, 243, 242, 240, 224, 227, 229, 231, 233, 234, 236, 237, 238, 238, 239, 240, 160},
       false},
      {"horizontal 24 lower down", false, 0, 5, 24, framed24, true},
      {"horizontal 24 further right", false, 3, 0, 24, framed24, true},
      {"vertical 24",
       true,
       0,
       0,
       24,
       {160, 250, 249, 248, 247, 246, 245, 243, 242, 241, 240, 239,
        238, 236, 235, 234, 233, 232, 231, 229, 228, 227, 226, 160},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bar = MakeBar(3, c.vertical, c.left, c.top, 100, c.height);
    auto pic = White(100, c.height);
    TBStyleFudge style;
    style.ToolbarBackground(pic->GetGraphics(), *bar);
    EXPECT_EQ(Column(pic, 50), c.rows);
    // Row 10 of the two outermost columns tells the frames apart: 160 where the bar is framed all
    // round, or the same level as column 50 where the rows run through to the edge, such as 226
    // for the 24 high bar in the corner.
    EXPECT_EQ(At(pic, 0, 10), c.fullFrame ? Grey(160) : Grey(c.rows[10]));
    EXPECT_EQ(At(pic, 99, 10), c.fullFrame ? Grey(160) : Grey(c.rows[10]));
    // The style does not put the pen back: the border's grey is still the fore colour afterwards,
    // so whoever draws next must set its own.
    EXPECT_EQ(pic->GetGraphics().ForeColor(), Grey(160));
  }
}

TEST(StyleBackground, BarsTooSmallForTheRatiosStillPaint) {
  TBStyleFudge style;
  // Heights 0 to 3 leave the two gradients hardly any rows or none, which is where a division by a
  // part's height or a row outside the bar would show.
  for (Boolean vertical : {false, true}) {
    for (Int32 h = 0; h <= 3; ++h) {
      auto bar = MakeBar(3, vertical, 0, 0, 20, h);
      auto pic = White(20, h);
      EXPECT_NO_THROW(style.ToolbarBackground(pic->GetGraphics(), *bar));
    }
  }
  // Two rows: the split is row 0, which ends darkest; the last row is the border.
  auto bar = MakeBar(3, false, 0, 0, 20, 2);
  auto pic = White(20, 2);
  style.ToolbarBackground(pic->GetGraphics(), *bar);
  EXPECT_EQ(Column(pic, 5), (std::vector<Int32>{224, 160}));
}

// ---------------------------------------------------------------------------
// Spacer and overflow arrow

TEST(StyleSpacer, HorizontalLineAndDragFrame) {
  auto bar = MakeBar();
  // An 8 wide cell at x 100 puts the line in its middle column, 100 + 8 / 2 = 104. The line starts
  // 2 rows below the top and ends on row 20, short of the bar's 24.
  auto cell = New<TBButton>(100, 0, 8, 24, bar, 0, 0);
  TBStyleFudge style;
  auto pic = White(200, 24);
  style.DrawSpacer(pic->GetGraphics(), *cell, *bar);
  for (Int32 y = 0; y < 24; ++y) EXPECT_EQ(At(pic, 104, y), y >= 2 && y <= 20 ? RGB(191, 191, 197) : kWhite) << y;
  EXPECT_EQ(At(pic, 103, 10), kWhite);
  EXPECT_EQ(At(pic, 105, 10), kWhite);
  EXPECT_EQ(At(pic, 100, 0), kWhite);

  // The second drawing goes over the first on the same picture, so what is new must be the frame:
  // black on the cell's outermost columns 100 and 107 and rows 0 and 23.
  ToolBarTestAccess::Dragging(*bar) = true;
  style.DrawSpacer(pic->GetGraphics(), *cell, *bar);
  for (auto [x, y] : {std::pair{100, 0}, {107, 0}, {100, 23}, {107, 23}, {100, 12}, {107, 12}, {104, 23}})
    EXPECT_EQ(At(pic, x, y), kBlack) << x << "," << y;
  // The frame is an outline only. The spacer line remains visible inside it and the column next to
  // the left edge stays white.
  EXPECT_EQ(At(pic, 104, 10), RGB(191, 191, 197));
  EXPECT_EQ(At(pic, 101, 10), kWhite);
}

TEST(StyleSpacer, VerticalLevelLine) {
  auto bar = MakeBar(3, true, 0, 0, 30, 200);
  auto cell = New<TBButton>(0, 50, 30, 8, bar, 0, 0);
  TBStyleFudge style;
  auto pic = White(30, 100);
  style.DrawSpacer(pic->GetGraphics(), *cell, *bar);
  // The line lies level at 50 + 8 / 2 = 54 and is inset by 4 on the left, ending at column 26 of
  // 30. These are not the insets of the upright line.
  for (Int32 x = 0; x < 30; ++x) EXPECT_EQ(At(pic, x, 54), x >= 4 && x <= 26 ? RGB(191, 191, 197) : kWhite) << x;
  EXPECT_EQ(At(pic, 10, 53), kWhite);
  EXPECT_EQ(At(pic, 10, 55), kWhite);
}

TEST(StyleArrow, BoldChevronAtTheBarsEndBlackOrGrey) {
  for (Boolean lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost focus" : "focused");
    auto bar = MakeBar(3, false, 0, 0, 300, 24);
    bar->hasLostFocus = lost;
    // The cell sits at the far left while the arrow is expected near x 300: its place comes from
    // the bar's width, not from the cell handed in.
    auto cell = MakeCell(bar, 0, 0, 32, 24);
    auto pic = White(300, 24);
    Graphics& g = pic->GetGraphics();
    g.UseOldRenderer(true);  // aliased text, so that its pixels have exactly the arrow's colour
    TBStyleFudge style;
    style.DrawMoreArrow(g, *cell, *bar);
    EXPECT_FALSE(g.Bold());
    EXPECT_EQ(g.TextFont(), "System");
    EXPECT_EQ(g.TextSize(), 12);
    // DrawMoreArrow leaves its font and size behind but switches bold off, so bold must come on
    // again here to measure the chevron as it was drawn.
    g.Bold(true);
    const Int32 aw = ToInt32(g.StringWidth("\xC2\xBB") + 8);
    g.Bold(false);
    const Color ink = lost ? Grey(180) : kBlack;
    // The limits start the wrong way round, left at the bar's width and right at 0, so that the
    // first inked pixel sets both.
    Int32 inked = 0, stray = 0, left = 300, right = 0;
    for (Int32 y = 0; y < 24; ++y) {
      for (Int32 x = 0; x < 300; ++x) {
        const Color c = At(pic, x, y);
        // Anything not white counts as painted, and must then be exactly the ink colour or it is a
        // stray. The baseline check below applies to both kinds.
        if (c == kWhite) continue;
        if (c == ink) {
          ++inked;
          left = std::min(left, x);
          right = std::max(right, x);
        } else {
          ++stray;
        }
        EXPECT_LE(y, 13) << "below the baseline at " << x << "," << y;
      }
    }
    // Without ink the limits would keep their starting values and pass the two range checks below,
    // so this count is what gives those checks a meaning.
    EXPECT_GT(inked, 4);
    EXPECT_EQ(stray, 0);
    // The chevron has to stay inside the strip of aw pixels at the bar's end, at least 3 pixels in
    // from its left edge and clear of the bar's last 2 columns.
    EXPECT_GE(left, 300 - aw + 3);
    EXPECT_LT(right, 300 - 2);
  }
}

TEST(StyleArrow, VerticalBarPutsItAboveTheBottom) {
  auto bar = MakeBar(3, true, 0, 0, 40, 200);
  auto cell = MakeCell(bar, 0, 0, 40, 24);
  auto pic = White(40, 200);
  Graphics& g = pic->GetGraphics();
  g.UseOldRenderer(true);
  TBStyleFudge style;
  style.DrawMoreArrow(g, *cell, *bar);
  Int32 top = 200, bottom = 0;
  for (Int32 y = 0; y < 200; ++y)
    for (Int32 x = 0; x < 40; ++x)
      if (At(pic, x, y) == kBlack) top = std::min(top, y), bottom = std::max(bottom, y);
  // On a 200 high bar the chevron must end by row 195 and start below row 170, although its cell
  // is at the very top.
  EXPECT_LE(bottom, 200 - 6 + 1);
  EXPECT_GT(top, 170);
}

// ---------------------------------------------------------------------------
// Measurements

TEST(StyleMeasure, FixedMeasurementsWhateverTheBar) {
  // One style object serves all six bars, three toolbar styles in two directions, so a measurement
  // that depended on the bar set up last would differ between the rounds.
  Ref<TBStyle> style = New<TBStyleFudge>();
  for (Int32 toolbarStyle : {0, 3, 4}) {
    for (Boolean vertical : {false, true}) {
      auto bar = MakeBar(toolbarStyle, vertical, 0, 0, 300, 60, style);
      EXPECT_EQ(style->GetButtonGap(), 8);
      EXPECT_EQ(style->GetSpacerWidth(), 8);
      EXPECT_EQ(style->GetDropDownWidth(), 12);
      EXPECT_TRUE(style->GetCaptionsUnder());
    }
  }
  // With small icons a horizontal bar is the gap plus 16 high.
  EXPECT_EQ(MakeBar(3)->Height(), 24);
  EXPECT_EQ(MakeBar(1)->Height(), 24);
}

TEST(StyleMeasure, MoreArrowWidthIsTheChevronPlusTheGapInSystem12) {
  Ref<TBStyle> style = New<TBStyleFudge>();
  for (Boolean bold : {false, true}) {
    // The expected width is measured on a separate picture, since the call under test changes the
    // font of the graphics it is given.
    auto probe = White(10, 10);
    Graphics& m = probe->GetGraphics();
    m.TextFont("System");
    m.TextSize(12);
    m.Bold(bold);
    const Int32 want = ToInt32(m.StringWidth("\xC2\xBB") + 8);

    auto pic = White(10, 10);
    Graphics& g = pic->GetGraphics();
    // A font far from System 12 shows that the width does not depend on what the caller had set.
    // The exception is bold, which the call neither sets nor clears and which therefore does
    // count.
    g.TextFont("Times");
    g.TextSize(30);
    g.Bold(bold);
    EXPECT_EQ(style->GetMoreArrowWidth(g), want);
    // The second call starts from the font the first one left behind and must give the same width.
    EXPECT_EQ(style->GetMoreArrowWidth(g), want);
    EXPECT_EQ(g.TextFont(), "System");
    EXPECT_EQ(g.TextSize(), 12);
    EXPECT_EQ(g.Bold(), bold);
  }
}

// ---------------------------------------------------------------------------
// Cell looks: a 32 x 24 cell at x 40 with a red 16-pixel icon whose mask
// keeps its left half, on the program's bar (small icons, no captions).

class StyleCell : public ::testing::Test {
protected:
  // Members are built in the order they are declared: the cell needs the bar, and the graphics
  // reference needs the picture. GoogleTest makes a new fixture for each test, so every test
  // starts with an unpainted picture.
  Ref<ToolBar> bar = MakeBar(3, false, 0, 0, 200, 24);
  Ref<TBButton> cell = MakeCell(bar, 40, 0, 32, 24);
  Ref<TBStyle> style = New<TBStyleFudge>();
  Ref<Picture> pic = White(120, 24);
  // A reference into the picture held by pic, so it is good only while that picture is kept. A
  // test that wants a clean surface makes another picture instead of replacing this one.
  Graphics& g = pic->GetGraphics();

  Color P(Int32 x, Int32 y) { return At(pic, x, y); }
};

TEST_F(StyleCell, NormalShowsTheIconThroughItsMaskWithoutAFrame) {
  // Switched on beforehand so that the check after the call can tell a style that turns it off
  // from one that never touches it.
  g.UseOldRenderer(true);
  style->ButtonNormal(g, *cell, *bar);
  EXPECT_FALSE(g.UseOldRenderer());
  // A 16 pixel icon is centred in the 32 x 24 cell: 40 + (32 - 16) / 2 = 48 across and (24 - 16) /
  // 2 = 4 down. Its mask keeps 8 columns, so red runs from 48 to 55 and from row 4 to row 19.
  EXPECT_EQ(P(48, 4), kRed);
  EXPECT_EQ(P(55, 19), kRed);
  EXPECT_EQ(P(56, 10), kWhite);  // the mask's white half
  EXPECT_EQ(P(47, 10), kWhite);
  EXPECT_EQ(P(48, 3), kWhite);
  EXPECT_EQ(P(42, 10), kWhite);  // no frame
  EXPECT_EQ(P(50, 2), kWhite);
  EXPECT_EQ(g.ForeColor(), kBlack);
  EXPECT_EQ(g.TextFont(), "System");
  EXPECT_EQ(g.TextSize(), 11);
  // The normal look sets the mask on the cell's own icon, where it stays after painting. The
  // pressed, disabled and dragged looks leave that icon without one.
  ASSERT_TRUE(cell->Icon->HasMask());
  EXPECT_EQ(cell->Icon->Mask(false)->GetGraphics().Pixel(12, 3), kWhite);
}

TEST_F(StyleCell, HoverFrameAndGradients) {
  style->ButtonOver(g, *cell, *bar);
  EXPECT_EQ(P(50, 10), kRed);
  // Outer frame: x + 2, x + W - 3, y + 2, y + H - 3.
  for (auto [x, y] : {std::pair{50, 2}, {42, 10}, {69, 10}, {50, 21}})
    EXPECT_EQ(P(x, y), RGB(206, 206, 195)) << x << "," << y;
  // For this cell the outer frame spans columns 42 to 69 and rows 2 to 21. One pixel beyond it on
  // each side the background must be untouched.
  EXPECT_EQ(P(41, 10), kWhite);
  EXPECT_EQ(P(70, 10), kWhite);
  EXPECT_EQ(P(50, 1), kWhite);
  EXPECT_EQ(P(50, 22), kWhite);
  EXPECT_EQ(P(45, 6), Grey(251));            // upper gradient, third row
  EXPECT_EQ(P(60, 10), RGB(204, 224, 224));  // lower gradient, first row
  EXPECT_EQ(P(60, 17), RGB(246, 248, 248));  // lower gradient, row 7 of 8
  EXPECT_EQ(P(60, 18), RGB(239, 236, 230));  // colour 13
  EXPECT_EQ(P(67, 20), RGB(213, 208, 196));  // the corner step redrawn in colour 8
  EXPECT_FALSE(g.UseOldRenderer());
}

TEST_F(StyleCell, PressedMovesTheContentAndKeepsTheCellsIcon) {
  style->ButtonDown(g, *cell, *bar);
  EXPECT_EQ(P(50, 2), RGB(157, 157, 146));
  EXPECT_EQ(P(60, 10), RGB(210, 210, 210));
  EXPECT_EQ(P(67, 20), RGB(205, 203, 193));  // colour 4: no extra corner step
  // Pressing moves the content one pixel right and down, so the red half now covers columns 49 to
  // 56 and rows 5 to 20. Column 48 shows that it moved and did not merely grow.
  EXPECT_EQ(P(49, 5), kRed);
  EXPECT_EQ(P(56, 20), kRed);
  EXPECT_NE(P(48, 5), kRed);
  EXPECT_NE(P(57, 5), kRed);
  EXPECT_EQ(g.ForeColor(), Grey(120));
  EXPECT_FALSE(cell->Icon->HasMask());
}

TEST_F(StyleCell, SelectedFrameStaysUnderTheContent) {
  style->ButtonSelected(g, *cell, *bar);
  EXPECT_EQ(P(50, 2), RGB(130, 150, 166));
  EXPECT_EQ(P(60, 10), RGB(224, 224, 200));
  EXPECT_EQ(P(50, 10), kRed);
  // Hovering a selected cell takes its own palette.
  auto pic2 = White(120, 24);
  // The hovered look reads this flag to choose its palette; the state name is the same in both
  // cases.
  cell->Selected = true;
  style->ButtonOver(pic2->GetGraphics(), *cell, *bar);
  EXPECT_EQ(At(pic2, 50, 2), RGB(130, 150, 166));
  EXPECT_EQ(At(pic2, 60, 10), RGB(210, 210, 186));
  // "Selected" takes its palette whatever the cell's flag says.
  cell->Selected = false;
  auto pic3 = White(120, 24);
  style->ButtonBackground(pic3->GetGraphics(), *cell, *bar, "Selected");
  EXPECT_EQ(At(pic3, 60, 10), RGB(224, 224, 200));
}

TEST_F(StyleCell, EachHighlightedLookHasItsFrameLinesAndPalette) {
  // One point on each of the thirteen frame lines, in drawing order, clear of
  // the icon's opaque half (columns 48 to 55, 49 to 56 when pressed).
  const std::pair<Int32, Int32> points[13] = {{60, 2},  {43, 3},  {42, 3},  {44, 3}, {68, 10}, {43, 10}, {60, 3},
                                              {60, 20}, {67, 10}, {44, 10}, {60, 4}, {60, 19}, {60, 18}};
  // One row for each palette. The entries of frame follow the order of the points table, so entry
  // 7 is colour 8, read at (60, 20). Changing the order of one table means changing the other.
  struct Look {
    const char* what;
    // The paint call is kept as a member pointer, so one loop can run looks that differ only in
    // the method called.
    void (TBStyle::*paint)(Graphics&, TBButton&, ToolBar&);
    Boolean selected;
    Color gradientTop, gradientBottom;
    Color frame[13];
  };
  const Look looks[] = {
      {"pressed",
       &TBStyle::ButtonDown,
       false,
       RGB(210, 210, 210),
       RGB(252, 252, 252),
       {RGB(157, 157, 146), RGB(179, 179, 168), RGB(215, 215, 204), RGB(205, 203, 193), RGB(229, 228, 221),
        RGB(220, 218, 209), RGB(220, 218, 209), RGB(235, 234, 229), RGB(229, 228, 221), RGB(227, 225, 218),
        RGB(227, 225, 218), RGB(230, 230, 222), RGB(229, 228, 221)}},
      {"hovered",
       &TBStyle::ButtonOver,
       false,
       RGB(204, 224, 224),
       RGB(252, 252, 252),
       {RGB(206, 206, 195), RGB(218, 216, 205), RGB(232, 232, 221), RGB(242, 242, 239), RGB(239, 236, 230),
        RGB(248, 246, 243), RGB(248, 246, 243), RGB(213, 208, 196), RGB(244, 242, 238), RGB(248, 246, 243),
        RGB(248, 246, 243), RGB(228, 225, 214), RGB(239, 236, 230)}},
      {"hovered while selected",
       &TBStyle::ButtonOver,
       true,
       RGB(210, 210, 186),
       RGB(255, 255, 255),
       {RGB(130, 150, 166), RGB(171, 179, 199), RGB(206, 211, 218), RGB(223, 229, 233), RGB(242, 240, 237),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(228, 222, 216), RGB(249, 248, 246), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(239, 236, 233), RGB(251, 250, 249)}},
      {"selected",
       &TBStyle::ButtonSelected,
       true,
       RGB(224, 224, 200),
       RGB(252, 252, 252),
       {RGB(130, 150, 166), RGB(171, 179, 199), RGB(206, 211, 218), RGB(223, 229, 233), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)}},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.what);
    // Set before painting, because this flag alone separates the two hovered rows of the table.
    cell->Selected = look.selected;
    auto p = White(120, 24);
    ((*style).*look.paint)(p->GetGraphics(), *cell, *bar);
    for (Int32 n = 0; n < 13; ++n)
      EXPECT_EQ(At(p, points[n].first, points[n].second), look.frame[n]) << "colour " << n + 1;
    // The lower gradient: rows 10 to 18 (the last under colour 13).
    EXPECT_EQ(At(p, 60, 10), look.gradientTop);
    // Row 18 is covered by frame colour 13, so row 17 is the lowest gradient row that can still be
    // read.
    const Color seventh = At(p, 60, 17);
    // Row 17 lies 7 of 8 steps below row 10. In the hovered look 204 to 252 gives 25.5 + 220.5 =
    // 246, and 224 to 252 gives 248.5, which comes out as 248.
    auto blend = [](UInt8 top, UInt8 bottom) { return ToInt32(top / 8.0 + bottom * 7.0 / 8.0); };
    EXPECT_EQ(seventh, RGB(blend(look.gradientTop.Red, look.gradientBottom.Red),
                           blend(look.gradientTop.Green, look.gradientBottom.Green),
                           blend(look.gradientTop.Blue, look.gradientBottom.Blue)));
  }
}

TEST_F(StyleCell, DisabledAndDraggedIconsAreWashedOut) {
  // Both looks lay a pale veil over the icon. The disabled figures fit a veil of grey 240: 240 *
  // 155 / 255 is about 146 in each channel, and red keeps another 100, which makes 246.
  struct Case {
    const char* what;
    void (TBStyle::*paint)(Graphics&, TBButton&, ToolBar&);
    Color icon, caption;
  };
  // The veil's mask is grey 100: 155 parts of veil to 100 of red.
  const std::vector<Case> cases = {
      {"disabled", &TBStyle::ButtonDisabled, RGB(246, 146, 146), Grey(160)},
      {"dragged", &TBStyle::ButtonDrag, RGB(228, 128, 128), Grey(128)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = White(120, 24);
    Graphics& pg = p->GetGraphics();
    ((*style).*c.paint)(pg, *cell, *bar);
    // The tolerance of 2 allows for rounding in the blend. The pixels checked below are not
    // blended and must match exactly.
    ExpectNear(At(p, 50, 10), c.icon, 2, "icon");
    EXPECT_EQ(At(p, 60, 10), kWhite);  // still the icon's shape
    EXPECT_EQ(At(p, 42, 10), kWhite);  // no frame
    EXPECT_EQ(At(p, 50, 2), kWhite);
    EXPECT_EQ(pg.ForeColor(), c.caption);
    // The wash must not reach the cell's own icon, or a cell that is enabled again, or dropped
    // after a drag, would stay pale.
    EXPECT_FALSE(cell->Icon->HasMask());
    EXPECT_EQ(cell->Icon->GetGraphics().Pixel(3, 3), kRed);
  }
}

TEST_F(StyleCell, NoFrameWhileTheBarIsInactiveOrDragging) {
  bar->hasLostFocus = true;
  style->ButtonOver(g, *cell, *bar);
  // Not even the icon appears: on an inactive bar the whole hovered look draws nothing. The
  // picture is never cleared in this test, so each check also covers the calls before it.
  EXPECT_TRUE(AllWhite(pic));
  style->ButtonBackground(g, *cell, *bar, "Down");
  EXPECT_TRUE(AllWhite(pic));
  bar->hasLostFocus = false;
  // With the focus back, the drag flag is now the only thing that holds the frame back.
  ToolBarTestAccess::Dragging(*bar) = true;
  style->ButtonBackground(g, *cell, *bar, "Over");
  EXPECT_TRUE(AllWhite(pic));
  ToolBarTestAccess::Dragging(*bar) = false;
  for (const char* state : {"Normal", "Disabled", "Drag"}) {
    // Switched on again in each round, since a state that draws no background must still turn the
    // old renderer off.
    g.UseOldRenderer(true);
    style->ButtonBackground(g, *cell, *bar, state);
    EXPECT_TRUE(AllWhite(pic)) << state;
    EXPECT_FALSE(g.UseOldRenderer()) << state;
  }
}

TEST_F(StyleCell, DropDownTriangle) {
  // A horizontal bar: 8 wide, pointing down, centred on x + W - 12, never moved.
  auto menuCell = MakeCell(bar, 40, 0, 44, 24, nil, nil, New<MenuItem>());
  // The fill is the triangle's colour and the icon the colour expected under the red half. Only
  // the disabled look changes them.
  struct Case {
    const char* what;
    void (TBStyle::*paint)(Graphics&, TBButton&, ToolBar&);
    Color fill, icon;
  };
  const std::vector<Case> cases = {{"normal", &TBStyle::ButtonNormal, kBlack, kRed},
                                   {"pressed", &TBStyle::ButtonDown, kBlack, kRed},
                                   {"disabled", &TBStyle::ButtonDisabled, Grey(128), RGB(246, 146, 146)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto p = White(120, 24);
    ((*style).*c.paint)(p->GetGraphics(), *menuCell, *bar);
    // The cell is 44 wide at x 40, so the triangle is centred on 40 + 44 - 12 = 72. When pressed,
    // the icon goes from 48 to 49 while these two points stay as they are.
    EXPECT_EQ(At(p, 72, 11), c.fill);
    EXPECT_EQ(At(p, 70, 10), c.fill);
    EXPECT_NE(At(p, 72, 16), c.fill);
    EXPECT_NE(At(p, 76, 11), c.fill);
    // The icon is centred in the 32 pixels left of the triangle.
    ExpectNear(At(p, c.paint == &TBStyle::ButtonDown ? 49 : 48, 10), c.icon, 2, "icon");
  }
}

TEST(StyleContent, VerticalBarKeepsTheWidthAndPointsTheTriangleRight) {
  auto bar = MakeBar(3, true, 0, 0, 40, 200);
  auto cell = MakeCell(bar, 0, 30, 40, 24, nil, nil, New<MenuItem>());
  Ref<TBStyle> style = New<TBStyleFudge>();
  auto p = White(40, 100);
  style->ButtonNormal(p->GetGraphics(), *cell, *bar);
  // The triangle takes no width from the icon here. On a horizontal bar a cell with a menu centres
  // its icon in what is left beside the triangle.
  EXPECT_EQ(At(p, 12, 40), kRed);  // (40 - 16) / 2: the full width for the icon
  EXPECT_EQ(At(p, 32, 36), kBlack);
  // White in the normal look and black in the pressed one: this one pixel shows that the triangle
  // moves with the content on a vertical bar.
  EXPECT_NE(At(p, 33, 37), kBlack);
  auto q = White(40, 100);
  style->ButtonDown(q->GetGraphics(), *cell, *bar);
  EXPECT_EQ(At(q, 33, 37), kBlack);  // pressed: one right and down
}

TEST(StyleContent, CaptionsGoBesideASmallIconAndUnderAWideOne) {
  Ref<TBStyle> style = New<TBStyleFudge>();
  {
    auto bar = MakeBar(1, false, 0, 0, 300, 24);  // small icons with labels
    auto cell = MakeCell(bar, 10, 0, 90, 24, Solid(16, 16, kRed), Solid(16, 16, kBlack), nil, "Open");
    auto p = White(120, 24);
    style->ButtonNormal(p->GetGraphics(), *cell, *bar);
    EXPECT_EQ(At(p, 18, 4), kRed);  // at x + 8, centred down
    EXPECT_EQ(At(p, 33, 19), kRed);
    EXPECT_NE(At(p, 17, 4), kRed);
    // Counting starts at column 38, past the icon's last column 33. Red ink has a red channel of
    // 255 and would not count as dark in any case, so only the caption can raise the number.
    Int32 dark = 0;
    for (Int32 x = 10 + 16 + 12; x < 100; ++x)
      for (Int32 y = 0; y < 24; ++y) dark += At(p, x, y).Red < 128;
    EXPECT_GT(dark, 5) << "the caption beside the icon";
  }
  {
    auto bar = MakeBar(0, false, 0, 0, 300, 60);  // big icons with labels
    auto cell = MakeCell(bar, 10, 0, 60, 50, Solid(17, 17, kRed), Solid(17, 17, kBlack), nil, "Open");
    auto p = White(120, 50);
    style->ButtonNormal(p->GetGraphics(), *cell, *bar);
    // A 17 pixel icon in a 60 wide cell leaves 43 pixels; half of that, rounded down, is 21, so
    // the icon starts at 10 + 21 = 31. It ends at row 22, above the rows searched for the caption.
    EXPECT_EQ(At(p, 31, 6), kRed);  // centred across, top at y + 6
    EXPECT_NE(At(p, 31, 5), kRed);
    EXPECT_NE(At(p, 30, 6), kRed);
    Int32 dark = 0;
    for (Int32 y = 24; y < 50; ++y)
      for (Int32 x = 10; x < 70; ++x) dark += At(p, x, y).Red < 128;
    EXPECT_GT(dark, 5) << "the caption under the icon";
  }
}

// ---------------------------------------------------------------------------
// Hosted controls

namespace {
// Gives the bars a window to stand in, because hosted controls are placed in the window's
// coordinates and not in the bar's.
class HostWin : public Window {
protected:
  void Layout() override {
    Width(500);
    Height(200);
  }
};
}  // namespace

TEST(StyleControl, TheProgramsStyleStretchesAndCentresTheControl) {
  auto win = WindowAccessor<HostWin>();
  auto bar = MakeBar(3, false, 5, 7, 400, 24);
  win->AddControl("KT", bar);
  auto button = New<PushButton>();
  button->SetBounds(0, 0, 50, 20);
  auto cell = New<TBButton>("Go", "Go", "", 40, 0, 100, 24, bar, true, 0, 0, button);
  Ref<TBStyle> style = New<TBStyleFudge>();
  auto p = White(400, 24);

  style->ButtonNormal(p->GetGraphics(), *cell, *bar);
  // The cell's x, a margin of 8 and the bar's own left of 5 make 53. The margin applies on both
  // sides, so the 50 wide button is stretched to 100 - 16 = 84.
  EXPECT_EQ(button->Left(), 40 + 8 + 5);
  EXPECT_EQ(button->Width(), 100 - 16);
  // Half the bar's height less half the button's is 12 - 10 = 2, and the bar's top of 7 makes it
  // 9.
  EXPECT_EQ(button->Top(), 12 - 10 + 7);
  EXPECT_TRUE(AllWhite(p)) << "no frame for a hosted control while icons show";

  style->ButtonDisabled(p->GetGraphics(), *cell, *bar);
  EXPECT_FALSE(button->Enabled());
  // A press in a bar with icons moves nothing and leaves the enabled state.
  button->Left(0);
  style->ButtonDown(p->GetGraphics(), *cell, *bar);
  EXPECT_EQ(button->Left(), 0);
  EXPECT_FALSE(button->Enabled());
  // Only the normal look is seen to enable the control again after the disabled one; the press in
  // between left it as it was.
  style->ButtonNormal(p->GetGraphics(), *cell, *bar);
  EXPECT_TRUE(button->Enabled());
}

TEST(StyleControl, LabelsOnlyMovesTheControlOutOfSightAndFramesTheCell) {
  auto win = WindowAccessor<HostWin>();
  auto bar = MakeBar(4, false, 0, 0, 400, 24);
  win->AddControl("KT", bar);
  auto field = New<TextField>();
  field->SetBounds(0, 0, 60, 22);
  auto cell = New<TBButton>("Find", "Find", "", 40, 0, 60, 21, bar, true, 0, 0, field);
  Ref<TBStyle> style = New<TBStyleFudge>();
  auto p = White(400, 24);
  style->ButtonOver(p->GetGraphics(), *cell, *bar);
  // The control is parked just past the window's right side, 500 here, and its own height of 22
  // above the window's top. The cell is then framed like an ordinary button.
  EXPECT_EQ(field->Left(), win->Width());
  EXPECT_EQ(field->Top(), win->Top() - 22);
  EXPECT_EQ(At(p, 50, 2), RGB(206, 206, 195));
}

TEST(StyleControl, SmallIconsWithCaptionsCutATallControlToTheBar) {
  auto win = WindowAccessor<HostWin>();
  auto bar = MakeBar(1, false, 0, 0, 400, 24);
  win->AddControl("KT", bar);
  auto field = New<TextField>();
  field->SetBounds(0, 0, 60, 40);
  auto cell = New<TBButton>("Find", "Find", "", 40, 0, 140, 24, bar, true, 0, 0, field);
  Ref<TBStyle> style = New<TBStyleFudge>();
  auto p = White(400, 24);
  Graphics& g = p->GetGraphics();
  style->ButtonNormal(g, *cell, *bar);
  // The field is 40 high and the bar 24, so it is cut to 24 and starts at the bar's top edge.
  EXPECT_EQ(field->Height(), 24);
  EXPECT_EQ(field->Top(), 0);
  // The caption comes first, so the field starts after its width plus 16. The width is measured
  // after painting because it depends on the font the style has left in the graphics.
  EXPECT_EQ(field->Left(), ToInt32(40 + 16 + g.StringWidth("Find")));
}
