// The item editor: filling, the swatch, the colour picker, Save with the
// colour given to the shown page and Cancel.
#include "tests/itemgrid/ItemGridFixture.h"

#include "platform/desktop/Responder.h"
#include "window/ItemSet.h"

using namespace itemgrid;

namespace {

Color SwatchPixel(Canvas& c, Int32 x, Int32 y) {
  return qtaccess::FromQColor(qtaccess::CanvasSurface(c).pixelColor(x, y));
}

class ItemSetTest : public ItemGridTest {
protected:
  // The editor on G(1)'s Beta, as a double click on grid row 2 opens it.
  Ref<class ItemSet> EditBeta() {
    Fill({"Alpha", "Beta", "Gamma"});
    beta = w->G(1)->Items(3);
    beta->Min = -2.5;
    beta->Max = 40;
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
  for (Int32 i = 0; i < 30; ++i) {
    for (Int32 edge : {0, 1}) {
      EXPECT_EQ(SwatchPixel(c, i, edge), RGB(0, 0, 0)) << i;
      EXPECT_EQ(SwatchPixel(c, edge, i), RGB(0, 0, 0)) << i;
    }
  }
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
  Responder::AnswerColor(RGB(250, 5, 5));
  QTest::mouseClick(qtaccess::Widget(*e->C()), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(Responder::Shown().size(), 1u);
  EXPECT_EQ(Responder::Shown()[0].Kind, "SelectColor");
  EXPECT_EQ(Responder::Shown()[0].Message, "Choose a line color:");
  EXPECT_EQ(e->Col, RGB(250, 5, 5));
  EXPECT_EQ(SwatchPixel(*e->C(), 15, 15), RGB(250, 5, 5));
  EXPECT_EQ(beta->Col, before) << "only Save writes the item";
  Responder::CancelColor();
  QTest::mouseClick(qtaccess::Widget(*e->C()), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(e->Col, RGB(250, 5, 5));
  EXPECT_EQ(SwatchPixel(*e->C(), 15, 15), RGB(250, 5, 5));
}

TEST_F(ItemSetTest, SaveWritesTheRangeAndGivesTheColourToTheShownPage) {
  // G(2) on page 0 and G(3) on page 1 hold copies of Beta.
  w->G(1)->Items = PanelItems({"Alpha", "Beta", "Gamma"});
  w->AddGraph();
  w->Tab()->Append("Other");
  w->Tab()->Value(1);
  w->AddGraph();
  w->Tab()->Value(0);
  ASSERT_EQ(w->GCount, 3);
  auto log = New<File>();
  log->Items = PanelItems({"Beta"});
  Globe::Files.Append(log);
  const Color logColour = log->Items(2)->Col, otherPage = w->G(3)->Items(3)->Col;
  w->G(2)->Items(3)->Min = 1;
  w->G(2)->Items(3)->Max = 2;

  auto e = EditBeta();
  Responder::AnswerColor(RGB(1, 2, 3));
  e->C_MouseDown(*e->C(), 5, 5);
  e->min()->Text("9");
  e->max()->Text("3");  // a minimum above the maximum is kept
  w->Grid()->Rows(0);
  e->PushButton1()->Push();

  EXPECT_TRUE(e->IsClosed());
  EXPECT_EQ(beta->Col, RGB(1, 2, 3));
  EXPECT_EQ(beta->Min, 9);
  EXPECT_EQ(beta->Max, 3);
  EXPECT_TRUE(beta->Active);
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
  const Case cases[] = {{"", "", 0, 0}, {"abc", "12.5", 0, 12.5}, {" -4e2x", "&h10", -400, 16}, {"40", "40", 40, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min + " / " + c.max);
    auto e = EditBeta();
    e->min()->Text(c.min);
    e->max()->Text(c.max);
    e->PushButton1()->Push();
    EXPECT_EQ(beta->Min, c.gotMin);
    EXPECT_EQ(beta->Max, c.gotMax);
  }
  EXPECT_TRUE(Responder::Shown().empty());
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
  e->PushButton1()->Push();
  EXPECT_TRUE(e->IsClosed());
  EXPECT_EQ(w->G(1)->Items(2)->Col, alpha);
  EXPECT_EQ(w->Grid()->Rows(), 1);
}
