// The toolbar under the pointer: hover, help tags, press, release and click,
// press tracking, the overflow, drop-down and style menus, drag reordering,
// and a relayout in the middle of any of them. A recording style logs what
// the bar paints, in one log with the events the bar raises.
#include "tests/toolbar/ToolbarSupport.h"

#include "platform/desktop/Testing.h"

using namespace tbtest;

namespace {

using Log = std::vector<String>;

class BarWin : public Window {
public:
  Ref<RecordingStyle> style = New<RecordingStyle>();
  Boolean noCustomize = true;
  Boolean preference = false;
  Boolean vertical = false;
  Int32 barLeft = 0, barTop = 0;
  Int32 actions = 0;

  Ref<ToolBar> KT() const { return ControlNamed<ToolBar>("KT"); }

  void KT_Action(ToolBar&, const String& name, const String& caption) {
    style->calls.push_back("Action " + name + " " + caption);
    ++actions;
  }
  void KT_HelpTagText(ToolBar& bar, const String& text) {
    style->calls.push_back("HelpTag " + text);
    bar.HelpTag(text);
  }
  void KT_MouseOver(ToolBar&, const String& name) { style->calls.push_back("MouseOver " + name); }

  // Spacer 0-8, Open 8-40, Close 40-72, spacer 72-80, Play 80-112,
  // Dis 112-144 (disabled), spacer 144-152, Next 152-184 (with a menu).
  void Build() {
    auto bar = KT();
    if (vertical) bar->Setup("Main", barLeft, barTop, 80, 400, true, style, 3, preference, 16);
    else bar->Setup("Main", barLeft, barTop, 970, 24, false, style, 3, preference, 16);
    auto icon = Solid(16, 16, RGB(255, 0, 0)), mask = Solid(16, 16, RGB(0, 0, 0));
    auto add = [&](const String& name, const String& caption, Boolean enabled, Ref<MenuItem> menu) {
      bar->CreateButton(name, caption, caption, icon, mask, icon, mask, true, enabled, menu);
    };
    bar->CreateSpacer(true);
    add("Open", "Open File", true, nil);
    add("Close", "Close All", true, nil);
    bar->CreateSpacer(true);
    add("Play", "Play", true, nil);
    add("Dis", "Disabled", false, nil);
    bar->CreateSpacer(true);
    auto menu = New<MenuItem>();
    menu->Append(New<MenuItem>("One", "1"));
    menu->Append(New<MenuItem>("Two", "2"));
    add("Next", "Next", true, menu);
    bar->NoCustomize = noCustomize;
    bar->Update();
    bar->Event_Paint(bar->GetGraphics(), {});
    style->Take();
  }

protected:
  void Layout() override {
    Width(970);
    Height(100);
  }
  void CreateControls() override {
    auto bar = New<ToolBar>();
    bar->SetBounds(0, 0, 970, 24);
    bar->LockRight(true);
    bar->Action = Handler(this, &BarWin::KT_Action);
    bar->HelpTagText = Handler(this, &BarWin::KT_HelpTagText);
    bar->MouseOver = Handler(this, &BarWin::KT_MouseOver);
    AddControl("KT", bar);
  }
};

class Pointer : public ::testing::Test {
protected:
  void SetUp() override {
    win = WindowAccessor<BarWin>();
    configure(*win);
    win->Build();
    bar = win->KT();
    style = win->style;
  }
  virtual void configure(BarWin&) {}

  Log Move(Int32 x, Int32 y = 10) {
    bar->Event_MouseMove(x, y);
    return style->TakePainters();
  }
  Log Up(Int32 x, Int32 y = 10) {
    bar->Event_MouseUp(x, y);
    return style->TakePainters();
  }
  Log Paint() {
    bar->Event_Paint(bar->GetGraphics(), {});
    return style->TakePainters();
  }
  Ref<TBButton> Cell(const String& name) {
    for (const auto& c : bar->ButtonsUsed)
      if (c->Name == name) return c;
    return nil;
  }
  Int32 Actions() const { return win->actions; }

  Ref<BarWin> win;
  Ref<ToolBar> bar;
  Ref<RecordingStyle> style;
};

}  // namespace

// ---------------------------------------------------------------------------
// Hover and help tags

TEST_F(Pointer, HoverEntersMovesOnAndClears) {
  EXPECT_EQ(Move(20), (Log{"HelpTag Open File", "ButtonOver Open", "MouseOver Open"}));
  EXPECT_EQ(bar->HelpTag(), "Open File");
  EXPECT_EQ(Move(25, 5), Log{}) << "staying on the cell raises nothing";
  EXPECT_EQ(Move(40), Log{}) << "an edge lies in no cell: the hover stays";
  EXPECT_TRUE(ToolBarTestAccess::Hovered(*bar) == Cell("Open"));
  EXPECT_EQ(Move(50), (Log{"ButtonNormal Open", "HelpTag Close All", "ButtonOver Close", "MouseOver Close"}));
  EXPECT_EQ(bar->HelpTag(), "Close All");
  EXPECT_EQ(Move(76), (Log{"HelpTag ", "MouseOver ", "HelpTag ", "ButtonNormal Close"})) << "onto a spacer";
  EXPECT_EQ(bar->HelpTag(), "");
  EXPECT_EQ(Move(148), Log{}) << "a second spacer raises nothing more";
  EXPECT_FALSE(ToolBarTestAccess::Hovered(*bar));

  Move(90);
  EXPECT_EQ(Move(300), (Log{"HelpTag ", "MouseOver ", "HelpTag ", "ButtonNormal Play"})) << "beyond the cells";
  Move(90);
  bar->Event_MouseExit();
  EXPECT_EQ(style->TakePainters(), (Log{"HelpTag ", "MouseOver ", "HelpTag ", "ButtonNormal Play"}));
}

TEST_F(Pointer, BelowTheBarClearsTheHoverButTheHitTestIgnoresY) {
  Move(20);
  EXPECT_EQ(Move(20, 30), (Log{"HelpTag ", "MouseOver ", "HelpTag ", "ButtonNormal Open"}));
  // A press below the bar still hits the cell by x; its release there is no click.
  EXPECT_TRUE(bar->Event_MouseDown(20, 30));
  EXPECT_EQ(style->TakePainters(), (Log{"ButtonDown Open"}));
  Up(20, 30);
  Up(20, 24);
  EXPECT_EQ(Actions(), 0);
}

TEST_F(Pointer, ADisabledCellTakesTheHoverButRefusesThePress) {
  EXPECT_EQ(Move(120), (Log{"HelpTag Disabled", "ButtonDisabled Dis", "MouseOver Dis"}));
  EXPECT_FALSE(bar->Event_MouseDown(120, 10));
  EXPECT_FALSE(bar->Event_MouseDown(76, 10)) << "a spacer takes no plain press";
  EXPECT_FALSE(bar->Event_MouseDown(40, 10)) << "an edge lies in no cell";
  EXPECT_EQ(style->TakePainters(), Log{});
  EXPECT_FALSE(ToolBarTestAccess::MouseDown(*bar));
}

TEST_F(Pointer, AnInactiveBarIgnoresMovesAndPresses) {
  bar->LostFocus(true);
  Paint();
  EXPECT_EQ(Move(20), Log{});
  EXPECT_FALSE(bar->Event_MouseDown(20, 10));
  bar->LostFocus(false);
  EXPECT_EQ(Paint(), (Log{"DrawSpacer", "ButtonNormal Open", "ButtonNormal Close", "DrawSpacer", "ButtonNormal Play",
                          "ButtonDisabled Dis", "DrawSpacer", "ButtonNormal Next"}));
}

// ---------------------------------------------------------------------------
// Press, release and click

TEST_F(Pointer, PressAndReleaseOnOneButtonIsOneClick) {
  Move(20);
  EXPECT_TRUE(bar->Event_MouseDown(20, 10));
  EXPECT_EQ(style->TakePainters(), (Log{"ButtonDown Open"}));
  EXPECT_EQ(Up(20), (Log{"Action Open Open File", "HelpTag Open File", "ButtonOver Open", "MouseOver Open"}));
  EXPECT_FALSE(ToolBarTestAccess::Pressed(*bar));
}

TEST_F(Pointer, ReleasingElsewhereIsNoClickButComingBackIs) {
  EXPECT_TRUE(bar->Event_MouseDown(20, 10));
  Up(50);
  EXPECT_EQ(Actions(), 0);

  EXPECT_TRUE(bar->Event_MouseDown(20, 10));
  style->Take();
  bar->Event_MouseDrag(50, 10);  // onto another cell: the pressed cell rests
  EXPECT_EQ(style->TakePainters(), (Log{"ButtonNormal Open"}));
  bar->Event_MouseDrag(40, 10);  // into a gap: nothing
  EXPECT_EQ(style->TakePainters(), Log{});
  bar->Event_MouseDrag(22, 10);  // back: pressed again, once
  bar->Event_MouseDrag(23, 10);
  EXPECT_EQ(style->TakePainters(), (Log{"ButtonDown Open"}));
  Up(23);
  EXPECT_EQ(Actions(), 1);
}

TEST_F(Pointer, TheDragIndexIsCheckedAtEveryRelease) {
  for (Int32 index : {99, -1, 7}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(bar->Event_MouseDown(20, 10));
    ToolBarTestAccess::DragIndex(*bar) = index;
    EXPECT_NO_THROW(bar->Event_MouseUp(20, 10));
    EXPECT_FALSE(ToolBarTestAccess::Pressed(*bar));
    EXPECT_FALSE(ToolBarTestAccess::MouseDown(*bar));
  }
  EXPECT_EQ(Actions(), 3);
}

TEST_F(Pointer, ACancelledPressEndsAsAReleaseOutsideEveryCell) {
  Move(90);
  EXPECT_TRUE(bar->Event_MouseDown(90, 10));
  style->Take();
  bar->Event_MouseCancel();
  // No click; the pressed cell rests again and the hover is cleared.
  EXPECT_EQ(style->TakePainters(), (Log{"HelpTag ", "MouseOver ", "HelpTag ", "ButtonNormal Play"}));
  EXPECT_EQ(bar->HelpTag(), "");
  EXPECT_FALSE(ToolBarTestAccess::MouseDown(*bar));
  EXPECT_FALSE(ToolBarTestAccess::Pressed(*bar));
  EXPECT_FALSE(ToolBarTestAccess::Hovered(*bar));
  EXPECT_EQ(Move(20), (Log{"HelpTag Open File", "ButtonOver Open", "MouseOver Open"})) << "the hover works again";

  // The pressed cell is repainted also when another one holds the hover.
  EXPECT_TRUE(bar->Event_MouseDown(50, 10));
  style->Take();
  bar->Event_MouseCancel();
  EXPECT_EQ(style->TakePainters(),
            (Log{"ButtonNormal Close", "HelpTag ", "MouseOver ", "HelpTag ", "ButtonNormal Open"}));
  EXPECT_EQ(Actions(), 0);

  // Through the platform: the button went up elsewhere (in a dialog), and the
  // next move without it ends the press before it is handled as a move.
  ToolBar& w = *bar;
  Testing::MousePress(w, Testing::LeftButton, {}, {90, 10});
  ASSERT_TRUE(ToolBarTestAccess::MouseDown(*bar));
  style->Take();
  Testing::MouseMoveWithoutButtons(w, {20, 10});
  EXPECT_EQ(style->TakePainters(),
            (Log{"ButtonNormal Play", "HelpTag Open File", "ButtonOver Open", "MouseOver Open"}));
  EXPECT_EQ(bar->HelpTag(), "Open File");
  EXPECT_EQ(Actions(), 0);
}

TEST_F(Pointer, AHoveredOrPressedCellCutOffByAResizeIsNotPainted) {
  Move(90);  // Play, 80 to 112
  bar->Width(100);
  Paint();
  ASSERT_TRUE(Cell("Play")->IsHidden);
  ASSERT_TRUE(ToolBarTestAccess::HasMore(*bar));
  // Only the cell entered is painted: Play would land on the overflow arrow.
  EXPECT_EQ(Move(20), (Log{"HelpTag Open File", "ButtonOver Open", "MouseOver Open"}));

  bar->Width(970);
  Paint();
  Move(90);
  bar->Width(100);
  Paint();
  bar->Event_MouseExit();
  EXPECT_EQ(style->TakePainters(), (Log{"HelpTag ", "MouseOver ", "HelpTag "}));

  // Pressed, then cut off: neither leaving nor coming back draws it, nor a cancel.
  bar->Width(970);
  Paint();
  ASSERT_TRUE(bar->Event_MouseDown(90, 10));
  bar->Width(100);
  Paint();
  bar->Event_MouseDrag(20, 10);
  bar->Event_MouseDrag(90, 10);
  bar->Event_MouseCancel();
  for (const String& call : style->TakePainters()) EXPECT_EQ(call.find("Play"), String::npos) << call;
  EXPECT_EQ(Actions(), 0);
}

// ---------------------------------------------------------------------------
// The "Play" button through a relayout (the timer's SelectButton)

TEST_F(Pointer, SelectButtonAndButtonSelectedForPlay) {
  EXPECT_FALSE(bar->ButtonSelected("Play"));
  bar->SelectButton("Play", true);
  EXPECT_TRUE(bar->ButtonSelected("Play"));
  EXPECT_TRUE(Cell("Play")->Selected);
  EXPECT_EQ(Paint()[4], "ButtonSelected Play");
  bar->SelectButton("Play", false);
  EXPECT_FALSE(bar->ButtonSelected("Play"));
  EXPECT_EQ(Paint()[4], "ButtonNormal Play");
}

TEST_F(Pointer, AHoveredPlayButtonFollowsItsNewState) {
  Move(90);
  bar->SelectButton("Play", true);
  // The new cell is the hovered one, and the full repaint shows it hovered again.
  EXPECT_TRUE(ToolBarTestAccess::Hovered(*bar) == Cell("Play"));
  const Log painted = Paint();
  EXPECT_EQ(painted.back(), "ButtonOver Play");
  bar->SelectButton("Play", false);
  Paint();
  EXPECT_EQ(Move(95), Log{}) << "still the same cell";
  // Leaving repaints it as it now is, not as it was.
  EXPECT_EQ(Move(76), (Log{"HelpTag ", "MouseOver ", "HelpTag ", "ButtonNormal Play"}));
}

TEST_F(Pointer, APressSurvivesARelayout) {
  EXPECT_TRUE(bar->Event_MouseDown(90, 10));
  bar->SelectButton("Play", true);
  const Log painted = Paint();
  EXPECT_EQ(painted.back(), "ButtonDown Play") << "the pressed look comes back after the repaint";
  EXPECT_TRUE(ToolBarTestAccess::Pressed(*bar) == Cell("Play"));
  Up(90);
  EXPECT_EQ(Actions(), 1);
}

// ---------------------------------------------------------------------------
// Menus

TEST_F(Pointer, OverflowMenuListsTheCutOffButtonsAndRaisesTheirAction) {
  bar->Width(100);
  Paint();
  Paint();  // the second pass keeps the arrow's room
  const Int32 aw = style->GetMoreArrowWidth(bar->GetGraphics());
  // Play, Dis and Next are cut off.
  Responder::ChoosePopUp("Play");
  EXPECT_FALSE(bar->Event_MouseDown(100 - aw + 1, 10));
  ASSERT_FALSE(Responder::Shown().empty());
  const auto& shown = Responder::Shown().back();
  EXPECT_EQ(shown.Kind, "PopUp");
  EXPECT_EQ(shown.Items, (std::vector<String>{"Play", "Disabled", "Next", "Next > One", "Next > Two"}));
  EXPECT_EQ(style->TakePainters(), (Log{"Action Play Play", "HelpTag ", "MouseOver ", "HelpTag "}));

  Responder::DismissPopUp();
  EXPECT_FALSE(bar->Event_MouseDown(99, 10));
  Responder::ChoosePopUp("Two");
  EXPECT_FALSE(bar->Event_MouseDown(99, 10));
  EXPECT_EQ(style->TakePainters(), (Log{"Action 2 Two"}));
  // The arrow's left edge itself belongs to the cells.
  EXPECT_FALSE(bar->Event_MouseDown(100 - aw, 10));
  EXPECT_EQ(Responder::Shown().size(), 3u);
}

TEST_F(Pointer, DropDownMenuOpensUnderTheCellAndEndsThePress) {
  Responder::ChoosePopUp("Two");
  EXPECT_FALSE(bar->Event_MouseDown(160, 10));
  EXPECT_EQ(style->TakePainters(), (Log{"ButtonDown Next", "Action 2 Two", "HelpTag ", "MouseOver ", "HelpTag "}));
  EXPECT_FALSE(ToolBarTestAccess::MouseDown(*bar));
  Responder::DismissPopUp();
  EXPECT_FALSE(bar->Event_MouseDown(160, 10));
  EXPECT_EQ(Actions(), 1) << "closing the menu without a choice raises nothing";
}

TEST_F(Pointer, NoStyleMenuWithoutCustomizing) {
  Testing::MouseClick(*bar, Testing::RightButton, {}, {20, 10});
  EXPECT_TRUE(Responder::Shown().empty());
}

namespace {
class Customizable : public Pointer {
  void configure(BarWin& w) override { w.noCustomize = false; }
};
class Preferences : public Pointer {
  void configure(BarWin& w) override { w.preference = true; }
};
class Placed : public Pointer {
  void configure(BarWin& w) override {
    w.barLeft = 7;
    w.barTop = 5;
  }
};
class VerticalPlaced : public Pointer {
  void configure(BarWin& w) override {
    w.barLeft = 7;
    w.barTop = 5;
    w.vertical = true;
  }
};
class VerticalCustomizable : public Pointer {
  void configure(BarWin& w) override {
    w.noCustomize = false;
    w.vertical = true;
  }
};
}  // namespace

// Pop-up menus open 4 pixels below their point, in screen coordinates: the
// window's place plus the bar's plus the point on the bar.
TEST_F(Placed, TheOverflowAndDropDownMenusOpenAtTheirScreenPoints) {
  win->Left(100);
  win->Top(150);
  ASSERT_EQ(win->Left(), 100);
  ASSERT_EQ(win->Top(), 150);
  const Int32 ox = 100 + 7, oy = 150 + 5;
  // The drop-down: under the cell's left edge (Next at 152), from the bar's bottom.
  Responder::DismissPopUp();
  EXPECT_FALSE(bar->Event_MouseDown(160, 10));
  ASSERT_EQ(Responder::Shown().size(), 1u);
  EXPECT_FALSE(Responder::Shown()[0].AtPointer);
  EXPECT_EQ(Responder::Shown()[0].X, ox + 152);
  EXPECT_EQ(Responder::Shown()[0].Y, oy + 24 + 4);
  // The overflow menu: at the pressed point.
  bar->Width(100);
  Paint();
  Responder::DismissPopUp();
  EXPECT_FALSE(bar->Event_MouseDown(99, 9));
  ASSERT_EQ(Responder::Shown().size(), 2u);
  EXPECT_EQ(Responder::Shown()[1].X, ox + 99);
  EXPECT_EQ(Responder::Shown()[1].Y, oy + 9 + 4);
}

TEST_F(VerticalPlaced, TheDropDownOpensBesideTheBarLevelWithTheCell) {
  win->Left(100);
  win->Top(150);
  const Ref<TBButton> next = Cell("Next");
  ASSERT_TRUE(next);
  Responder::DismissPopUp();
  EXPECT_FALSE(bar->Event_MouseDown(40, next->y + next->Height / 2));
  ASSERT_EQ(Responder::Shown().size(), 1u);
  EXPECT_EQ(Responder::Shown()[0].X, 100 + 7 + 80);
  EXPECT_EQ(Responder::Shown()[0].Y, 150 + 5 + next->y + 4);
}

TEST_F(Customizable, StyleMenuSwitchesTheToolbarStyle) {
  Responder::ChoosePopUp("Labels Only");
  Testing::MouseClick(*bar, Testing::RightButton, {}, {20, 10});
  ASSERT_EQ(Responder::Shown().size(), 1u);
  EXPECT_EQ(Responder::Shown()[0].Items,
            (std::vector<String>{"Big Icons with Labels", "Small Icons with Labels", "Big Icons", "Small Icons",
                                 "Labels Only", "-", "Customize..."}));
  EXPECT_EQ(bar->GetToolbarStyle(), 4);
  EXPECT_EQ(bar->Height(), 21);
  Responder::ChoosePopUp("Customize...");
  Testing::MouseClick(*bar, Testing::RightButton, {}, {20, 10});
  EXPECT_EQ(bar->GetToolbarStyle(), 4);
  // It opens at the pointer, with the bar's style checked and only that one.
  ASSERT_EQ(Responder::Shown().size(), 2u);
  EXPECT_TRUE(Responder::Shown()[0].AtPointer);
  EXPECT_EQ(Responder::Shown()[0].Checked, std::vector<String>{"Small Icons"});
  EXPECT_EQ(Responder::Shown()[1].Checked, std::vector<String>{"Labels Only"});
}

TEST_F(Customizable, ADragStepCopiesTheStripAroundTheDraggedCell) {
  ToolBar& w = *bar;
  const Color marker = RGB(255, 0, 255);
  Graphics& screen = bar->GetGraphics();
  // The first columns and the last of the bar on the screen that one drag
  // step from x 20 to x wrote over.
  auto copied = [&](Int32 x) {
    Testing::MousePress(w, Testing::LeftButton, Testing::ControlModifier, {20, 10});
    EXPECT_TRUE(bar->IsDragging());
    Testing::RunPendingEvents();
    screen.ForeColor(marker);
    screen.FillRect(0, 0, bar->Width(), bar->Height());
    bar->Event_MouseDrag(x, 10);
    std::vector<Int32> columns;
    for (Int32 c = 0; c < 200; ++c)
      if (screen.Pixel(c, 12) != marker) columns.push_back(c);
    Testing::MouseRelease(w, Testing::LeftButton, {}, {x, 10});
    EXPECT_EQ(bar->ButtonsAvail(1)->Name, "Open") << "no exchange";
    return columns.empty() ? std::pair{-1, -1} : std::pair{columns.front(), columns.back()};
  };
  // Open (8 to 40) dragged 5 on: from its x less the last pointer x (13 - 20),
  // for its x and width plus that x (13 + 32 + 20).
  EXPECT_EQ(copied(25), (std::pair{0, 13 - 20 + 65 - 1}));
  // 3 back: from its x, for its x and width (5 + 32).
  EXPECT_EQ(copied(17), (std::pair{5, 5 + 37 - 1}));
  EXPECT_EQ(Actions(), 0);
}

TEST_F(Customizable, CommandDragReordersTheItems) {
  ToolBar& w = *bar;
  Testing::MousePress(w, Testing::LeftButton, Testing::ControlModifier, {20, 10});
  EXPECT_TRUE(bar->IsDragging());
  EXPECT_EQ(style->TakePainters()[0], "ButtonDrag Open");
  Testing::MouseMove(w, {51, 10});  // one pixel short of the neighbour's far edge
  EXPECT_EQ(bar->ButtonsAvail(1)->Name, "Open");
  Testing::MouseMove(w, {52, 10});  // exactly there: the two change places
  EXPECT_EQ(bar->ButtonsAvail(1)->Name, "Close");
  EXPECT_EQ(bar->ButtonsAvail(2)->Name, "Open");
  Testing::MouseRelease(w, Testing::LeftButton, {}, {52, 10});
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_EQ(Actions(), 0);
  for (Int32 i = 0; i <= bar->ButtonsAvail.Ubound(); ++i) EXPECT_EQ(bar->ButtonsAvail(i)->Index, i);
  EXPECT_EQ(bar->ButtonsAvail(2)->DefaultIndex, 1);
  EXPECT_EQ(Cell("Open")->x, 40);
  for (const auto& c : bar->ButtonsUsed) EXPECT_FALSE(c->IsDragging);
}

TEST_F(Customizable, CommandDragReordersBackAgain) {
  ToolBar& w = *bar;
  Testing::MousePress(w, Testing::LeftButton, Testing::ControlModifier, {20, 10});
  Testing::MouseMove(w, {52, 10});
  ASSERT_EQ(bar->ButtonsAvail(2)->Name, "Open");
  Testing::MouseMove(w, {21, 10});  // one pixel short of the neighbour's near edge
  EXPECT_EQ(bar->ButtonsAvail(2)->Name, "Open");
  Testing::MouseMove(w, {20, 10});  // exactly there: back in the old order
  EXPECT_EQ(bar->ButtonsAvail(1)->Name, "Open");
  EXPECT_EQ(bar->ButtonsAvail(2)->Name, "Close");
  Testing::MouseRelease(w, Testing::LeftButton, {}, {20, 10});
  EXPECT_EQ(Actions(), 0);
}

TEST_F(VerticalCustomizable, CommandDragReordersDownAndBackUp) {
  ToolBar& w = *bar;
  const Ref<TBButton> open = Cell("Open"), close = Cell("Close");
  ASSERT_TRUE(open && close);
  ASSERT_EQ(open->x, close->x);
  ASSERT_LT(open->y, close->y);
  const Int32 x = open->x + open->Width / 2, y = open->y + open->Height / 2;
  Testing::MousePress(w, Testing::LeftButton, Testing::ControlModifier, {x, y});
  ASSERT_TRUE(bar->IsDragging());
  // Down until the dragged cell's far edge reaches the neighbour's.
  const Int32 down = (close->y + close->Height) - (open->y + open->Height);
  Testing::MouseMove(w, {x, y + down - 1});
  EXPECT_EQ(bar->ButtonsAvail(1)->Name, "Open");
  Testing::MouseMove(w, {x, y + down});
  EXPECT_EQ(bar->ButtonsAvail(1)->Name, "Close");
  EXPECT_EQ(bar->ButtonsAvail(2)->Name, "Open");
  // Up until its near edge reaches the neighbour's.
  const Ref<TBButton> dragged = Cell("Open"), above = Cell("Close");
  const Int32 at = y + down, up = dragged->y - above->y;
  Testing::MouseMove(w, {x, at - up + 1});
  EXPECT_EQ(bar->ButtonsAvail(2)->Name, "Open");
  Testing::MouseMove(w, {x, at - up});
  EXPECT_EQ(bar->ButtonsAvail(1)->Name, "Open");
  EXPECT_EQ(bar->ButtonsAvail(2)->Name, "Close");
  Testing::MouseRelease(w, Testing::LeftButton, {}, {x, at - up});
  EXPECT_FALSE(bar->IsDragging());
  EXPECT_EQ(Actions(), 0);
}

TEST_F(Pointer, CommandDragMovesNothingWithoutCustomizing) {
  ToolBar& w = *bar;
  Testing::MousePress(w, Testing::LeftButton, Testing::ControlModifier, {20, 10});
  EXPECT_TRUE(bar->IsDragging());
  Testing::MouseMove(w, {90, 10});
  Testing::MouseRelease(w, Testing::LeftButton, {}, {90, 10});
  EXPECT_EQ(bar->ButtonsAvail(1)->Name, "Open");
  EXPECT_EQ(Actions(), 0);
}

TEST(ReplaceArrayItem, InvisibleItemsStayNextToTheNeighbour) {
  auto names = [](ToolBar& b) {
    std::vector<String> out;
    for (const auto& i : b.ButtonsAvail) out.push_back(i->Name.empty() ? "h" : i->Name);
    return out;
  };
  auto bar = MakeBar();
  auto p = Solid(16, 16, RGB(0, 0, 0));
  bar->CreateButton("A", "A", "", p, p, p, p, true, true, nil);
  bar->CreateSpacer(false);
  bar->CreateButton("B", "B", "", p, p, p, p, true, true, nil);
  bar->ReplaceArrayItem(2, 0);  // B's cell dragged over A's
  EXPECT_EQ(names(*bar), (std::vector<String>{"B", "A", "h"}));
  bar->ReplaceArrayItem(1, 2);
  EXPECT_EQ(names(*bar), (std::vector<String>{"B", "h", "A"}));
  EXPECT_EQ(bar->ButtonsAvail(2)->Index, 2);
  EXPECT_EQ(bar->ButtonsAvail(2)->DefaultIndex, 0);
}

TEST_F(Preferences, AClickMakesItsButtonTheOnlySelectedOne) {
  EXPECT_TRUE(bar->ButtonSelected("Open"));
  EXPECT_TRUE(bar->Event_MouseDown(90, 10));
  Up(90);
  EXPECT_FALSE(bar->ButtonSelected("Open"));
  EXPECT_TRUE(bar->ButtonSelected("Play"));
  EXPECT_EQ(Actions(), 1);
  // In preference mode a drop-down button is an ordinary button.
  EXPECT_TRUE(bar->Event_MouseDown(160, 10));
  Up(160);
  EXPECT_TRUE(bar->ButtonSelected("Next"));
  EXPECT_FALSE(bar->ButtonSelected("Play"));
}
