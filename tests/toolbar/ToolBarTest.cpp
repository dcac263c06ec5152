// The toolbar control without the pointer: set-up and toolbar styles, items
// by name, item creation with its picture rules, layout, measurement,
// caption wrapping, painting and the overflow menu's entries.
#include "tests/toolbar/ToolbarSupport.h"

#include "platform/Numbers.h"

#include <algorithm>

using namespace tbtest;

namespace {

// Drives ToolBar directly, with no pointer input, and compares its state, its pictures and the
// calls made to its drawing style with worked-out values. Created items collect in ButtonsAvail; a
// layout turns the visible ones into the cells of ButtonsUsed; a paint then decides which cells
// fit and what goes to the overflow menu. Creating an item lays nothing out, so a test must call
// Update, or a by-name operation that finds its item, before it reads cells. Many expected numbers
// rest on a gap of 8, pictures of 16 and 12 more for a drop-down menu.
Ref<Picture> Square(Int32 side) { return Solid(side, side, RGB(255, 0, 0)); }

// An empty caption falls back to the name, so tests that look only at positions need not give one.
// The same two pictures serve as both the big and the small pair; at an icon size of 16 the cell
// is 16 + 2 * 8 = 32 wide.
void AddButton(ToolBar& bar, const String& name, const String& caption = "", Ref<MenuItem> menu = nil) {
  auto icon = Square(16), mask = Solid(16, 16, RGB(0, 0, 0));
  bar.CreateButton(name, caption.empty() ? name : caption, caption.empty() ? name : caption, icon, mask, icon, mask,
                   true, true, menu);
}

// The main window's bar: its 27 items in order, every picture 16 pixels.
void AddProgramItems(ToolBar& bar) {
  // An empty key gives a visible spacer, which gets a cell. The key "-" gives an invisible one,
  // which counts in ButtonsAvail but gets no cell; that is why 27 items later make only 24 cells.
  for (const ProgramItem& r : kProgramItems) {
    const String key = r.key;
    if (key.empty()) bar.CreateSpacer(true);
    else if (key == "-") bar.CreateSpacer(false);
    else AddButton(bar, key, r.text);
  }
}

// Counts layouts of a horizontal bar: each one sets the height and raises Resized.
struct Layouts {
  Int32 count = 0;
  // Takes the bar's Resized handler, replacing one set before. The handler holds a pointer to this
  // object, so the object must not be copied or moved and must outlive every later layout of the
  // bar.
  explicit Layouts(ToolBar& bar) {
    bar.Resized = [this](ToolBar&, Int32, Int32, Int32, Int32) { ++count; };
  }
};

// Reads one level only; for a submenu, pass the entry that holds it. The menu must not be nil, and
// a bar painted without cells has no overflow menu to pass.
std::vector<String> MenuTexts(const Ref<MenuItem>& m) {
  std::vector<String> out;
  for (Int32 i = 0; i < m->Count(); ++i) out.push_back(m->Item(i)->Text());
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Set-up and toolbar styles

TEST(ToolBarSetup, StylesOutsideOneToFourBecomeZero) {
  struct Case {
    Int32 given, style, defaultStyle, reported;
  };
  // Setup replaces a style outside 1 to 4 with 0 in both Style and DefaultStyle: 7 and -1 each end
  // as 0, while 4, 3 and 1 come through unchanged. SetToolbarStyle differs, as it stores -1 as
  // given.
  for (const Case& c : std::vector<Case>{{7, 0, 0, 0}, {-1, 0, 0, 0}, {4, 4, 4, 4}, {3, 3, 3, 3}, {1, 1, 1, 1}}) {
    auto bar = MakeBar(c.given);
    EXPECT_EQ(ToolBarTestAccess::Style(*bar), c.style) << c.given;
    EXPECT_EQ(bar->DefaultStyle, c.defaultStyle) << c.given;
    EXPECT_EQ(bar->GetToolbarStyle(), c.reported) << c.given;
  }
}

TEST(ToolBarSetup, BeforeSetupAndOddFlagCombinations) {
  auto bar = New<ToolBar>();
  // The reported style is worked out from the icon and caption flags, not read from the stored
  // style. With both flags still off the answer is 4, the same as for a bar that shows labels
  // only.
  EXPECT_EQ(bar->GetToolbarStyle(), 4);
  EXPECT_FALSE(bar->UseIcon());
  EXPECT_FALSE(bar->UseCaption());
  EXPECT_FALSE(bar->Vertical());
  // No style to draw with yet: a paint draws nothing and raises nothing.
  EXPECT_NO_THROW(bar->Event_Paint(bar->GetGraphics(), {}));
  EXPECT_TRUE(ToolBarTestAccess::Buffer(*bar) == nil);
  auto labels = MakeBar(4);
  // Small icons together with style 4 match none of the styles that can be set, and are reported
  // as 5.
  labels->SmallIcon = true;
  EXPECT_EQ(labels->GetToolbarStyle(), 5);
}

TEST(ToolBarSetup, PlacesTheBarAndKeepsItsSettings) {
  auto bar = New<ToolBar>();
  bar->Name("KT");
  std::vector<std::vector<Int32>> resized;
  // Hooked up before Setup so that the events raised during Setup itself are recorded too.
  bar->Resized = [&](ToolBar&, Int32 l, Int32 t, Int32 w, Int32 h) { resized.push_back({l, t, w, h}); };
  bar->Setup("Main", 3, 4, 970, 300, false, New<TBStyleFudge>(), 3, true, 24);
  EXPECT_EQ(bar->Name(), "KT") << "its window finds it by this name";
  EXPECT_EQ(bar->Left(), 3);
  EXPECT_EQ(bar->Top(), 4);
  EXPECT_EQ(bar->Width(), 970);
  EXPECT_EQ(bar->Height(), 24);  // a horizontal bar takes its style's height
  EXPECT_TRUE(ToolBarTestAccess::Preference(*bar));
  EXPECT_EQ(ToolBarTestAccess::IconSize(*bar), 24);
  // Once from the layout of the style, once from Setup itself.
  EXPECT_EQ(resized, (std::vector<std::vector<Int32>>{{3, 4, 970, 24}, {3, 4, 970, 24}}));

  // A vertical bar keeps the height it was given: 300 survives the set-up, a change to style 4 and
  // a further layout, where a horizontal bar would have gone to 21.
  auto column = MakeBar(3, true, 0, 0, 40, 300);
  EXPECT_EQ(column->Height(), 300);
  column->SetToolbarStyle(4);
  column->Update();
  EXPECT_EQ(column->Height(), 300);
}

TEST(ToolBarSetup, ANilDrawingStyleIsRefusedBeforeAnythingChanges) {
  auto bar = New<ToolBar>();
  bar->Name("Before");
  // Each setting passed here differs from what the bar holds, so a name of "Before" and a left
  // edge of 0 afterwards prove that the nil check comes ahead of the assignments.
  EXPECT_THROW(bar->Setup("Main", 5, 5, 300, 24, false, nil, 3, false, 16), NilObjectException);
  EXPECT_EQ(bar->Name(), "Before");
  EXPECT_EQ(bar->Left(), 0);
  EXPECT_FALSE(bar->ButtonStyle);

  auto set = MakeBar();
  Ref<TBStyle> style = set->ButtonStyle;
  EXPECT_THROW(set->SetButtonStyle(nil), NilObjectException);
  EXPECT_TRUE(set->ButtonStyle == style);
}

TEST(ToolBarSetup, SetToolbarStyleLaysOutOnlyForStylesBelowFive) {
  auto bar = MakeBar(3);
  AddButton(*bar, "A");
  bar->Update();
  // Attached after the Update, so the count starts at 0 and covers only the style changes below.
  Layouts layouts(*bar);
  // Styles 5 and 6 leave the flags alone and cause no layout, so the bar goes on reporting 3.
  bar->SetToolbarStyle(5);
  bar->SetToolbarStyle(6);
  EXPECT_EQ(layouts.count, 0);
  EXPECT_EQ(bar->GetToolbarStyle(), 3);
  bar->SetToolbarStyle(-1);  // keeps the flags, lays out anyway
  EXPECT_EQ(layouts.count, 1);
  EXPECT_EQ(bar->GetToolbarStyle(), 3);
  EXPECT_EQ(ToolBarTestAccess::Style(*bar), -1);
  bar->SetToolbarStyle(4);
  EXPECT_EQ(bar->Height(), 21);
  // In style 4 a cell is its caption plus a gap of 8 on each side; the picture adds nothing.
  EXPECT_EQ(bar->ButtonsUsed(0)->Width, ToInt32(bar->GetGraphics().StringWidth("A") + 16));
}

// ---------------------------------------------------------------------------
// Items by name

TEST(ToolBarItems, ByNameOperationsActOnTheFirstMatch) {
  auto bar = MakeBar();
  Layouts layouts(*bar);
  bar->CreateSpacer(true);
  AddButton(*bar, "Play");
  AddButton(*bar, "Play", "Second");
  bar->Update();
  // Drops the layouts raised so far, so that the counts below belong to the by-name calls alone.
  layouts.count = 0;

  EXPECT_FALSE(bar->ButtonSelected("Play"));
  bar->SelectButton("Play", true);
  EXPECT_TRUE(bar->ButtonSelected("Play"));
  // Of two items with the same name only the first, at index 1, is changed; the item and the cell
  // made from it must agree.
  EXPECT_FALSE(bar->ButtonsAvail(2)->Selected);
  EXPECT_TRUE(bar->ButtonsUsed(1)->Selected);
  EXPECT_FALSE(bar->ButtonsUsed(2)->Selected);
  bar->SelectButton("Play", true);  // unchanged, laid out again all the same
  // Two calls to SelectButton make two layouts, although the second changed nothing. Callers can
  // rely on a layout whenever the name is found.
  EXPECT_EQ(layouts.count, 2);

  // An unknown name is ignored without a layout, and asking about it answers false for both
  // selected and enabled.
  bar->SelectButton("Nothing", true);
  bar->EnableButton("Nothing", false);
  EXPECT_EQ(layouts.count, 2);
  EXPECT_FALSE(bar->ButtonSelected("Nothing"));
  EXPECT_FALSE(bar->ButtonEnabled("Nothing"));

  // Spacers have an empty name.
  EXPECT_TRUE(bar->ButtonEnabled(""));
  // An empty name therefore finds the first spacer instead of nothing, and this call disables it.
  // EnableAll further down enables it again.
  bar->EnableButton("", false);
  EXPECT_FALSE(bar->ButtonsAvail(0)->Enabled);

  bar->EnableButton("Play", false);
  EXPECT_FALSE(bar->ButtonEnabled("Play"));
  EXPECT_FALSE(bar->ButtonsUsed(1)->Enabled);
  // The cell is rebuilt in the same place when its item is disabled: it starts after the 8 pixels
  // of the spacer and stays 16 + 2 * 8 = 32 wide.
  EXPECT_EQ(bar->ButtonsUsed(1)->x, 8);
  EXPECT_EQ(bar->ButtonsUsed(1)->Width, 32);
  bar->EnableAll(true);
  EXPECT_TRUE(bar->ButtonEnabled("Play"));
  EXPECT_TRUE(bar->ButtonsUsed(0)->Enabled);

  auto empty = MakeBar();
  Layouts emptyLayouts(*empty);
  empty->EnableAll(false);
  // EnableAll lays out once even when there are no items to change.
  EXPECT_EQ(emptyLayouts.count, 1);
}

TEST(ToolBarItems, SpacersAndHostedControls) {
  auto bar = MakeBar();
  bar->CreateSpacer(false);
  const TBList& s = *bar->ButtonsAvail(0);
  EXPECT_EQ(s.Name, "");
  EXPECT_EQ(s.Caption, "----");
  EXPECT_EQ(s.HelpTag, "");
  EXPECT_TRUE(s.IsSpace);
  EXPECT_TRUE(s.Enabled);
  EXPECT_FALSE(s.Selected);
  EXPECT_FALSE(s.Visible);
  EXPECT_FALSE(s.DefaultVisible);
  ASSERT_TRUE(s.Icon);
  EXPECT_EQ(s.Icon->Width(), 1);
  // One single picture of width 1 stands in all four places, so code that reads an item's pictures
  // need not treat spacers as a special case.
  EXPECT_TRUE(s.Icon == s.IconMask && s.Icon == s.Icon16 && s.Icon == s.IconMask16);

  auto first = New<PushButton>();
  first->Width(70);
  auto second = New<PushButton>();
  second->Width(90);
  bar->CreateControl("A", "A", "", true, first, true);
  bar->CreateControl("B", "B", "", true, second, true);
  // Both controls ask to stretch, but only the first gets it; a bar has at most one stretching
  // control.
  EXPECT_TRUE(bar->ButtonsAvail(1)->Stretch);
  EXPECT_FALSE(bar->ButtonsAvail(2)->Stretch);
  // The default width is taken from the control at the moment it is created as an item, so a test
  // must set the width before CreateControl. Later layouts use it as the least width.
  EXPECT_EQ(bar->ButtonsAvail(1)->DefaultWidth, 70);
  EXPECT_EQ(bar->ButtonsAvail(2)->DefaultWidth, 90);
  EXPECT_FALSE(first->Visible());
  EXPECT_FALSE(second->Visible());
  // Indexes start at 0 and count spacers: the spacer is 0 and the two controls are 1 and 2.
  EXPECT_EQ(bar->ButtonsAvail(2)->Index, 2);
  EXPECT_EQ(bar->ButtonsAvail(2)->DefaultIndex, 2);
  EXPECT_TRUE(bar->ButtonsUsed.Empty()) << "creating items lays nothing out";
  // A nil control is refused before an item is added, so the count stays at 3.
  EXPECT_THROW(bar->CreateControl("C", "C", "", true, nil, false), NilObjectException);
  EXPECT_EQ(bar->ButtonsAvail.Count(), 3);
}

TEST(ToolBarItems, IconsAreSplitAndScaled) {
  struct Case {
    const char* what;
    Int32 iconSize;
    Int32 bigW, bigH, smallW, smallH;  // given
    Int32 wantBigW, wantBigH, wantSmallW, wantSmallH;
    Boolean smallKept;  // the caller's small pictures themselves
  };
  // A picture that is not square is taken as a strip and its left half is the icon. The tall one
  // shows it: half of 32 by 64 is 16 by 64, and scaled to a height of 16 that is 4 by 16. A square
  // is not split, so 32 by 32 becomes 16 by 16.
  const std::vector<Case> cases = {
      {"a strip as icon and mask of both pairs", 24, 64, 32, 64, 32, 24, 24, 16, 16, false},
      {"square 32 pairs", 16, 32, 32, 32, 32, 16, 16, 16, 16, false},
      {"a small pair of another width", 16, 32, 32, 24, 24, 16, 16, 24, 24, true},
      {"16 and 16", 16, 16, 16, 16, 16, 16, 16, 16, 16, false},
      {"a tall strip", 16, 32, 64, 32, 64, 4, 16, 4, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bar = New<ToolBar>();
    bar->Setup("Main", 0, 0, 300, 24, false, New<TBStyleFudge>(), 3, false, c.iconSize);
    auto big = Solid(c.bigW, c.bigH, RGB(255, 0, 0));
    auto small = Solid(c.smallW, c.smallH, RGB(0, 0, 255));
    bar->CreateButton("B", "B", "B", big, big, small, small, true, true, nil);
    const TBList& item = *bar->ButtonsAvail(0);
    EXPECT_EQ(item.Icon->Width(), c.wantBigW);
    EXPECT_EQ(item.Icon->Height(), c.wantBigH);
    EXPECT_EQ(item.IconMask->Width(), c.wantBigW);
    EXPECT_EQ(item.Icon16->Width(), c.wantSmallW);
    EXPECT_EQ(item.Icon16->Height(), c.wantSmallH);
    // Compares the references, not the pixels. The small picture is kept only when its width
    // differs from the big one's, as with 24 against 32. With equal widths, even 16 and 16, the
    // item holds another picture.
    EXPECT_EQ(item.Icon16 == small, c.smallKept);
    // The big picture is always replaced by a new one, even where it already had the wanted size.
    EXPECT_FALSE(item.Icon == big);
  }
  // The left half of a strip is the icon, the right half the mask.
  auto bar = New<ToolBar>();
  bar->Setup("Main", 0, 0, 300, 24, false, New<TBStyleFudge>(), 3, false, 16);
  // The strip is red on the left and black on the right, so the middle pixel of each half tells
  // which half ended up as icon and which as mask.
  auto strip = Solid(32, 16, RGB(255, 0, 0));
  strip->GetGraphics().ForeColor(RGB(0, 0, 0));
  strip->GetGraphics().FillRect(16, 0, 16, 16);
  bar->CreateButton("B", "B", "B", strip, strip, strip, strip, true, true, nil);
  EXPECT_EQ(bar->ButtonsAvail(0)->Icon->GetGraphics().Pixel(8, 8), RGB(255, 0, 0));
  EXPECT_EQ(bar->ButtonsAvail(0)->IconMask->GetGraphics().Pixel(8, 8), RGB(0, 0, 0));
}

TEST(ToolBarItems, ANilPictureIsRefusedBeforeAnythingChanges) {
  auto bar = New<ToolBar>();
  // Preference mode is on here, so a button that got through would have been selected; IsSelected
  // staying false shows that the refusal also comes before the selection.
  bar->Setup("Main", 0, 0, 300, 24, false, New<TBStyleFudge>(), 3, true, 16);
  auto p = Square(16);
  // Moves the nil through all four picture positions in turn, as each one must be checked.
  for (int missing = 0; missing < 4; ++missing) {
    Ref<Picture> pics[4] = {p, p, p, p};
    pics[missing] = nil;
    EXPECT_THROW(bar->CreateButton("B", "B", "B", pics[0], pics[1], pics[2], pics[3], true, true, nil),
                 NilObjectException)
        << missing;
  }
  EXPECT_TRUE(bar->ButtonsAvail.Empty());
  EXPECT_FALSE(bar->IsSelected);
}

TEST(ToolBarItems, PreferenceModeSelectsTheFirstVisibleButton) {
  auto bar = New<ToolBar>();
  bar->Setup("Prefs", 0, 0, 300, 24, false, New<TBStyleFudge>(), 3, true, 16);
  auto p = Square(16);
  // The first item is invisible and must be passed over, so the selection falls on "One". "Two" is
  // left alone because IsSelected is set by then.
  bar->CreateButton("Hidden", "H", "", p, p, p, p, false, true, nil);
  AddButton(*bar, "One");
  AddButton(*bar, "Two");
  EXPECT_FALSE(bar->ButtonsAvail(0)->Selected);
  EXPECT_TRUE(bar->ButtonsAvail(1)->Selected);
  EXPECT_FALSE(bar->ButtonsAvail(2)->Selected);
  EXPECT_TRUE(bar->IsSelected);

  auto plain = MakeBar();
  AddButton(*plain, "One");
  EXPECT_FALSE(plain->ButtonsAvail(0)->Selected);
  EXPECT_FALSE(plain->IsSelected);
}

// ---------------------------------------------------------------------------
// Layout

TEST(ToolBarLayout, CellsTouchAndHiddenItemsTakeNoRoom) {
  auto bar = MakeBar(3, false, 0, 0, 400);
  bar->CreateSpacer(true);
  AddButton(*bar, "One");
  AddButton(*bar, "Two", "", New<MenuItem>());
  bar->CreateSpacer(false);
  bar->CreateSpacer(true);
  AddButton(*bar, "Three");
  bar->Update();
  struct Cell {
    Int32 x, y, w, h, indexAvail;
    Boolean space;
  };
  // Each x is the sum of the widths before it: 8, then 8 + 32 = 40, then 40 + 44 = 84, where 44 is
  // 32 plus 12 for the menu, then 84 + 8 = 92. The invisible spacer is item 3, so indexAvail jumps
  // from 2 to 4 while the cell's own Index runs on without a gap.
  const std::vector<Cell> want = {{0, 0, 8, 24, 0, true},
                                  {8, 0, 32, 24, 1, false},
                                  {40, 0, 44, 24, 2, false},
                                  {84, 0, 8, 24, 4, true},
                                  {92, 0, 32, 24, 5, false}};
  ASSERT_EQ(bar->ButtonsUsed.Count(), 5);
  for (size_t i = 0; i < want.size(); ++i) {
    const TBButton& c = *bar->ButtonsUsed(i);
    EXPECT_EQ(c.x, want[i].x) << i;
    EXPECT_EQ(c.y, want[i].y) << i;
    EXPECT_EQ(c.Width, want[i].w) << i;
    EXPECT_EQ(c.Height, want[i].h) << i;
    EXPECT_EQ(c.IndexAvail, want[i].indexAvail) << i;
    EXPECT_EQ(c.IsSpace, want[i].space) << i;
    EXPECT_EQ(c.Index, static_cast<Int32>(i));
    EXPECT_TRUE(c.Toggle);
  }
  // The cell of a spacer is named "Space", although its item has an empty name. Look spacers up by
  // the empty name, as the by-name calls go through the items.
  EXPECT_EQ(bar->ButtonsUsed(0)->Name, "Space");

  auto column = MakeBar(3, true, 0, 0, 60, 400);
  column->CreateSpacer(true);
  AddButton(*column, "One");
  AddButton(*column, "Two", "", New<MenuItem>());
  column->Update();
  std::vector<std::vector<Int32>> cells;
  for (const auto& c : column->ButtonsUsed) cells.push_back({c->x, c->y, c->Width, c->Height});
  // In a column the cells take the bar's full width of 60 and stack by height: 8 for the spacer,
  // then 24 each. The menu adds nothing to the height.
  EXPECT_EQ(cells, (std::vector<std::vector<Int32>>{{0, 0, 60, 8}, {0, 8, 60, 24}, {0, 32, 60, 24}}));
}

TEST(ToolBarLayout, TheProgramsBar) {
  auto bar = MakeBar(3, false, 0, 0, 970, 24);
  AddProgramItems(*bar);
  bar->NoCustomize = true;
  bar->Update();
  ASSERT_EQ(bar->ButtonsAvail.Count(), 27);
  ASSERT_EQ(bar->ButtonsUsed.Count(), 24);
  Int32 buttons = 0, spacers = 0;
  for (const auto& c : bar->ButtonsUsed) (c->IsSpace ? spacers : buttons) += 1;
  EXPECT_EQ(buttons, 18);
  EXPECT_EQ(spacers, 6);
  const TBButton& last = *bar->ButtonsUsed(23);
  EXPECT_EQ(last.Name, "Help");
  // 18 buttons of 32 and 6 spacers of 8 make 576 + 48 = 624.
  EXPECT_EQ(last.x + last.Width, 624);
  EXPECT_EQ(bar->Height(), 24);
  bar->Event_Paint(bar->GetGraphics(), {});
  EXPECT_EQ(ToolBarTestAccess::LastButtonEnd(*bar), 624);
  // This is the index of the last painted cell, not a count: with 24 cells all painted it is 23.
  EXPECT_EQ(ToolBarTestAccess::TotalVisible(*bar), 23);
  EXPECT_FALSE(ToolBarTestAccess::HasMore(*bar));
}

TEST(ToolBarLayout, StretchingControlTakesTheSpareWidth) {
  struct Case {
    Int32 barWidth, lastEnd, controlWidth, stretchWidth, wantWidth, wantStretch;
  };
  // The control's default width is 100; its cell ends the row.
  const std::vector<Case> cases = {{600, 500, 120, 0, 220, 100},
                                   {600, 500, 220, 100, 220, 100},
                                   {400, 500, 150, 0, 100, -100},
                                   {400, 500, 100, 0, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bar " + std::to_string(c.barWidth) + ", control " + std::to_string(c.controlWidth));
    auto bar = MakeBar(3, false, 0, 0, c.barWidth, 24);
    auto field = New<TextField>();
    field->Width(100);
    bar->CreateControl("Find", "Find", "", true, field, true);
    field->Width(c.controlWidth);
    // Sets the row's end by hand in place of a paint, because a layout takes its spare width from
    // the end that the last paint left.
    ToolBarTestAccess::LastButtonEnd(*bar) = c.lastEnd;
    // StretchWidth as the previous stretch left it.
    if (c.stretchWidth != 0) {
      // Brings about the earlier stretch by a real layout. For the second row the end is 600 - 100
      // = 500 and the control 220 - 100 = 120, so Update leaves a width of 220 and a stretch of
      // 100.
      ToolBarTestAccess::LastButtonEnd(*bar) = c.barWidth - c.stretchWidth;
      field->Width(c.controlWidth - c.stretchWidth);
      bar->Update();
      ToolBarTestAccess::LastButtonEnd(*bar) = c.lastEnd;
      EXPECT_EQ(ToolBarTestAccess::StretchWidth(*bar), c.stretchWidth);
    }
    bar->Update();
    EXPECT_EQ(field->Width(), c.wantWidth);
    EXPECT_EQ(ToolBarTestAccess::StretchWidth(*bar), c.wantStretch);
  }
}

TEST(ToolBarLayout, NoStretchingInLabelsOnlyForAHiddenItemOrInAColumn) {
  auto bar = MakeBar(4, false, 0, 0, 600, 24);
  auto field = New<TextField>();
  field->Width(100);
  bar->CreateControl("Find", "Find", "", true, field, true);
  bar->Update();
  EXPECT_FALSE(ToolBarTestAccess::StretchBtn(*bar));
  EXPECT_EQ(field->Width(), 100);

  auto hidden = MakeBar(3, false, 0, 0, 600, 24);
  auto other = New<TextField>();
  other->Width(100);
  hidden->CreateControl("Find", "Find", "", false, other, true);
  // Shown on purpose, so that the check below proves the layout hides the control of an invisible
  // item.
  other->Visible(true);
  hidden->Update();
  EXPECT_FALSE(ToolBarTestAccess::StretchBtn(*hidden));
  EXPECT_TRUE(hidden->ButtonsUsed.Empty());
  EXPECT_FALSE(other->Visible());

  // A column does not stretch its control into the spare room: the control
  // has its cell's inside, the bar's width less two gaps.
  auto column = MakeBar(3, true, 0, 0, 60, 400);
  auto third = New<TextField>();
  third->Width(40);
  column->CreateControl("Find", "Find", "", true, third, true);
  column->Update();
  column->Event_Paint(column->GetGraphics(), {});
  EXPECT_EQ(third->Width(), 60 - 16);
}

// ---------------------------------------------------------------------------
// Measurement

TEST(ToolBarMeasure, BarHeightsByStyle) {
  // Measures the line height on a separate picture in the font and size the bar is expected to
  // use; the height depends on the platform's font and cannot be a fixed number.
  auto probe = NewPicture(32, 32, 32);
  probe->GetGraphics().TextFont("System");
  probe->GetGraphics().TextSize(11);
  const Double line = probe->GetGraphics().StringHeight("W", 1024);
  struct Case {
    Int32 style;
    Int32 iconSide;  // 0: no items
    Int32 want;
  };
  // Styles 2 and 0 grow by the picture's height, and only when there is an item: 13 + 32 = 45 for
  // style 2. For style 0 the line height less 1 and 12 more are there in both cases.
  const std::vector<Case> cases = {{4, 32, 21},
                                   {3, 32, 24},
                                   {1, 32, 24},
                                   {2, 32, 45},
                                   {2, 0, 13},
                                   {0, 32, ToInt32(32 + 12 + line - 1)},
                                   {0, 0, ToInt32(12 + line - 1)}};
  for (const Case& c : cases) {
    auto bar = New<ToolBar>();
    bar->Setup("Main", 0, 0, 600, 10, false, New<TBStyleFudge>(), c.style, false, 32);
    if (c.iconSide) {
      auto big = Square(c.iconSide);
      bar->CreateButton("B", "B", "B", big, big, Square(16), Square(16), false, true, nil);  // hidden, still counts
    }
    bar->Update();
    EXPECT_EQ(bar->Height(), c.want) << "style " << c.style << " icon " << c.iconSide;
  }
}

TEST(ToolBarMeasure, CellWidthsByStyle) {
  for (Int32 style = 0; style <= 4; ++style) {
    for (Boolean menu : {false, true}) {
      auto bar = MakeBar(style, false, 0, 0, 900, 24);
      bar->CreateButton("Open", "Open File", "", Square(32), Square(32), Square(32), Square(32), true, true,
                        menu ? New<MenuItem>() : Ref<MenuItem>());
      // IconSize 16 scales the big pair to 16 too.
      Graphics& g = bar->GetGraphics();
      g.TextFont("System");
      g.TextSize(11);
      // The caption is measured in the same font the bar uses; otherwise the sums below would not
      // match.
      const Double cw = g.StringWidth("Open File");
      Int32 want = 0;
      switch (style) {
        // Style 0 takes the wider of caption and picture plus three gaps of 8. Style 1 puts the
        // two side by side. Styles 2 and 3 give 16 + 2 * 8 = 32 whatever the caption, and style 4
        // is the caption and two gaps.
        case 0: want = std::max(ToInt32(cw), 16) + 24; break;
        case 1: want = ToInt32(16 + 12 + cw + 8); break;
        case 2:
        case 3: want = 32; break;
        case 4: want = ToInt32(cw + 16); break;
      }
      if (menu) want += 12;
      EXPECT_EQ(ToolBarTestAccess::ButtonWidth(*bar, *bar->ButtonsAvail(0), 8), want)
          << "style " << style << (menu ? " with a menu" : "");
    }
  }
  // A hosted control: widened back to its default width, never the drop-down width.
  auto bar = MakeBar(3, false, 0, 0, 900, 24);
  auto field = New<TextField>();
  field->Width(80);
  bar->CreateControl("Find", "Find", "", true, field, false);
  // Narrowed after creation, to show that measuring is not a pure query: ButtonWidth sets the
  // control back to its default of 80 and answers 80 + 2 * 8 = 96.
  field->Width(30);
  EXPECT_EQ(ToolBarTestAccess::ButtonWidth(*bar, *bar->ButtonsAvail(0), 8), 96);
  EXPECT_EQ(field->Width(), 80);

  // Captions under big icons: the caption and two and a half gaps, or, for a
  // control wider than that, the control and two gaps.
  auto under = MakeBar(0, false, 0, 0, 900, 60);
  auto narrow = New<TextField>(), wide = New<TextField>();
  narrow->Width(10);
  wide->Width(200);
  under->CreateControl("Find", "Find", "", true, narrow, false);
  under->CreateControl("Search", "Search", "", true, wide, false);
  Graphics& g = under->GetGraphics();
  g.TextFont("System");
  g.TextSize(11);
  EXPECT_EQ(ToolBarTestAccess::ButtonWidth(*under, *under->ButtonsAvail(0), 8), ToInt32(g.StringWidth("Find") + 20));
  // Two gaps around the control: 200 + 16 = 216, which exceeds what the caption asks for.
  EXPECT_EQ(ToolBarTestAccess::ButtonWidth(*under, *under->ButtonsAvail(1), 8), 216);
  EXPECT_EQ(narrow->Width(), 10);
}

TEST(ToolBarMeasure, CellHeightsInAVerticalBar) {
  auto bar = MakeBar(3, true, 0, 0, 60, 400);
  AddButton(*bar, "One", "One");
  AddButton(*bar, "Two", "Two", New<MenuItem>());
  EXPECT_EQ(ToolBarTestAccess::ButtonHeight(*bar, *bar->ButtonsAvail(0), 8), 24);
  EXPECT_EQ(ToolBarTestAccess::ButtonHeight(*bar, *bar->ButtonsAvail(1), 8), 24);  // no drop-down height

  // With captions, a caption of three lines makes a taller cell.
  auto labels = MakeBar(4, true, 0, 0, 60, 400);
  AddButton(*labels, "Short", "Go");
  AddButton(*labels, "Long", "Wrapping caption words");
  labels->Update();
  Graphics& g = labels->GetGraphics();
  // The wrapping width is the bar's 60 less one gap of 8, which gives 52. "Go" fits on one line,
  // so its cell is that line and 16 more.
  const Int32 one = ToolBarTestAccess::TextHeight(*labels, g, "Go", 52);
  EXPECT_EQ(labels->ButtonsUsed(0)->Height, one + 16);
  // The longer caption must add more than one further line, so at least three lines in all are
  // needed for this to hold.
  EXPECT_GT(labels->ButtonsUsed(1)->Height, labels->ButtonsUsed(0)->Height + one);
  EXPECT_EQ(labels->ButtonsUsed(1)->y, labels->ButtonsUsed(0)->Height);
  EXPECT_EQ(labels->ButtonsUsed(1)->Width, 60);
}

TEST(ToolBarMeasure, CaptionsWrapWordByWord) {
  auto bar = MakeBar();
  Graphics& g = bar->GetGraphics();
  g.TextFont("System");
  g.TextSize(11);
  auto w = [&g](const String& s) { return ToInt32(g.StringWidth(s)); };
  using Lines = std::vector<String>;
  // The width is taken with a leading blank, as the first line is tried that way, and has 2 pixels
  // to spare.
  EXPECT_EQ(ToolBarTestAccess::Wrap(*bar, g, "Open File", w(" Open File") + 2), (Lines{"Open File"}));
  // Words one and two fit together, three does not join them, nor four three.
  const Int32 width = w(" aa bb") + 1;
  EXPECT_EQ(ToolBarTestAccess::Wrap(*bar, g, "aa bb cccccc dddddd", width), (Lines{"aa bb", "cccccc", "dddddd"}));
  // Nothing fits a width of 0: the first line is empty and every word stands alone.
  EXPECT_EQ(ToolBarTestAccess::Wrap(*bar, g, "a b", 0), (Lines{"", "a", "b"}));
  // The first line is tried with a leading blank.
  const Int32 exact = ToInt32(g.StringWidth("aa bb")) + 1;
  // The check makes sense only in a font whose blank is wide enough to push the text over the
  // limit, so it is skipped otherwise.
  if (g.StringWidth(" aa bb") >= exact) {
    EXPECT_EQ(ToolBarTestAccess::Wrap(*bar, g, "aa bb", exact), (Lines{"aa", "bb"}));
  }
  EXPECT_TRUE(ToolBarTestAccess::Wrap(*bar, g, "", 100).empty());
  EXPECT_EQ(ToolBarTestAccess::TextHeight(*bar, g, "", 100), 0);
  // Switched on first, because measuring is expected to switch the old renderer off and leave it
  // off. The line heights used for comparison are then taken in the same state.
  g.UseOldRenderer(true);
  const Int32 two = ToolBarTestAccess::TextHeight(*bar, g, "aa bb cccccc", width);
  EXPECT_FALSE(g.UseOldRenderer());
  EXPECT_EQ(two, ToInt32(g.StringHeight("aa bb", width) + g.StringHeight("cccccc", width)));
}

TEST(ToolBarMeasure, MultiLineTextDrawsUpwardsFromTheBaseline) {
  auto bar = MakeBar();
  auto pic = NewPicture(200, 80, 32);
  Graphics& g = pic->GetGraphics();
  g.TextFont("System");
  g.TextSize(11);
  g.UseOldRenderer(true);
  g.ForeColor(RGB(0, 0, 0));
  const Int32 width = ToInt32(g.StringWidth(" aa bb")) + 1;
  // The 60 is the baseline of the last line; "aa bb" stands one line height above it. The width
  // decides where the text wraps, while the 100 is the space in which each line is centred.
  bar->DrawMultiLineText(g, "aa bb cccccc", 10, 60, width, 100);
  const Double lh = g.StringHeight("cccccc", width);
  auto inkInRows = [&](Int32 from, Int32 to) {
    Int32 n = 0;
    for (Int32 y = std::max(from, 0); y <= to; ++y)
      for (Int32 x = 0; x < 200; ++x) n += g.Pixel(x, y) == RGB(0, 0, 0);
    return n;
  };
  EXPECT_GT(inkInRows(ToInt32(60 - g.TextAscent()), 60), 0);                     // the last line on the baseline
  EXPECT_GT(inkInRows(ToInt32(60 - lh - g.TextAscent()), ToInt32(60 - lh)), 0);  // the first above it
  // The last line has no letters that reach below the baseline, so these rows must stay blank. Row
  // 61 is left out to allow for rounding.
  EXPECT_EQ(inkInRows(62, 79), 0);
  // Each line centred in the 100 pixels from x.
  Int32 left = 200;
  // Scans only the rows of the last line, so that the left edge found belongs to "cccccc" and not
  // to the line above.
  for (Int32 y = ToInt32(60 - g.TextAscent()); y <= 60; ++y)
    for (Int32 x = 0; x < 200; ++x)
      if (g.Pixel(x, y) == RGB(0, 0, 0)) left = std::min(left, x);
  EXPECT_NEAR(left, 10 + (100 - g.StringWidth("cccccc")) / 2, 2);
}

// ---------------------------------------------------------------------------
// Painting

TEST(ToolBarPaint, GradientRows) {
  auto bar = MakeBar();
  auto pic = NewPicture(20, 10, 32);
  Graphics& g = pic->GetGraphics();
  bar->DrawGradient(g, 2, 1, 5, 2, RGB(0, 100, 201), RGB(200, 0, 1));  // c1 bottom, c2 top
  EXPECT_EQ(g.Pixel(2, 1), RGB(200, 0, 1));
  // The middle row lies halfway between the colours: (0 + 200) / 2 = 100, (100 + 0) / 2 = 50, (201
  // + 1) / 2 = 101. Width and height count to the last pixel inclusive, so 5 from x = 2 reaches 7
  // and a height of 2 covers rows 1 to 3.
  EXPECT_EQ(g.Pixel(7, 2), RGB(100, 50, 101));
  EXPECT_EQ(g.Pixel(4, 3), RGB(0, 100, 201));
  EXPECT_EQ(g.Pixel(8, 2), RGB(255, 255, 255));
  EXPECT_EQ(g.Pixel(4, 4), RGB(255, 255, 255));
  bar->DrawGradient(g, 2, 6, 5, 0, RGB(0, 0, 0), RGB(10, 20, 30));  // height 0: its top row
  EXPECT_EQ(g.Pixel(3, 6), RGB(10, 20, 30));
  EXPECT_EQ(g.Pixel(3, 7), RGB(255, 255, 255));
  // A negative height draws no row at all.
  bar->DrawGradient(g, 2, 8, 5, -1, RGB(0, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(g.Pixel(3, 8), RGB(255, 255, 255));
}

TEST(ToolBarPaint, CellsThatDoNotFitGoToTheOverflowMenu) {
  auto style = New<RecordingStyle>();
  auto bar = MakeBar(3, false, 0, 0, 390, 24, style);
  AddProgramItems(*bar);
  // Finds its item and so lays the bar out as well, which gives the paint its cells without an
  // Update. It also provides a disabled entry to look for in the menu.
  bar->EnableButton("ZoomIn", false);
  RecordingStyle& rec = *style;
  rec.Take();
  bar->Event_Paint(bar->GetGraphics(), {});
  // The first pass finds the arrow due with no room kept for it, and paints
  // again at once with the arrow's width kept free: Back no longer fits.
  EXPECT_TRUE(ToolBarTestAccess::HasMore(*bar));
  // The cells up to SBack are 10 buttons and 4 spacers and end at 320 + 32 = 352. Back would end
  // at 384, inside the 390, but not once room for the arrow is kept.
  EXPECT_EQ(bar->ButtonsUsed(ToolBarTestAccess::TotalVisible(*bar))->Name, "SBack");
  auto more = ToolBarTestAccess::MoreMenu(*bar);
  EXPECT_EQ(MenuTexts(more), (std::vector<String>{"Go Back 20ms", "Play", "Go Forward 20ms", "Go Forward One Second",
                                                  "Reset Zoom", "Zoom In", "Zoom Out", "Visit The Help"}));
  EXPECT_EQ(more->Item(0)->Tag(), "Back");
  EXPECT_FALSE(more->Item(5)->Enabled());
  EXPECT_TRUE(more->Item(4)->Enabled());
  const auto painted = rec.TakePainters();
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back(), "DrawMoreArrow");
  EXPECT_EQ(std::count(painted.begin(), painted.end(), "ButtonNormal Back"), 1) << "painted in the first pass only";
  // The next pass keeps the same cells.
  bar->Event_Paint(bar->GetGraphics(), {});
  EXPECT_EQ(bar->ButtonsUsed(ToolBarTestAccess::TotalVisible(*bar))->Name, "SBack");
  // The menu is built anew by each paint, so its entries do not pile up.
  EXPECT_EQ(ToolBarTestAccess::MoreMenu(*bar)->Count(), 8);
  EXPECT_TRUE(bar->ButtonsUsed(14)->IsHidden);
  EXPECT_FALSE(bar->ButtonsUsed(13)->IsHidden);
  EXPECT_FALSE(bar->ButtonsUsed(18)->IsHidden) << "spacers are never marked hidden";
  // Wide again: everything painted, no menu entries.
  bar->Width(970);
  bar->Event_Paint(bar->GetGraphics(), {});
  EXPECT_FALSE(ToolBarTestAccess::HasMore(*bar));
  EXPECT_EQ(ToolBarTestAccess::MoreMenu(*bar)->Count(), 0);
  EXPECT_EQ(ToolBarTestAccess::Buffer(*bar)->Width(), 970);
}

TEST(ToolBarPaint, OverflowEdgeCases) {
  // A cell ending exactly at the bar's end is painted.
  auto bar = MakeBar(3, false, 0, 0, 64, 24);
  AddButton(*bar, "A");
  AddButton(*bar, "B");
  bar->Update();
  bar->Event_Paint(bar->GetGraphics(), {});
  EXPECT_EQ(ToolBarTestAccess::TotalVisible(*bar), 1);
  EXPECT_FALSE(ToolBarTestAccess::HasMore(*bar));
  // One more cell, with a drop-down menu: the arrow's room cuts B off too,
  // and the menu's cell becomes a submenu.
  AddButton(*bar, "C", "Cee", New<MenuItem>());
  bar->ButtonsAvail(2)->Menu->Append(New<MenuItem>("One", "1"));
  bar->ButtonsAvail(2)->Menu->Append(New<MenuItem>("Two", "2"));
  bar->Update();
  bar->Event_Paint(bar->GetGraphics(), {});
  EXPECT_EQ(ToolBarTestAccess::TotalVisible(*bar), 0);
  auto more = ToolBarTestAccess::MoreMenu(*bar);
  ASSERT_EQ(more->Count(), 2);
  EXPECT_EQ(more->Item(0)->Tag(), "B");
  EXPECT_EQ(more->Item(1)->Text(), "Cee");
  // An entry with a submenu carries no tag; the tags sit on the entries inside it.
  EXPECT_EQ(more->Item(1)->Tag(), "");
  EXPECT_EQ(MenuTexts(more->Item(1)), (std::vector<String>{"One", "Two"}));
  EXPECT_EQ(more->Item(1)->Item(1)->Tag(), "2");

  // Only spacers past the end: no arrow.
  auto spaced = MakeBar(3, false, 0, 0, 36, 24, New<RecordingStyle>());
  AddButton(*spaced, "A");
  spaced->CreateSpacer(true);
  spaced->CreateSpacer(true);
  spaced->Update();
  auto& rec = static_cast<RecordingStyle&>(*spaced->ButtonStyle);
  rec.Take();
  spaced->Event_Paint(spaced->GetGraphics(), {});
  EXPECT_FALSE(ToolBarTestAccess::HasMore(*spaced));
  EXPECT_EQ(rec.TakePainters(), (std::vector<String>{"ButtonNormal A"}));

  // The first cell longer than the bar: nothing painted.
  auto tiny = MakeBar(3, false, 0, 0, 20, 24);
  AddButton(*tiny, "A");
  tiny->Update();
  tiny->Event_Paint(tiny->GetGraphics(), {});
  // With 32 pixels needed and 20 there, no cell is painted, and -1 stands for no last index. Code
  // that uses TotalVisible as an index must allow for it.
  EXPECT_EQ(ToolBarTestAccess::TotalVisible(*tiny), -1);
  EXPECT_FALSE(tiny->EraseBackground());
}

TEST(ToolBarPaint, ABarWithoutCellsPaintsOnlyItsBackground) {
  auto bar = MakeBar(3, false, 0, 0, 100, 24);
  bar->Event_Paint(bar->GetGraphics(), {});
  EXPECT_TRUE(ToolBarTestAccess::Buffer(*bar));
  // Without cells the paint still makes the buffer but no overflow menu, so the menu is nil here
  // and not merely empty.
  EXPECT_FALSE(ToolBarTestAccess::MoreMenu(*bar));
  EXPECT_EQ(ToolBarTestAccess::LastButtonEnd(*bar), 0);
}

TEST(ToolBarPaint, LostFocusPaintsEveryButtonDisabledButSpacers) {
  auto style = New<RecordingStyle>();
  auto bar = MakeBar(3, false, 0, 0, 300, 24, style);
  AddButton(*bar, "A");
  bar->CreateSpacer(true);
  AddButton(*bar, "B");
  // Also lays the bar out, so no Update is needed before the paint.
  bar->SelectButton("B", true);
  bar->LostFocus(true);
  // Throws away what the style recorded during set-up and layout, leaving only the paint to
  // compare.
  style->Take();
  bar->Event_Paint(bar->GetGraphics(), {});
  // The selected button is painted disabled too, but its selection is kept and shows again once
  // the focus is back.
  EXPECT_EQ(style->TakePainters(), (std::vector<String>{"ButtonDisabled A", "DrawSpacer", "ButtonDisabled B"}));
  bar->LostFocus(false);
  bar->Event_Paint(bar->GetGraphics(), {});
  EXPECT_EQ(style->TakePainters(), (std::vector<String>{"ButtonNormal A", "DrawSpacer", "ButtonSelected B"}));
}

TEST(ToolBarPaint, TheBarOnScreenIsTheBuffer) {
  auto bar = MakeBar(3, false, 0, 0, 200, 24);
  AddButton(*bar, "A");
  bar->Update();
  bar->Event_Paint(bar->GetGraphics(), {});
  Graphics& own = bar->GetGraphics();
  // The 16 pixel picture lies from x = 8 to 23 in the first cell, so x = 20 falls inside it. At x
  // = 150 there is no cell, and the top and bottom rows show the background alone.
  EXPECT_EQ(own.Pixel(20, 10), RGB(255, 0, 0));  // the icon, centred in its 32 pixels
  EXPECT_EQ(own.Pixel(150, 0), Grey(252));
  EXPECT_EQ(own.Pixel(150, 23), Grey(160));
}

namespace {
// A bar whose buffer cannot be made.
class NoMemoryBar : public ToolBar {
protected:
  Ref<Picture> NewBuffer(Int32, Int32) override { return nil; }
};
class QuitApp : public Application {};
}  // namespace

TEST(ToolBarPaint, NoBufferShowsTheMessageAndQuitsWithAFailure) {
  // The application object is created before the bar paints, since the failure path asks it to
  // quit and the test reads its exit code afterwards.
  auto app = New<QuitApp>();
  auto bar = New<NoMemoryBar>();
  bar->Setup("Main", 0, 0, 200, 24, false, New<TBStyleFudge>(), 3, false, 16);
  AddButton(*bar, "A");
  bar->Update();
  // The failure must end inside the paint, with one message and a request to quit, and not reach
  // the caller as an exception.
  EXPECT_NO_THROW(bar->Event_Paint(bar->GetGraphics(), {}));
  EXPECT_EQ(Responder::Messages(),
            (std::vector<String>{"You have insufficient memory to perform this action: PrepareBuffer"}));
  EXPECT_TRUE(app->Quitting());
  EXPECT_NE(app->ExitCode(), 0);
}
