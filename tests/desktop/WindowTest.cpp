// Windows built in code: designed settings, anchors, controls by name, control
// arrays, tab pages, scroll bars, closing, and the event dispatch.
#include <gtest/gtest.h>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/QtAccess.h"
#include "platform/desktop/Responder.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Builds small windows as Window subclasses, drives them through their own calls or through the Qt
// widgets behind them, and compares the model's answers with what Qt holds. A subclass adds its
// controls in CreateControls, and its event overrides write to counters or logs that the test
// reads afterwards. Tests get a window from WindowAccessor, which returns the open instance or
// builds a new one, or create a plain Window and call Construct on it. Open windows are shared
// state, and some tests expect an exact number of them or an empty list. Model values are read
// straight after a call, while checks that depend on Qt's queued events first run processEvents.
struct Box {
  Int32 l, t, w, h;
  bool operator==(const Box&) const = default;
};
// GoogleTest finds this operator because it sits in Box's namespace, so a failed comparison
// prints, for example, "20,46 692x344" instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Box& b) { return o << b.l << "," << b.t << " " << b.w << "x" << b.h; }
// Reads the bounds from the control model, not from the Qt widget, so the result does not depend
// on pending Qt events.
Box BoxOf(const RectControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

// The four flags follow the order left, top, right, bottom. Bounds and locks are set before
// AddControl, so the control joins the window with its designed place and anchors complete.
template <class T>
Ref<T> Place(Window& w, const String& name, Box b, bool left, bool top, bool right, bool bottom) {
  auto c = New<T>();
  c->SetBounds(b.l, b.t, b.w, b.h);
  c->LockLeft(left);
  c->LockTop(top);
  c->LockRight(right);
  c->LockBottom(bottom);
  w.AddControl(name, c);
  return c;
}

// The main window's layout: 970 x 426 with its anchored controls.
class MainLike : public Window {
public:
  Int32 resized = 0, resizing = 0, moved = 0, opened = 0;
  std::vector<String> order;

protected:
  void Layout() override {
    Title("Telvane");
    Width(970);
    Height(426);
    MinWidth(64);
    MinHeight(64);
    MaxWidth(32000);
    MaxHeight(32000);
    Resizeable(true);
  }
  // The lock flags give each control its own reaction to a new window size. Locked to both
  // opposite edges it stretches, locked to the far edge alone it moves, and without a lock to the
  // far edge it keeps its place and size in that direction.
  void CreateControls() override {
    auto tab = Place<TabPanel>(*this, "Tab", {20, 46, 692, 344}, true, true, true, true);
    tab->Append("Default");
    auto g = Place<Canvas>(*this, "G", {20, 76, 692, 314}, true, false, true, false);
    // Place has already added the canvas at this point, so its index and parent change on a
    // control that is on the window. Lookups must then ask for "G" with index 1.
    g->Index(1);
    g->Parent(tab);
    // Assigned after AddControl and still called, because controls open only once CreateControls
    // has finished. The order list records that this comes before the window's own open event.
    g->Open = [this](Canvas&) { order.push_back("G open"); };
    Place<Canvas>(*this, "Grid", {724, 46, 246, 380}, false, true, true, true);
    Place<Canvas>(*this, "KT", {0, 0, 970, 23}, true, true, true, false);
    Place<ScrollBar>(*this, "Scroll", {20, 393, 692, 16}, true, false, true, true);
    Place<ScrollBar>(*this, "Scroll1", {20, 410, 692, 16}, true, false, true, true);
    Place<Label>(*this, "Stat", {20, 27, 691, 14}, true, true, true, false);
    Place<BevelButton>(*this, "BevelButton1", {724, 23, 123, 24}, false, true, true, false);
    Place<BevelButton>(*this, "BevelButton2", {847, 23, 123, 24}, false, true, true, false);
  }
  void Event_Open() override {
    ++opened;
    order.push_back("window open");
  }
  void Event_Resized() override { ++resized; }
  void Event_Resizing() override { ++resizing; }
  void Event_Moved() override { ++moved; }
};

// Applies a row of sizes to one window and compares nine controls after each. The designed size
// comes back twice, so an error that builds up from one resize to the next, or a distance lost
// while the window was too small, shows as a difference from the design.
TEST(Window, AnchoredControlsFollowATableOfSizes) {
  auto w = WindowAccessor<MainLike>();
  EXPECT_EQ(w->opened, 1);
  EXPECT_EQ(w->order, (std::vector<String>{"G open", "window open"}));  // controls open first
  struct Case {
    Int32 width, height;
    Box tab, grid, kt, scroll, scroll1, stat, bevel1, bevel2, g;
  };
  // The designed size, after a larger one and again after one below the minimum.
  const Case design = {970,
                       426,
                       {20, 46, 692, 344},
                       {724, 46, 246, 380},
                       {0, 0, 970, 23},
                       {20, 393, 692, 16},
                       {20, 410, 692, 16},
                       {20, 27, 691, 14},
                       {724, 23, 123, 24},
                       {847, 23, 123, 24},
                       {20, 76, 692, 314}};
  // The expected boxes are the design plus the change in size. At 1200 x 600 the window grows by
  // 230 and 174, so Tab becomes 692 + 230 = 922 wide and 344 + 174 = 518 high, Grid moves to 724 +
  // 230 = 954, and Scroll drops to 393 + 174 = 567. At 64 x 64 the change is -906 and -362, which
  // makes Tab -214 wide and -18 high. Negative sizes are kept in the model, since cutting them to
  // zero would lose the distance needed to grow back.
  const Case cases[] = {
      {1200,
       600,
       {20, 46, 922, 518},
       {954, 46, 246, 554},
       {0, 0, 1200, 23},
       {20, 567, 922, 16},
       {20, 584, 922, 16},
       {20, 27, 921, 14},
       {954, 23, 123, 24},
       {1077, 23, 123, 24},
       {20, 76, 922, 314}},
      design,
      // Smaller than the design: the margins no longer fit, the distances stay.
      {400,
       200,
       {20, 46, 122, 118},
       {154, 46, 246, 154},
       {0, 0, 400, 23},
       {20, 167, 122, 16},
       {20, 184, 122, 16},
       {20, 27, 121, 14},
       {154, 23, 123, 24},
       {277, 23, 123, 24},
       {20, 76, 122, 314}},
      // Below the minimum size the window stops at 64 x 64.
      {10,
       10,
       {20, 46, -214, -18},
       {-182, 46, 246, 18},
       {0, 0, 64, 23},
       {20, 31, -214, 16},
       {20, 48, -214, 16},
       {20, 27, -215, 14},
       {-182, 23, 123, 24},
       {-59, 23, 123, 24},
       {20, 76, -214, 314}},
      design,
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    w->Width(c.width);
    w->Height(c.height);
    // The setter clamps to the MinWidth and MinHeight of 64 given in Layout, so the request for 10
    // reads back as 64.
    EXPECT_EQ(w->Width(), std::max(c.width, 64));
    EXPECT_EQ(w->Height(), std::max(c.height, 64));
    EXPECT_EQ(BoxOf(*w->ControlNamed<TabPanel>("Tab")), c.tab);
    EXPECT_EQ(BoxOf(*w->ControlNamed<Canvas>("Grid")), c.grid);
    EXPECT_EQ(BoxOf(*w->ControlNamed<Canvas>("KT")), c.kt);
    EXPECT_EQ(BoxOf(*w->ControlNamed<ScrollBar>("Scroll")), c.scroll);
    EXPECT_EQ(BoxOf(*w->ControlNamed<ScrollBar>("Scroll1")), c.scroll1);
    EXPECT_EQ(BoxOf(*w->ControlNamed<Label>("Stat")), c.stat);
    EXPECT_EQ(BoxOf(*w->ControlNamed<BevelButton>("BevelButton1")), c.bevel1);
    EXPECT_EQ(BoxOf(*w->ControlNamed<BevelButton>("BevelButton2")), c.bevel2);
    EXPECT_EQ(BoxOf(*w->ControlNamed<Canvas>("G", 1)), c.g);
  }
  w->Width(40000);
  EXPECT_EQ(w->Width(), 32000);
  // The widgets follow the model once Qt has caught up.
  w->Width(1200);
  w->Height(600);
  // The model had its new sizes at once. The Qt geometry is compared only after the queued resize
  // and layout events have been delivered.
  QApplication::processEvents();
  QWidget* grid = qtaccess::Widget(*w->ControlNamed<Canvas>("Grid"));
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->geometry(), QRect(954, 46, 246, 554));
  EXPECT_EQ(qtaccess::ContentWidget(*w)->size(), QSize(1200, 600));
  EXPECT_EQ(w->Width(), 1200);  // Qt's late answers did not move the model
  EXPECT_EQ(w->Height(), 600);
}

TEST(Window, ResizeAndMoveFromCodeRaiseResizedAndMovedOnce) {
  auto w = WindowAccessor<MainLike>();
  // Events left over from opening are delivered first and the counters zeroed after them, so the
  // counts below come from the test's own calls.
  QApplication::processEvents();
  w->resized = w->resizing = w->moved = 0;
  w->Width(1000);
  EXPECT_EQ(w->resized, 1);
  w->Width(1000);  // no change, no event
  EXPECT_EQ(w->resized, 1);
  w->Top(120);
  w->Left(80);
  // Top and Left are separate changes, and each raises Moved once.
  EXPECT_EQ(w->moved, 2);
  EXPECT_EQ(w->Left(), 80);
  EXPECT_EQ(w->Top(), 120);
  // Two rounds, so that an event posted while the first one runs is delivered too. Qt's reports of
  // the new geometry must not be counted as a second resize or move, nor as a drag by the user.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(w->resizing, 0);
  EXPECT_EQ(w->resized, 1);
  EXPECT_EQ(w->moved, 2);
}

TEST(Window, AccessorBuildsOnFirstUseAndAfterClose) {
  auto a = WindowAccessor<MainLike>();
  auto b = WindowAccessor<MainLike>();
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a->IsOpen());
  EXPECT_TRUE(qtaccess::Widget(*a)->isVisible());
  a->Close();
  EXPECT_TRUE(a->IsClosed());
  // The closed window can still be asked for its controls by name as long as a reference to it is
  // held. The control it returns reports that it is no longer on a window.
  EXPECT_FALSE(a->ControlNamed<Canvas>("Grid")->IsOnWindow());
  auto c = WindowAccessor<MainLike>();
  EXPECT_NE(a, c);
  EXPECT_EQ(c->Width(), 970);
  // The first window is still referenced by a and b but no longer counts as open, so the new one
  // stands alone in the list.
  EXPECT_EQ(OpenWindows().Count(), 1);
}

class ArrayWin : public Window {
protected:
  void CreateControls() override {
    auto tab = New<TabPanel>();
    tab->SetBounds(0, 0, 300, 200);
    tab->Append("One");
    tab->Append("Two");
    tab->Change = [this](TabPanel& t) { changes.push_back(t.Value()); };
    AddControl("Tab", tab);
    // Four canvases share the name "G" and differ by index. Indexes 0 to 2 lie on the first page
    // and index 3 on the second. Index, parent and page are set before AddControl.
    for (Int32 i = 0; i <= 3; ++i) {
      auto g = New<Canvas>();
      g->Index(i);
      g->SetBounds(10, 30 + 10 * i, 50, 8);
      g->Parent(tab);
      g->PanelIndex(i == 3 ? 1 : 0);
      AddControl("G", g);
    }
  }

public:
  std::vector<Int32> changes;
};

TEST(Window, ControlArraysAndTabPages) {
  auto w = WindowAccessor<ArrayWin>();
  auto tab = w->ControlNamed<TabPanel>("Tab");
  EXPECT_EQ(tab->PanelCount(), 2);
  EXPECT_EQ(tab->Caption(1), "Two");
  EXPECT_THROW(tab->Caption(2), OutOfBoundsException);
  ASSERT_TRUE(w->ControlNamed<Canvas>("G", 2));
  // A lookup that finds nothing, or finds a control of another class, gives a nil reference. A tab
  // caption out of range throws instead.
  EXPECT_FALSE(w->ControlNamed<Canvas>("G", 4));
  EXPECT_FALSE(w->ControlNamed<PushButton>("G", 1));  // of another class
  EXPECT_TRUE(w->ControlNamed<Canvas>("G", 1)->IsShown());
  EXPECT_FALSE(w->ControlNamed<Canvas>("G", 3)->IsShown());

  tab->Value(1);
  EXPECT_EQ(w->changes, std::vector<Int32>{1});
  EXPECT_FALSE(w->ControlNamed<Canvas>("G", 1)->IsShown());
  EXPECT_TRUE(w->ControlNamed<Canvas>("G", 3)->IsShown());
  // isVisibleTo tells whether the widget would show if the content widget did, so the answer does
  // not depend on the window being on the screen.
  EXPECT_FALSE(qtaccess::Widget(*w->ControlNamed<Canvas>("G", 1))->isVisibleTo(qtaccess::ContentWidget(*w)));
  tab->Value(1);  // no change, no event
  EXPECT_EQ(w->changes.size(), 1u);

  // Closing a member closes up the array behind it.
  auto second = w->ControlNamed<Canvas>("G", 2);
  // With member 1 gone, old member 2 becomes 1 and old member 3 becomes 2. The latter is
  // recognised by its page, 1, and member 0 in front of the gap is untouched.
  w->ControlNamed<Canvas>("G", 1)->Close();
  EXPECT_EQ(second->Index(), 1);
  EXPECT_EQ(w->ControlNamed<Canvas>("G", 1), second);
  EXPECT_EQ(w->ControlNamed<Canvas>("G", 2)->PanelIndex(), 1);
  EXPECT_TRUE(w->ControlNamed<Canvas>("G", 0));

  // Removing a page before the shown one keeps the same page shown.
  tab->Append("Three");
  tab->Value(2);
  // The pages were One, Two, Three with number 2 shown. Without One, the same page Three is number
  // 1, so the value has to drop with it.
  tab->Remove(0);
  EXPECT_EQ(tab->Value(), 1);
  EXPECT_EQ(tab->Caption(1), "Three");
  // A user's click on a tab raises Change too.
  auto* qt = qtaccess::Widget(*tab);
  ASSERT_TRUE(qt);
  // Earlier page changes are still in the list and are dropped, so that the comparison sees just
  // the one that comes through Qt's signal.
  w->changes.clear();
  static_cast<QTabWidget*>(qt)->setCurrentIndex(0);
  EXPECT_EQ(w->changes, std::vector<Int32>{0});
  EXPECT_EQ(tab->Value(), 0);
}

// A canvas that counts how often its shown state is applied.
class CountedCanvas : public Canvas {
public:
  int applied = 0;

protected:
  void UpdateVisibility() override {
    ++applied;
    Canvas::UpdateVisibility();
  }
};

// Four pages of three canvases each, and a group box on page 3 holding one.
class PagesWin : public Window {
protected:
  void CreateControls() override {
    tab = New<TabPanel>();
    tab->SetBounds(0, 0, 300, 200);
    for (const char* caption : {"A", "B", "C", "D"}) tab->Append(caption);
    AddControl("Tab", tab);
    for (Int32 p = 0; p < 4; ++p)
      for (Int32 j = 0; j < 3; ++j) {
        auto c = New<CountedCanvas>();
        c->SetBounds(10 + 20 * j, 30, 15, 15);
        c->Parent(tab);
        c->PanelIndex(p);
        AddControl("C", c);
        pages[p].push_back(c);
      }
    group = New<GroupBox>();
    group->SetBounds(100, 100, 80, 60);
    group->Parent(tab);
    group->PanelIndex(3);
    AddControl("Group", group);
    inner = New<CountedCanvas>();
    inner->SetBounds(110, 120, 20, 20);
    // The parent is the group box, not the tab panel. The canvas therefore depends on page 3
    // through its parent and is not among the controls the panel holds there.
    inner->Parent(group);
    AddControl("Inner", inner);
  }

public:
  Ref<TabPanel> tab;
  Ref<GroupBox> group;
  Ref<CountedCanvas> inner;
  std::vector<Ref<CountedCanvas>> pages[4];
  // How often each page's canvases had their shown state applied, since the last call.
  std::vector<int> Applied() {
    std::vector<int> out;
    for (auto& page : pages) {
      int n = 0;
      for (auto& c : page) n += std::exchange(c->applied, 0);
      out.push_back(n);
    }
    return out;
  }
  // The canvases shown, by page; the widget agrees with each.
  std::vector<int> Shown() {
    std::vector<int> out;
    for (auto& page : pages) {
      int n = 0;
      for (auto& c : page) {
        n += c->IsShown() ? 1 : 0;
        EXPECT_EQ(qtaccess::Widget(*c)->isVisibleTo(qtaccess::ContentWidget(*this)), c->IsShown());
      }
      out.push_back(n);
    }
    return out;
  }
};

TEST(Window, AnotherPageShowsAndHidesOnlyTheControlsOfTheTwoPages) {
  auto w = WindowAccessor<PagesWin>();
  // Building the window has already applied the shown state, so those counts are thrown away
  // before the first page change.
  w->Applied();
  EXPECT_EQ(w->tab->HeldOn(1).size(), 3u);
  // Three canvases and the group box make four; the canvas inside the group box is not counted.
  EXPECT_EQ(w->tab->HeldOn(3).size(), 4u);

  w->tab->Value(2);
  // Going from page 0 to page 2 hides three canvases and shows three. Pages 1 and 3 stay hidden
  // and must not be touched, which keeps the cost of a page change independent of the other pages.
  EXPECT_EQ(w->Applied(), (std::vector<int>{3, 0, 3, 0}));
  EXPECT_EQ(w->Shown(), (std::vector<int>{0, 0, 3, 0}));
  // A page added after the shown one shows and hides nothing; one added
  // before it moves the shown page's number, and the controls keep theirs.
  w->tab->Append("E");
  EXPECT_EQ(w->Applied(), (std::vector<int>{0, 0, 0, 0}));
  w->tab->Value(1);
  EXPECT_EQ(w->Applied(), (std::vector<int>{0, 3, 3, 0}));
  // The shown page moves from number 1 to 2, but the canvases keep their PanelIndex. Those with 1
  // are now hidden and those with 2 appear, although no other page was chosen. Removing the page
  // again turns this round.
  w->tab->Insert(0, "Z");
  EXPECT_EQ(w->tab->Value(), 2);
  EXPECT_EQ(w->Applied(), (std::vector<int>{0, 3, 3, 0}));
  EXPECT_EQ(w->Shown(), (std::vector<int>{0, 0, 3, 0}));
  w->tab->Remove(0);
  EXPECT_EQ(w->Applied(), (std::vector<int>{0, 3, 3, 0}));
  EXPECT_EQ(w->Shown(), (std::vector<int>{0, 3, 0, 0}));

  // A control moved to another page, or closed, is found where it went.
  w->pages[1][0]->PanelIndex(2);
  EXPECT_EQ(w->tab->HeldOn(1).size(), 2u);
  EXPECT_EQ(w->tab->HeldOn(2).size(), 4u);
  EXPECT_FALSE(w->pages[1][0]->IsShown());
  w->Applied();
  w->tab->Value(2);
  // Page 1 now holds two canvases and page 2 four, so six are updated. The moved one is still
  // listed under pages[1], which gives 2 + 1 = 3 there and 3 under pages[2].
  EXPECT_EQ(w->Applied(), (std::vector<int>{0, 3, 3, 0}));
  EXPECT_TRUE(w->pages[1][0]->IsShown());
  {
    // The local reference keeps the canvas alive through Close after it has left the list, and
    // lets go of it at the end of the block.
    Ref<CountedCanvas> gone = w->pages[0].back();
    w->pages[0].pop_back();
    gone->Close();
  }
  EXPECT_EQ(w->tab->HeldOn(0).size(), 2u);

  // What a control on the page holds follows it.
  EXPECT_FALSE(w->inner->IsShown());
  w->tab->Value(3);
  EXPECT_TRUE(w->inner->IsShown());
  EXPECT_TRUE(qtaccess::Widget(*w->inner)->isVisibleTo(qtaccess::ContentWidget(*w)));
  w->tab->Value(0);
  EXPECT_FALSE(qtaccess::Widget(*w->inner)->isVisibleTo(qtaccess::ContentWidget(*w)));
  w->Close();
}

// Focusable canvases in the order given, each with its TabIndex.
class OrderWin : public Window {
protected:
  void CreateControls() override {
    // The repeated 1 tests ties: the expected order is the first, second, fourth and then third
    // canvas.
    for (const Int32 index : {0, 1, 2, 1}) Add(index);
  }

public:
  std::vector<Ref<Canvas>> made;
  Ref<Canvas> Add(Int32 index) {
    auto c = New<Canvas>();
    c->SetBounds(10 * static_cast<Int32>(made.size()), 10, 8, 8);
    c->TabIndex(index);
    c->AcceptFocus(true);
    AddControl("C", c);
    made.push_back(c);
    return c;
  }
  // The canvases on the window by TabIndex, in the order they came.
  std::vector<Canvas*> Expected() const {
    std::vector<Canvas*> out;
    for (const auto& c : made)
      if (c->IsOnWindow()) out.push_back(c.get());
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->TabIndex() < b->TabIndex(); });
    return out;
  }
  // The canvases in the order the Tab key takes them, from the first expected.
  std::vector<Canvas*> Chain() const {
    std::vector<Canvas*> out;
    const auto expected = Expected();
    QWidget* start = qtaccess::Widget(*expected.front());
    QWidget* at = start;
    do {
      for (const auto& c : made)
        if (c->IsOnWindow() && qtaccess::Widget(*c) == at && at->focusPolicy() != Qt::NoFocus) out.push_back(c.get());
      at = at->nextInFocusChain();
    } while (at && at != start);
    return out;
  }
};

TEST(Window, ControlsAddedToAnOpenWindowTakeTheirPlacesInTheTabOrder) {
  auto w = WindowAccessor<OrderWin>();
  EXPECT_EQ(w->Chain(), w->Expected());
  // Added in a row: each after the controls of its index and the lower ones.
  w->Add(1);
  w->Add(0);
  w->Add(3);
  QApplication::processEvents();
  EXPECT_EQ(w->Chain(), w->Expected());
  // A closed control leaves its place to the next one of its index.
  w->made[2]->Close();
  w->Add(2);
  QApplication::processEvents();
  EXPECT_EQ(w->Chain(), w->Expected());
  // One lower than all, a changed index, a control that stops taking the
  // focus: the order is made again.
  w->Add(-1);
  QApplication::processEvents();
  EXPECT_EQ(w->Chain(), w->Expected());
  w->made[1]->TabIndex(5);
  w->made[3]->AcceptFocus(false);
  w->Add(2);
  QApplication::processEvents();
  auto expected = w->Expected();
  // The fourth canvas is still on the window, so Expected lists it and find is sure to meet it;
  // the real chain skips it for its NoFocus policy.
  expected.erase(std::find(expected.begin(), expected.end(), w->made[3].get()));
  EXPECT_EQ(w->Chain(), expected);
  EXPECT_EQ(expected.front()->TabIndex(), -1);
  EXPECT_EQ(expected.back(), w->made[1].get());
  w->Close();
}

TEST(ScrollBar, AMaximumBelowTheMinimumIsKeptAndTheValueStaysAtTheMinimum) {
  auto w = New<Window>();
  w->Construct();
  auto bar = New<ScrollBar>();
  bar->SetBounds(0, 0, 200, 16);
  std::vector<Int32> seen;
  bar->ValueChanged = [&](ScrollBar& b) { seen.push_back(b.Value()); };
  w->AddControl("Scroll1", bar);
  bar->LineStep(100);
  bar->PageStep(200);
  bar->Maximum(1000);
  bar->Value(300);
  // 300 plus a page step of 200 gives 500, the second value the handler sees.
  bar->Value(bar->Value() + bar->PageStep());
  EXPECT_EQ(seen, (std::vector<Int32>{300, 500}));
  bar->Value(5000);  // held at the maximum
  EXPECT_EQ(bar->Value(), 1000);
  // The maximum is stored as given although it lies below the minimum of 0. The value falls from
  // 1000 to 0, and the handler is told.
  bar->Maximum(-20000);
  EXPECT_EQ(bar->Maximum(), -20000);
  EXPECT_EQ(bar->Value(), 0);
  EXPECT_EQ(seen.back(), 0);
  // With no room above the minimum, both -50 and 200 end at 0.
  bar->Value(-50);
  bar->Value(200);
  EXPECT_EQ(bar->Value(), 0);
  auto* qs = static_cast<QScrollBar*>(qtaccess::Widget(*bar));
  EXPECT_EQ(qs->orientation(), Qt::Horizontal);
  EXPECT_EQ(qs->minimum(), 0);
  // The widget gets an empty range from 0 to 0, while the model still answers -20000.
  EXPECT_EQ(qs->maximum(), 0);
  EXPECT_EQ(qs->singleStep(), 100);
  EXPECT_EQ(qs->pageStep(), 200);
  // The user moving the thumb raises ValueChanged as well.
  bar->Maximum(500);
  seen.clear();
  qs->setValue(120);
  EXPECT_EQ(bar->Value(), 120);
  EXPECT_EQ(seen, std::vector<Int32>{120});
}

class CloseWin : public Window {
public:
  Boolean refuse = false;
  std::vector<String> log;

protected:
  // Returning true keeps the window open. The log tells a plain close request from one made while
  // quitting.
  Boolean Event_CancelClose(Boolean quitting) override {
    log.push_back(quitting ? "cancel? quitting" : "cancel?");
    return refuse;
  }
  void Event_Close() override { log.push_back("close"); }
};

TEST(Window, CancelCloseCanKeepTheWindowAndCloseRunsOnce) {
  auto w = WindowAccessor<CloseWin>();
  w->refuse = true;
  EXPECT_FALSE(w->RequestClose(false));
  EXPECT_TRUE(w->IsOpen());
  w->refuse = false;
  qtaccess::Widget(*w)->close();  // the close box
  EXPECT_TRUE(w->IsClosed());
  w->Close();
  // The refused request and the close box each ask once, and the close event runs once. The extra
  // Close on a window already closed adds nothing.
  EXPECT_EQ(w->log, (std::vector<String>{"cancel?", "cancel?", "close"}));
  EXPECT_TRUE(OpenWindows().Empty());
}

TEST(Window, QuitAsksEveryWindowWithTheQuittingFlag) {
  auto w = WindowAccessor<CloseWin>();
  Quit(0);
  EXPECT_TRUE(w->IsClosed());
  // Quitting asks once, with the flag set, and then closes the window without a second question.
  EXPECT_EQ(w->log, (std::vector<String>{"cancel? quitting", "close"}));
}

class ButtonWin : public Window {
public:
  Int32 yes = 0, no = 0;

protected:
  void CreateControls() override {
    auto b = New<PushButton>();
    b->Caption("Yes");
    b->Default(true);
    b->Action = Handler(this, &ButtonWin::Yes_Action);
    AddControl("YES", b);
    auto n = New<PushButton>();
    n->Caption("No");
    n->Cancel(true);
    n->SetBounds(100, 0, 80, 20);
    n->Action = Handler(this, &ButtonWin::No_Action);
    AddControl("NO", n);
    auto boom = New<PushButton>();
    boom->Action = [](PushButton&) {
      Ref<Canvas> none;
      // Using an empty Ref throws NilObjectException inside the handler, which gives the test a
      // failure to report.
      none->Refresh();  // a nil object
    };
    AddControl("Boom", boom);
  }
  void Yes_Action(PushButton& b) {
    EXPECT_EQ(b.Caption(), "Yes");
    ++yes;
  }
  void No_Action(PushButton&) { ++no; }
};

TEST(Window, ReturnAndEscapePressTheDefaultAndCancelButtons) {
  auto w = WindowAccessor<ButtonWin>();
  QWidget* top = qtaccess::Widget(*w);
  // The keys go to the window's widget, not to a button, so the window has to find the right one.
  // Return and Enter both press the default button, which makes two, and Escape presses the cancel
  // button once.
  QTest::keyClick(top, Qt::Key_Return);
  QTest::keyClick(top, Qt::Key_Escape);
  QTest::keyClick(top, Qt::Key_Enter);
  EXPECT_EQ(w->yes, 2);
  EXPECT_EQ(w->no, 1);
  QTest::mouseClick(qtaccess::Widget(*w->ControlNamed<PushButton>("NO")), Qt::LeftButton);
  EXPECT_EQ(w->no, 2);
}

TEST(Window, AnExceptionInAHandlerIsReportedAndTheProgramGoesOn) {
  auto w = WindowAccessor<ButtonWin>();
  QTest::mouseClick(qtaccess::Widget(*w->ControlNamed<PushButton>("Boom")), Qt::LeftButton);
  // Asserted rather than expected, because the next line reads the first message. The count of one
  // also requires the list to be empty when the test begins.
  ASSERT_EQ(Responder::Messages().size(), 1u);
  EXPECT_NE(Responder::Messages()[0].find("NilObjectException"), String::npos);
  // Still working.
  QTest::keyClick(qtaccess::Widget(*w), Qt::Key_Return);
  EXPECT_EQ(w->yes, 1);
  // A handler bound to a window that is gone does nothing.
  auto yes = w->ControlNamed<PushButton>("YES");
  w->Close();
  w = nil;
  yes->Push();
}

class PaintedWin : public Window {
protected:
  void Layout() override {
    Width(60);
    Height(40);
    HasBackColor(true);
    BackColor(RGB(0, 128, 0));
  }
  void Event_Paint(Graphics& g, const Array<Rect>&) override {
    g.ForeColor(RGB(255, 0, 0));
    g.FillRect(10, 10, 5, 5);
  }
};

TEST(Window, PaintDrawsOnTheWindowsBackground) {
  auto w = WindowAccessor<PaintedWin>();
  // grab() paints the widget into a pixmap, so the paint event runs for this picture. The red
  // square covers pixels 10 to 14 both ways: (12, 12) lies inside it and (30, 30) on the
  // background.
  const QImage shot = qtaccess::ContentWidget(*w)->grab().toImage();
  EXPECT_EQ(shot.pixel(12, 12), qRgb(255, 0, 0));
  EXPECT_EQ(shot.pixel(30, 30), qRgb(0, 128, 0));
}

TEST(Controls, TextControlsKeepTheirTextAfterTheWindowCloses) {
  auto w = New<Window>();
  w->Construct();
  auto area = New<TextArea>();
  auto field = New<TextField>();
  auto label = New<Label>();
  auto progress = New<ProgressBar>();
  w->AddControl("Msg", area);
  w->AddControl("min", field);
  w->AddControl("Stat", label);
  w->AddControl("progress", progress);
  area->Text("line one\nline two");
  area->ReadOnly(true);
  field->Text("12.5");
  label->Text("Min: 3");
  // Setting the text on the Qt widget emits its change signal, the path by which the control
  // learns of text it was not given through its own setter.
  static_cast<QLineEdit*>(qtaccess::Widget(*field))->setText("-4");  // typed by the user
  EXPECT_EQ(field->Text(), "-4");
  // Qt shows a busy indicator when minimum and maximum are both 0, so the zero has to reach the
  // widget unchanged.
  progress->Maximum(0);
  auto* bar = static_cast<QProgressBar*>(qtaccess::Widget(*progress));
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 0);  // indeterminate
  progress->Maximum(100);
  progress->Value(40);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->value(), 40);
  w->Close();
  EXPECT_EQ(area->Text(), "line one\nline two");
  EXPECT_EQ(field->Text(), "-4");
  EXPECT_EQ(label->Text(), "Min: 3");
  field->Text("after");  // a closed window's control still takes values
  EXPECT_EQ(field->Text(), "after");
}

// A text of megabytes reaches its widget only as far as it can show, set
// before or after the window is built; the control keeps it whole.
TEST(Controls, AnOverlongTextReachesTheWidgetOnlyAsFarAsItShows) {
  // Seven characters and 10 * 1024 * 1024 times N make 10,485,767. The text is plain ASCII, so its
  // length is the same in bytes and in QString units.
  const String huge = "Engine " + String(10 << 20, 'N');
  const qsizetype shown = static_cast<qsizetype>(qtaccess::kShownChars);
  auto label = New<Label>();
  label->Text(huge);
  auto button = New<PushButton>();
  auto tab = New<TabPanel>();
  tab->Append(huge);
  auto w = New<Window>();
  w->Title(huge);
  // The label, the first tab and the title have their text before this call, the button, its help
  // tag and the second tab after it. Both paths to the widget must shorten the text.
  w->Construct();
  w->AddControl("Stat", label);
  w->AddControl("Button", button);
  w->AddControl("Tab", tab);
  button->Caption(huge);
  button->HelpTag(huge);
  tab->Append(huge);
  tab->Caption(0, huge);
  QApplication::processEvents();
  auto* tabs = static_cast<QTabWidget*>(qtaccess::Widget(*tab));
  const std::pair<const char*, QString> texts[] = {
      {"label", static_cast<QLabel*>(qtaccess::Widget(*label))->text()},
      {"button", static_cast<QPushButton*>(qtaccess::Widget(*button))->text()},
      {"help tag", qtaccess::Widget(*button)->toolTip()},
      {"first tab", tabs->tabText(0)},
      {"second tab", tabs->tabText(1)},
      {"title", qtaccess::Widget(*w)->windowTitle()},
  };
  for (const auto& [what, text] : texts) {
    // The length must equal the limit exactly, so a widget left empty or cut too short fails as
    // well as one given the whole text.
    EXPECT_EQ(text.size(), shown) << what;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Engine NNN"))) << what;
  }
  EXPECT_EQ(label->Text(), huge);
  EXPECT_EQ(button->Caption(), huge);
  EXPECT_EQ(tab->Caption(1), huge);
  EXPECT_EQ(w->Title(), huge);
  w->Close();
}

}  // namespace
