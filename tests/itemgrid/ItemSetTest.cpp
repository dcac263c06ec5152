// The item editor: filling, the swatch, the colour picker, Save with the
// colour given to the shown page and Cancel.
#include "tests/itemgrid/ItemGridFixture.h"

#include "platform/desktop/Responder.h"
#include "window/ItemSet.h"

using namespace itemgrid;

namespace {

// Reads the colour back from the canvas's surface, so a check sees what was painted and not merely
// what Col holds.
Color SwatchPixel(Canvas& c, Int32 x, Int32 y) { return Testing::CanvasSurface(c)->RGBSurface().Pixel(x, y); }

// Adds an editor that already shows a Beta with a known range to the grid fixture, which supplies
// w and Fill. beta stays nil until EditBeta has run.
class ItemSetTest : public ItemGridTest {
protected:
  // The editor on G(1)'s Beta, as a double click on grid row 2 opens it.
  Ref<class ItemSet> EditBeta() {
    Fill({"Alpha", "Beta", "Gamma"});
    // The names given to Fill start at item 2, so Beta, second in the list and in the grid, is
    // Items(3).
    beta = w->G(1)->Items(3);
    // The range is set before ShowMe because ShowMe copies it into the text fields; a later change
    // to the item shows only after another ShowMe.
    beta->Min = -2.5;
    beta->Max = 40;
    // ItemSet() hands back the editor that is already open and makes a new one only when there is
    // none.
    auto e = ItemSet();
    e->ShowMe(beta);
    return e;
  }
  Ref<Item> beta;
};

}  // namespace

TEST_F(ItemSetTest, ShowMeFillsTheEditorAndPaintsTheSwatch) {
  auto e = ItemSet();
  EXPECT_EQ(e->Title(), "Edit:");
  // Showing nil is allowed and leaves the editor as it started, with the bare title and an empty
  // field.
  e->ShowMe(nil);
  EXPECT_EQ(e->Title(), "Edit:");
  EXPECT_TRUE(e->My == nil);
  EXPECT_EQ(e->min()->Text(), "");

  EXPECT_TRUE(EditBeta() == e);  // the open editor serves again
  EXPECT_EQ(e->Title(), "Edit: Beta");
  EXPECT_EQ(e->Col, beta->Col);
  EXPECT_EQ(e->min()->Text(), "-2.5");
  EXPECT_EQ(e->max()->Text(), "40");
  Canvas& c = *e->C();
  // The black frame is two pixels thick and runs along the top (y 0 and 1) and the left (x 0 and
  // 1) of the 30 by 30 swatch.
  for (Int32 i = 0; i < 30; ++i) {
    for (Int32 edge : {0, 1}) {
      EXPECT_EQ(SwatchPixel(c, i, edge), RGB(0, 0, 0)) << i;
      EXPECT_EQ(SwatchPixel(c, edge, i), RGB(0, 0, 0)) << i;
    }
  }
  // The fill reaches from (2,2) to the last pixel at (29,29), so the right and bottom edges have
  // no frame.
  for (auto [x, y] : {std::pair{2, 2}, {29, 29}, {29, 2}, {2, 29}, {15, 15}})
    EXPECT_EQ(SwatchPixel(c, x, y), beta->Col) << x << "," << y;

  // A second item replaces the first, unsaved edits and all.
  e->min()->Text("7");
  e->ShowMe(w->G(1)->Items(2));
  EXPECT_EQ(e->Title(), "Edit: Alpha");
  EXPECT_EQ(e->min()->Text(), "0");
}

TEST_F(ItemSetTest, TheSwatchOpensThePickerAndRedrawsEitherWay) {
  auto e = EditBeta();
  const Color before = beta->Col;
  // The picker's answer has to be set up before the click, since the click itself opens the picker
  // and takes the answer.
  Responder::AnswerColor(RGB(250, 5, 5));
  Testing::MouseClick(*e->C(), Testing::LeftButton, {}, {10, 10});
  ASSERT_EQ(Responder::Shown().size(), 1u);
  EXPECT_EQ(Responder::Shown()[0].Kind, "SelectColor");
  EXPECT_EQ(Responder::Shown()[0].Message, "Choose a line color:");
  EXPECT_EQ(e->Col, RGB(250, 5, 5));
  EXPECT_EQ(SwatchPixel(*e->C(), 15, 15), RGB(250, 5, 5));
  EXPECT_EQ(beta->Col, before) << "only Save writes the item";
  Responder::CancelColor();
  Testing::MouseClick(*e->C(), Testing::LeftButton, {}, {10, 10});
  // Cancelling the picker keeps the colour picked before it, and does not go back to Beta's own.
  EXPECT_EQ(e->Col, RGB(250, 5, 5));
  EXPECT_EQ(SwatchPixel(*e->C(), 15, 15), RGB(250, 5, 5));
}

TEST_F(ItemSetTest, SaveWritesTheRangeAndGivesTheColourToTheShownPage) {
  // G(2) on page 0 and G(3) on page 1 hold copies of Beta.
  w->G(1)->Items = PanelItems({"Alpha", "Beta", "Gamma"});
  w->AddGraph();
  w->Tab()->Append("Other");
  // AddGraph puts the new panel on the page that is current, so the tab moves to page 1 for G(3)
  // and then back, which makes page 0 the shown page at Save.
  w->Tab()->Value(1);
  w->AddGraph();
  w->Tab()->Value(0);
  ASSERT_EQ(w->GCount, 3);
  auto log = New<File>();
  // The loaded log has a Beta too, here as item 2, to show that Save leaves the items of the logs
  // alone.
  log->Items = PanelItems({"Beta"});
  Globe::Files.Append(log);
  const Color logColour = log->Items(2)->Col, otherPage = w->G(3)->Items(3)->Col;
  // A range unlike both Beta's old one and the 9 and 3 typed below, so that any overwriting of
  // G(2)'s range would show.
  w->G(2)->Items(3)->Min = 1;
  w->G(2)->Items(3)->Max = 2;

  auto e = EditBeta();
  Responder::AnswerColor(RGB(1, 2, 3));
  e->C_MouseDown(*e->C(), 5, 5);
  e->min()->Text("9");
  e->max()->Text("3");  // a minimum above the maximum is kept
  // Empties the grid, so that the three rows found after Save can only come from a refill.
  w->Grid()->Rows(0);
  e->PushButton1()->Push();

  EXPECT_TRUE(e->IsClosed());
  EXPECT_EQ(beta->Col, RGB(1, 2, 3));
  EXPECT_EQ(beta->Min, 9);
  EXPECT_EQ(beta->Max, 3);
  EXPECT_TRUE(beta->Active);
  // G(2) is on the shown page: it takes the new colour but keeps its own range of 1 to 2. G(3) on
  // the other page and the log keep their colours.
  EXPECT_EQ(w->G(2)->Items(3)->Col, RGB(1, 2, 3));
  EXPECT_EQ(w->G(2)->Items(3)->Min, 1);
  EXPECT_EQ(w->G(2)->Items(3)->Max, 2);
  EXPECT_EQ(w->G(3)->Items(3)->Col, otherPage);
  EXPECT_EQ(log->Items(2)->Col, logColour);
  EXPECT_EQ(w->Grid()->Rows(), 3);  // refilled
  EXPECT_EQ(w->Grid()->Cell(2, 2)->Style()->AppliedBackColor(), RGB(1, 2, 3));
  EXPECT_FALSE(ItemSet() == e) << "a closed editor is gone";
}

TEST_F(ItemSetTest, SaveReadsTheFieldsAsNumbersWithoutAsking) {
  struct Case {
    String min, max;
    Double gotMin, gotMax;
  };
  // Empty text and text that starts with no number read as 0. In " -4e2x" the leading space is
  // skipped, the exponent counts and the x ends the number, giving -400; &h marks hexadecimal, so
  // &h10 is 16. Equal ends are accepted.
  const Case cases[] = {{"", "", 0, 0}, {"abc", "12.5", 0, 12.5}, {" -4e2x", "&h10", -400, 16}, {"40", "40", 40, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min + " / " + c.max);
    // Save closed the editor of the case before, so each case opens a new one, and EditBeta puts
    // the range back to -2.5 and 40 first.
    auto e = EditBeta();
    e->min()->Text(c.min);
    e->max()->Text(c.max);
    e->PushButton1()->Push();
    EXPECT_EQ(beta->Min, c.gotMin);
    EXPECT_EQ(beta->Max, c.gotMax);
  }
  EXPECT_TRUE(Responder::Shown().empty());
}

TEST_F(ItemSetTest, TheRangeShowsFifteenDigitsAndAFieldLeftAsShownKeepsItsValue) {
  auto e = EditBeta();
  // The sum is stored as 0.30000000000000004. At fifteen digits the two values show as 0.3 and
  // 14.79, and neither text reads back as the number it came from.
  const Double min = 0.1 + 0.2, max = 14.790000000000001;
  beta->Min = min;
  beta->Max = max;
  e->ShowMe(beta);
  EXPECT_EQ(e->min()->Text(), "0.3");
  EXPECT_EQ(e->max()->Text(), "14.79");
  e->PushButton1()->Push();
  EXPECT_EQ(beta->Min, min) << "not the 0.3 that its text reads as";
  EXPECT_EQ(beta->Max, max);

  e = ItemSet();
  e->ShowMe(beta);
  // 0.30 is the same number as the 0.3 shown but a different text, and the text decides whether a
  // field counts as edited.
  e->min()->Text("0.30");
  e->PushButton1()->Push();
  EXPECT_EQ(beta->Min, 0.3) << "an edited field is read";
  // The two fields are judged apart: editing the minimum does not cause the maximum to be read
  // from its rounded text.
  EXPECT_EQ(beta->Max, max);
}

TEST_F(ItemSetTest, CancelDropsTheEditAndRefillsTheGrid) {
  auto e = EditBeta();
  const Color before = beta->Col;
  Responder::AnswerColor(RGB(9, 9, 9));
  e->C_MouseDown(*e->C(), 5, 5);
  e->min()->Text("100");
  w->Grid()->Rows(0);
  e->PushButton2()->Push();
  EXPECT_TRUE(e->IsClosed());
  EXPECT_EQ(beta->Col, before);
  EXPECT_EQ(beta->Min, -2.5);
  EXPECT_EQ(w->Grid()->Rows(), 3);
}

TEST_F(ItemSetTest, AnEditorWithoutAnItemWritesNothing) {
  Fill({"Alpha"});
  auto e = ItemSet();
  e->C_MouseDown(*e->C(), 5, 5);  // no picker without an item
  EXPECT_TRUE(Responder::Shown().empty());
  const Color alpha = w->G(1)->Items(2)->Col;
  w->Grid()->Rows(0);
  // Without an item Save still closes the editor and refills the grid, whose single row is Alpha;
  // it only skips the writing.
  e->PushButton1()->Push();
  EXPECT_TRUE(e->IsClosed());
  EXPECT_EQ(w->G(1)->Items(2)->Col, alpha);
  EXPECT_EQ(w->Grid()->Rows(), 1);
}

TEST_F(ItemSetTest, TheEditorsWindowAndItsThirteenControls) {
  auto e = ItemSet();
  EXPECT_EQ(e->Title(), "Edit:");
  EXPECT_EQ(e->Width(), 300);
  EXPECT_EQ(e->Height(), 332);
  EXPECT_FALSE(e->Resizeable());
  EXPECT_EQ(e->Frame(), Window::Document);
  EXPECT_EQ(e->Placement(), Window::DefaultPlacement);
  EXPECT_TRUE(e->CloseButton());
  EXPECT_TRUE(e->MinimizeButton());
  EXPECT_FALSE(e->MaximizeButton());
  EXPECT_FALSE(e->IsModal());
  EXPECT_TRUE(e->MenuBar() == nil);

  // Positions are relative to the window even inside a group: ListBox1 has top 172 while its group
  // starts at 155 and is 135 high. Tab indexes start again at 0 in each container.
  struct Designed {
    const char* name;
    const char* container;
    Int32 left, top, width, height;
    const char* text;
    bool enabled;
    Int32 tabIndex;
  };
  const Designed table[] = {
      {"GroupBox1", "", 20, 7, 260, 125, "Settings", true, 0},
      {"C", "GroupBox1", 228, 28, 30, 30, "", true, 0},
      {"min", "GroupBox1", 193, 70, 65, 22, "", true, 1},
      {"max", "GroupBox1", 193, 98, 65, 22, "", true, 2},
      {"StaticText1", "GroupBox1", 32, 38, 100, 20, "Color:", true, 3},
      {"StaticText2", "GroupBox1", 32, 72, 100, 20, "Minimum Value:", true, 4},
      {"StaticText3", "GroupBox1", 32, 100, 100, 20, "Maximum Value:", true, 5},
      {"GroupBox2", "", 20, 155, 260, 135, "Filters", true, 1},
      {"ListBox1", "GroupBox2", 27, 172, 246, 87, "", false, 0},
      {"BevelButton1", "GroupBox2", 222, 264, 25, 20, "+", false, 1},
      {"BevelButton2", "GroupBox2", 248, 264, 25, 20, "-", false, 2},
      {"PushButton1", "", 200, 302, 80, 20, "Save", true, 2},
      {"PushButton2", "", 110, 302, 80, 20, "Cancel", true, 3},
  };
  // The rows below are matched to the controls by index, so a wrong count has to stop the test
  // before the loop.
  ASSERT_EQ(e->ControlCount(), 13);
  for (Int32 i = 0; i < 13; ++i) {
    const Designed& d = table[i];
    SCOPED_TRACE(d.name);
    const auto c = As<RectControl>(e->ControlAt(i));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Name(), d.name) << "creation order";
    EXPECT_EQ(c->Parent() ? c->Parent()->Name() : String(), d.container);
    EXPECT_EQ(c->Left(), d.left);
    EXPECT_EQ(c->Top(), d.top);
    EXPECT_EQ(c->Width(), d.width);
    EXPECT_EQ(c->Height(), d.height);
    EXPECT_EQ(c->Enabled(), d.enabled);
    EXPECT_EQ(c->TabIndex(), d.tabIndex);
    EXPECT_TRUE(c->Visible());
    EXPECT_FALSE(c->LockRight() || c->LockBottom()) << "anchored to no edge";
    String text;
    // Each kind of control keeps its text under its own accessor. The canvas and the list box have
    // no branch here, so their text stays empty.
    if (auto g = As<GroupBox>(c)) text = g->Caption();
    else if (auto l = As<Label>(c)) text = l->Text();
    else if (auto f = As<TextField>(c)) text = f->Text();
    else if (auto b = As<BevelButton>(c)) text = b->Caption();
    else if (auto p = As<PushButton>(c)) text = p->Caption();
    EXPECT_EQ(text, d.text);
    if (!As<Canvas>(c)) {
      EXPECT_EQ(c->TextSize(), 10);
      EXPECT_EQ(c->TextFont(), "Geneva");
    }
  }
  EXPECT_FALSE(e->C()->AcceptFocus());
  EXPECT_TRUE(e->PushButton1()->Default());
  EXPECT_FALSE(e->PushButton2()->Cancel());
  EXPECT_EQ(e->ListBox1()->ColumnCount(), 3);
  EXPECT_EQ(e->ListBox1()->Heading(0), "Name");
  EXPECT_EQ(e->ListBox1()->Heading(2), "Value");
  EXPECT_EQ(e->ListBox1()->ListCount(), 0);
}

TEST_F(ItemSetTest, SaveRedrawsTheGraphsInTheNewColour) {
  // A log whose Beta the first panel draws.
  auto log = New<File>();
  log->Items = PanelItems({"Alpha", "Beta", "Gamma"});
  for (Int32 k = 0; k <= 100; ++k) {
    // Times run from 0 to 1000 in steps of 10. The other items repeat values from 0 to 16, which
    // lie inside Beta's range of -2.5 to 40.
    log->Items(1)->Vals.Append(10.0 * k);
    for (Int32 i = 2; i <= 4; ++i) log->Items(i)->Vals.Append(static_cast<Double>((k * i) % 17));
  }
  log->MaxBottom = 1000;
  // Apply cuts the window samples out of Vals, so it comes after the last Append.
  log->Apply();
  Globe::Files.Append(log);
  const Color fresh = RGB(0, 250, 120);
  // Looks for one pixel of exactly this colour and stops at the first.
  auto painted = [&](Graph& g) {
    const Ref<Picture> surface = Testing::CanvasSurface(g);
    for (int y = 0; y < surface->Height(); ++y)
      for (int x = 0; x < surface->Width(); ++x)
        if (surface->RGBSurface().Pixel(x, y) == fresh) return true;
    return false;
  };
  auto e = EditBeta();
  // Draws Beta in its old colour first; the assertion then makes sure that nothing else in the
  // panel already uses the new one.
  w->Redraw();
  ASSERT_FALSE(painted(*w->G(1)));

  Responder::AnswerColor(fresh);
  e->C_MouseDown(*e->C(), 5, 5);
  EXPECT_FALSE(painted(*w->G(1))) << "the pick alone draws nothing";
  // No Redraw is called after this, so the new colour can appear only if Save redraws the graphs
  // itself.
  e->PushButton1()->Push();
  EXPECT_TRUE(painted(*w->G(1)));
}
