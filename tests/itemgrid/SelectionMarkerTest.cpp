// The selection marker that a user sees against GSel, while clicks and the
// Tab key move the focus between the graph panels and the grid.
#include "tests/itemgrid/ItemGridFixture.h"

using namespace itemgrid;

namespace {

class SelectionMarkerTest : public ItemGridTest {
protected:
  // The red square at the panel's lower left, as its surface shows it.
  static bool MarkerShown(Graph& g) {
    return Testing::CanvasSurface(g)->RGBSurface().Pixel(5, g.Height() - 5) == RGB(255, 0, 0);
  }
  // Every panel shows the marker exactly when it is GSel.
  void ExpectMarkerOnGSelOnly() {
    for (Int32 i = 1; i <= w->GCount; ++i) EXPECT_EQ(MarkerShown(*w->G(i)), w->GSel == w->G(i)) << "G(" << i << ")";
  }
  void Click(Int32 index) {
    Testing::MouseClick(*w->G(index), Testing::LeftButton, {}, {100, 50});
    Testing::RunPendingEvents();
  }
  void Press(Testing::Key key, Testing::Modifiers mods = {}) {
    Testing::KeyClickInFocus(key, mods);
    Testing::RunPendingEvents();
  }
};

}  // namespace

TEST_F(SelectionMarkerTest, TabNeverHandsTheSelectionToTheHiddenPanel) {
  EXPECT_TRUE(w->G(1)->TabStop());
  EXPECT_FALSE(w->G(0)->TabStop());

  Click(1);
  ASSERT_TRUE(w->GSel == w->G(1));
  EXPECT_TRUE(MarkerShown(*w->G(1)));

  Press(Testing::Key_Tab);
  EXPECT_FALSE(w->Focus() == w->G(0));
  EXPECT_TRUE(w->Focus() == Ref<RectControl>(w->Grid()));
  EXPECT_TRUE(w->GSel == w->G(1));
  ExpectMarkerOnGSelOnly();

  Click(1);
  EXPECT_TRUE(w->GSel == w->G(1));
  ExpectMarkerOnGSelOnly();
}

TEST_F(SelectionMarkerTest, TabAndClicksMoveTheMarkerWithTheSelection) {
  w->AddGraph();
  w->AddGraph();
  ASSERT_EQ(w->GCount, 3);
  struct Step {
    const char* what;
    std::function<void()> act;
    Int32 selected;
  };
  const Step steps[] = {
      {"click G(1)", [&] { Click(1); }, 1},
      {"Tab to G(2)", [&] { Press(Testing::Key_Tab); }, 2},
      {"Tab to G(3)", [&] { Press(Testing::Key_Tab); }, 3},
      {"Tab on to the grid", [&] { Press(Testing::Key_Tab); }, 3},
      {"Shift+Tab back to G(3)", [&] { Press(Testing::Key_Backtab, Testing::ShiftModifier); }, 3},
      {"Shift+Tab to G(2)", [&] { Press(Testing::Key_Backtab, Testing::ShiftModifier); }, 2},
      {"click G(1)", [&] { Click(1); }, 1},
      {"click G(3)", [&] { Click(3); }, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_TRUE(w->GSel == w->G(s.selected));
    ExpectMarkerOnGSelOnly();
  }
}
