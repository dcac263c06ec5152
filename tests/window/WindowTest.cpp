// The main window as it is built and opened, its anchors, the rectangle it
// keeps for the preferences, its close request and its title.
#include "tests/window/WindowFixture.h"

#include "platform/FolderItem.h"
#include "platform/Memory.h"
#include "platform/Text.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Testing.h"
#include "tests/support/TempHome.h"

#include <functional>

using namespace windowtest;

namespace {

// The whole window on the screen: its frame, menu bar and content.
Rect FrameOf(Window& w) { return Testing::OnScreen(w).Frame; }

// Lets the window show on the screen, framed as the platform frames it.
void LetItShow() {
  for (int i = 0; i < 5; ++i) DoEvents(-1);
}

struct Designed {
  const char* name;
  Int32 index;  // -1: not in a control array
  Box box;
  bool left, top, right, bottom;
  Int32 focus;
};

// The window's rectangle as the preferences keep it.
struct SavedRect {
  Int32 top, left, height, width;
  bool operator==(const SavedRect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const SavedRect& r) {
  return o << r.top << "," << r.left << " " << r.width << "x" << r.height;
}
SavedRect Saved() { return {Globe::WinTop, Globe::WinLeft, Globe::WinHeight, Globe::WinWidth}; }
void Save(const SavedRect& r) {
  Globe::WinTop = r.top;
  Globe::WinLeft = r.left;
  Globe::WinHeight = r.height;
  Globe::WinWidth = r.width;
}

}  // namespace

TEST_F(WindowTest, NewWindowStateAndDesignedControls) {
  auto w = Main();

  // Properties, with the flags that the opening leaves.
  EXPECT_EQ(w->GCount, 1);
  EXPECT_TRUE(w->GSel == nil);
  EXPECT_EQ(w->MaxBottom, 0);
  EXPECT_EQ(w->MinBottom, 0);
  EXPECT_EQ(w->CurTime, 0);
  EXPECT_EQ(w->Playback().SPlay, 0);
  EXPECT_FALSE(w->DoneProcessing);
  EXPECT_FALSE(w->PProc);
  EXPECT_FALSE(w->Playback().SPUpdate);
  EXPECT_FALSE(w->NoRefresh);
  EXPECT_TRUE(w->isOpen);

  // Window settings.
  EXPECT_EQ(w->Title(), "Telvane");
  EXPECT_EQ(w->Width(), 970);
  EXPECT_EQ(w->Height(), 426);
  EXPECT_EQ(w->MinWidth(), 64);
  EXPECT_EQ(w->MinHeight(), 64);
  EXPECT_EQ(w->MaxWidth(), 32000);
  EXPECT_EQ(w->MaxHeight(), 32000);
  EXPECT_TRUE(w->Resizeable());
  EXPECT_TRUE(w->LiveResize());
  EXPECT_FALSE(w->MaximizeButton());
  EXPECT_TRUE(w->CloseButton());
  EXPECT_TRUE(w->MinimizeButton());
  EXPECT_EQ(w->Frame(), Window::Document);
  EXPECT_FALSE(w->HasBackColor());
  ASSERT_TRUE(w->MenuBar() != nil);
  EXPECT_TRUE(w->MenuEntry("ResetZoom") != nil);

  // The fourteen controls in creation order.
  const std::vector<String> order = {"Tab",          "G",       "G",       "Grid",      "KT",
                                     "Scroll",       "Scroll1", "Stat",    "Timer1",    "BevelButton1",
                                     "BevelButton2", "Timer2",  "Thread1", "versSocket"};
  ASSERT_EQ(w->ControlCount(), static_cast<Int32>(order.size()));
  for (Int32 i = 0; i < w->ControlCount(); ++i) EXPECT_EQ(w->ControlAt(i)->Name(), order[i]) << i;
  EXPECT_EQ(w->ControlAt(1)->Index(), 1);
  EXPECT_EQ(w->ControlAt(2)->Index(), 0);

  // G(1) as built; the opening's ResizeGraphs then stacks it (below).
  const Designed visible[] = {
      {"Tab", -1, {20, 46, 692, 344}, true, true, true, true, 0},
      {"G", 0, {-20, 36, 5, 5}, false, false, false, false, 1},
      {"Grid", -1, {724, 46, 246, 380}, false, true, true, true, 1},
      // Designed 23 high; the bar's set-up makes it 24.
      {"KT", -1, {0, 0, 970, 24}, true, true, true, false, 3},
      {"Scroll", -1, {20, 393, 692, 16}, true, false, true, true, 2},
      {"Scroll1", -1, {20, 410, 692, 16}, true, false, true, true, 3},
      {"Stat", -1, {20, 27, 691, 14}, true, true, true, false, 4},
      {"BevelButton1", -1, {724, 23, 123, 24}, false, true, true, false, 5},
      {"BevelButton2", -1, {847, 23, 123, 24}, false, true, true, false, 6},
  };
  for (const Designed& d : visible) {
    auto c = w->ControlNamed<RectControl>(d.name, d.index);
    ASSERT_TRUE(c != nil) << d.name;
    EXPECT_EQ(BoxOf(*c), d.box) << d.name;
    EXPECT_EQ(c->LockLeft(), d.left) << d.name;
    EXPECT_EQ(c->LockTop(), d.top) << d.name;
    EXPECT_EQ(c->LockRight(), d.right) << d.name;
    EXPECT_EQ(c->LockBottom(), d.bottom) << d.name;
    EXPECT_EQ(c->TabIndex(), d.focus) << d.name;
    EXPECT_TRUE(c->Visible()) << d.name;
    EXPECT_TRUE(c->Enabled()) << d.name;
    EXPECT_TRUE(c->AutoDeactivate()) << d.name;
    EXPECT_EQ(c->HelpTag(), "") << d.name;
  }

  // The tab panel, the graph panels and the text controls.
  auto tab = w->Tab();
  EXPECT_EQ(tab->PanelCount(), 1);
  EXPECT_EQ(tab->Caption(0), "Default");
  EXPECT_EQ(tab->Value(), 0);
  EXPECT_EQ(tab->TextSize(), 10);
  EXPECT_EQ(tab->TextFont(), "Geneva");
  auto g1 = w->G(1);
  auto g0 = w->G(0);
  ASSERT_TRUE(g1 != nil);
  ASSERT_TRUE(g0 != nil);
  EXPECT_TRUE(w->G(2) == nil);
  EXPECT_TRUE(w->G(-1) == nil);
  EXPECT_TRUE(g1->Parent() == tab);
  EXPECT_EQ(g1->PanelIndex(), 0);
  EXPECT_TRUE(g0->Parent() == nil);
  for (auto g : {g1, g0}) {
    EXPECT_TRUE(g->AcceptFocus());
    EXPECT_FALSE(g->UseFocusRing());
    EXPECT_FALSE(g->DoubleBuffer());
    EXPECT_FALSE(g->AcceptTabs());
    EXPECT_EQ(g->MinBottom, 0);
    EXPECT_EQ(g->MaxBottom, 0);
    EXPECT_TRUE(g->Items.Ubound() == 0);
  }
  EXPECT_FALSE(g1->EraseBackground());
  EXPECT_TRUE(g0->EraseBackground());
  EXPECT_TRUE(g0->FinalPic == nil) << "member 0 never draws";
  EXPECT_TRUE(g1->FinalPic != nil);

  auto stat = w->Stat();
  EXPECT_EQ(stat->Text(), "");
  EXPECT_EQ(stat->TextSize(), 10);
  EXPECT_EQ(stat->TextAlign(), Label::AlignLeft);
  EXPECT_FALSE(stat->Multiline());
  EXPECT_EQ(w->BevelButton1()->Caption(), "Disable All");
  EXPECT_EQ(w->BevelButton2()->Caption(), "Enable All");
  for (auto b : {w->BevelButton1(), w->BevelButton2()}) {
    EXPECT_EQ(b->TextSize(), 10);
    EXPECT_EQ(b->CaptionAlign(), 3);
    EXPECT_EQ(b->ButtonType(), BevelButton::PushType);
    EXPECT_FALSE(b->Value());
    EXPECT_FALSE(b->AcceptFocus());
  }
  EXPECT_FALSE(w->KT()->AcceptFocus());

  // An empty grid of four columns with a header row, in the designed colours.
  auto grid = w->Grid();
  EXPECT_EQ(grid->Cols(), 4);
  EXPECT_EQ(grid->Rows(), 0);
  EXPECT_TRUE(grid->HasHeader());
  EXPECT_EQ(grid->DefaultRowHeight(), 16);
  EXPECT_FALSE(grid->HorizontalScrollbar());
  EXPECT_TRUE(grid->HasSelectionColor());
  EXPECT_EQ(grid->SelectionColor(), HexColor(0x2FE1EB));
  EXPECT_TRUE(grid->HasCellGridLineColor());
  EXPECT_EQ(grid->CellEvenColor(), HexColor(0xDEDEDE));
  EXPECT_EQ(grid->StartupMacFont(), "Geneva");
  EXPECT_EQ(grid->StartupMacFontSize(), 10);

  // Scroll bars: value 0, the offset bar's range 0 to 0; the span bar's
  // maximum is already the opening's Redraw: 0 - Globe::MaxTime.
  auto scroll = w->Scroll();
  auto scroll1 = w->Scroll1();
  EXPECT_EQ(scroll->Value(), 0);
  EXPECT_EQ(scroll->Minimum(), 0);
  EXPECT_EQ(scroll->Maximum(), 0);
  EXPECT_EQ(scroll->LineStep(), 10);
  EXPECT_EQ(scroll->PageStep(), 20);
  EXPECT_EQ(scroll1->Value(), 0);
  EXPECT_EQ(scroll1->Minimum(), 0);
  EXPECT_EQ(scroll1->Maximum(), -20000);
  EXPECT_EQ(scroll1->LineStep(), 100);
  EXPECT_EQ(scroll1->PageStep(), 200);
  for (auto s : {scroll, scroll1}) {
    EXPECT_TRUE(s->LiveScroll());
    EXPECT_FALSE(s->AcceptFocus());
  }

  // Timers and the thread.
  EXPECT_EQ(w->Timer1()->Mode(), Timer::ModeMultiple);
  EXPECT_EQ(w->Timer1()->Period(), 200);
  EXPECT_EQ(w->Timer2()->Mode(), Timer::ModeMultiple);
  EXPECT_EQ(w->Timer2()->Period(), 40);
  EXPECT_EQ(w->Thread1()->Priority, 5);
  EXPECT_EQ(w->Thread1()->StackSize, 0);
  EXPECT_TRUE(w->versSocket() != nil);

  // The accessor finds the same window again.
  EXPECT_TRUE(Main() == w);
}

TEST_F(WindowTest, OpeningStacksTheFirstPanel) {
  auto w = Main();
  EXPECT_EQ(BoxOf(*w->G(1)), (Box{20, 76, 690, 314}));
  EXPECT_TRUE(w->G(1)->LockLeft());
  EXPECT_TRUE(w->G(1)->LockRight());
}

TEST_F(WindowTest, AnchorsAfterResizingTo1200x600) {
  auto w = Main();
  w->Width(1200);
  w->Height(600);
  const std::pair<const char*, Box> expected[] = {
      {"Tab", {20, 46, 922, 518}},          {"Grid", {954, 46, 246, 554}},         {"KT", {0, 0, 1200, 24}},
      {"Scroll", {20, 567, 922, 16}},       {"Scroll1", {20, 584, 922, 16}},       {"Stat", {20, 27, 921, 14}},
      {"BevelButton1", {954, 23, 123, 24}}, {"BevelButton2", {1077, 23, 123, 24}},
  };
  for (const auto& [name, box] : expected) EXPECT_EQ(BoxOf(*w->ControlNamed<RectControl>(name)), box) << name;
  // The panel is stacked from Scroll: its width less 2, the height less 112.
  EXPECT_EQ(BoxOf(*w->G(1)), (Box{20, 76, 920, 488}));
  // G(0) is locked to no edge.
  EXPECT_EQ(BoxOf(*w->G(0)), (Box{-20, 36, 5, 5}));
}

TEST_F(WindowTest, SizeStaysWithinItsLimits) {
  auto w = Main();
  w->Width(10);
  w->Height(10);
  EXPECT_EQ(w->Width(), 64);
  EXPECT_EQ(w->Height(), 64);
  w->Width(40000);
  w->Height(40000);
  EXPECT_EQ(w->Width(), 32000);
  EXPECT_EQ(w->Height(), 32000);
}

TEST_F(WindowTest, SavedRectangleIsRestoredOnlyWithTopAndLeftOfAtLeastOne) {
  struct Case {
    SavedRect rect;
    bool restored;
  };
  const Case cases[] = {
      {{0, 50, 500, 700}, false},  {{50, 0, 500, 700}, false}, {{-5, 50, 500, 700}, false},
      {{50, -5, 500, 700}, false}, {{30, 10, 500, 700}, true}, {{40, 60, 480, 640}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.rect));
    Globe::ResetState();
    Save(c.rect);
    auto w = Main();
    LetItShow();
    if (c.restored) {
      EXPECT_EQ(w->Top(), c.rect.top);
      EXPECT_EQ(w->Left(), c.rect.left);
      EXPECT_EQ(w->Height(), c.rect.height);
      EXPECT_EQ(w->Width(), c.rect.width);
      // Stacked for the restored height.
      EXPECT_EQ(w->G(1)->Height(), c.rect.height - 112);
    } else {
      EXPECT_EQ(w->Height(), 426);
      EXPECT_EQ(w->Width(), 970);
    }
    // Nothing is stored while the rectangle is restored: the values the
    // next close writes are the ones that were read.
    EXPECT_EQ(Saved(), c.rect);
    w->Close();
  }
}

TEST_F(WindowTest, ARestoredRectangleIsFittedToTheScreenWithItsMenuBar) {
  const ScreenArea s = AvailableScreenArea();
  ASSERT_GT(s.Width, 200);
  ASSERT_GT(s.Height, 200);
  const Rect screen{s.Left, s.Top, s.Width, s.Height};
  // The frame that each rectangle gets, from the window manager's margins f
  // (the offscreen platform's thin frame) and the menu bar's height m.
  struct Case {
    const char* what;
    Int32 top, left, height, width;
    std::function<Rect(Testing::Margins f, Int32 m)> frame;
  };
  const Case cases[] = {
      // A damaged preferences file: every start would ask for a 4 GB window
      // picture, and the menus would lie above the screen.
      {"huge", 1, 1, 32767, 32767, [&](Testing::Margins, Int32) { return screen; }},
      {"off the right and bottom", s.Top + s.Height - 50, s.Left + s.Width - 60, 150, 160,
       [&](Testing::Margins f, Int32 m) {
         return Rect{s.Left + s.Width - 160 - f.Left - f.Right, s.Top + s.Height - 150 - m - f.Top - f.Bottom,
                     160 + f.Left + f.Right, 150 + m + f.Top + f.Bottom};
       }},
      {"menu bar above the screen", s.Top + 1, s.Left + 20, 100, s.Width + 300,
       [&](Testing::Margins f, Int32 m) {
         return Rect{s.Left, s.Top, s.Width, 100 + m + f.Top + f.Bottom};
       }},
      {"below the minimum", s.Top + 200, s.Left + 20, 5, 5,
       [&](Testing::Margins f, Int32 m) {
         return Rect{s.Left + 20 - f.Left, s.Top + 200 - m - f.Top, 64 + f.Left + f.Right, 64 + m + f.Top + f.Bottom};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globe::ResetState();
    Save({c.top, c.left, c.height, c.width});
    auto w = Main();
    // Fitting the window as it opens stores nothing.
    EXPECT_EQ(Globe::WinHeight, c.height);
    EXPECT_EQ(Globe::WinWidth, c.width);
    LetItShow();
    const Rect frame = FrameOf(*w);
    const Testing::WindowOnScreen top = Testing::OnScreen(*w);
    const Testing::Margins f = top.FrameMargins;
    const Int32 m = top.Bounds.Height - w->Height();
    EXPECT_GT(m, 0) << "a menu bar above the content";
    EXPECT_EQ(frame, c.frame(f, m));
    EXPECT_TRUE(frame.Left >= screen.Left && frame.Top >= screen.Top &&
                frame.Left + frame.Width <= screen.Left + screen.Width &&
                frame.Top + frame.Height <= screen.Top + screen.Height);
    w->Close();
  }
}

TEST_F(WindowTest, MovesAndResizesAreStoredOnlyWhileOpen) {
  // A saved height below the minimum: the restore clamps it, and stores nothing.
  Save({30, 40, 20, 700});
  auto w = Main();
  EXPECT_EQ(w->Height(), 64);
  EXPECT_EQ(Globe::WinHeight, 20);

  w->Left(120);
  EXPECT_EQ(Saved(), (SavedRect{30, 120, 64, 700}));

  w->Width(1000);
  w->Height(500);
  EXPECT_EQ(Saved(), (SavedRect{30, 120, 500, 1000}));
  EXPECT_EQ(w->G(1)->Height(), 500 - 112);

  w->isOpen = false;
  w->Left(300);
  w->Width(900);
  EXPECT_EQ(Globe::WinLeft, 120);
  EXPECT_EQ(Globe::WinWidth, 1000);
  // Resizing still stacks the panels.
  EXPECT_EQ(w->G(1)->Width(), 900 - 20 - 258 - 2);
}

TEST_F(WindowTest, CloseRequestsWriteThePreferencesOnce) {
  Ref<FolderItem> data = Globe::TelvaneFolder();
  ASSERT_TRUE(data != nil);
  Ref<FolderItem> prefs = data->Child("Telvane Prefs");
  if (prefs->Exists()) {
    ASSERT_TRUE(prefs->Delete());
  }

  auto w = Main();
  w->Left(77);
  EXPECT_TRUE(w->RequestClose(true));
  EXPECT_TRUE(w->IsClosed());
  EXPECT_FALSE(w->isOpen);
  EXPECT_TRUE(Globe::Quitting);
  EXPECT_TRUE(Globe::PrefsSaved);
  ASSERT_TRUE(prefs->Exists());
  EXPECT_GT(prefs->Length(), 0);

  // A second close request in the same run writes nothing.
  ASSERT_TRUE(prefs->Delete());
  auto again = Main();
  EXPECT_FALSE(again == w);
  EXPECT_TRUE(again->RequestClose(false));
  EXPECT_FALSE(Globe::Quitting);
  EXPECT_FALSE(prefs->Exists());
  EXPECT_TRUE(Responder::Messages().empty());
}

TEST_F(WindowTest, TitleNamesTheFirstLog) {
  const String text = testsupport::ReadFile(testsupport::Fixture("import/user.csv"));
  ASSERT_FALSE(text.empty());
  auto w = Main();
  EXPECT_EQ(w->Title(), "Telvane");

  struct Case {
    const char* file;  // nullptr: the demo log
    const char* title;
  };
  const Case cases[] = {{nullptr, "Telvane: DemoFile.csv"}, {"run 1.csv", "Telvane: run 1.csv"}};
  for (const Case& c : cases) {
    Globe::Files = NewList<Ref<File>>();
    Ref<FolderItem> f = c.file ? New<FolderItem>(testsupport::TempHome() + "/" + c.file) : nil;
    w->ImportKorvelUser(text, f);
    ASSERT_EQ(Globe::Files.Ubound(), 1);
    w->SetFile(1);
    EXPECT_EQ(w->Title(), c.title);
  }
  // With every log closed the title is the program's name again.
  Globe::Files = NewList<Ref<File>>();
  w->SetFile(1);
  EXPECT_EQ(w->Title(), "Telvane");
}

TEST_F(WindowTest, ImporterForwardsAndHelpers) {
  auto w = Main();
  w->ImportKorvelDealer(testsupport::ReadFile(testsupport::Fixture("import/dealer.txt")), nil);
  w->ImportKorvelLogger(testsupport::ReadFile(testsupport::Fixture("import/logger.csv")), nil);
  w->ImportKorvelUser("", nil);
  ASSERT_EQ(Globe::Files.Ubound(), 2);
  EXPECT_EQ(Globe::Files(1)->Items(1)->Name, "Time");
  EXPECT_EQ(Globe::Files(2)->Name, "DemoFile.csv");
  EXPECT_TRUE(w->AddItem("", true) == nil);
  EXPECT_EQ(w->AddItem("RPM", false)->Name, "RPM");
  EXPECT_EQ(w->Signed(40000), 40000 - 65536);
  EXPECT_EQ(w->Signed8(200), 200 - 256);
}

// What an importer found that the user must know comes up in a message box;
// a log file is read by slices under the same rule.
TEST_F(WindowTest, ImportersTellWhatTheyFound) {
  auto w = Main();
  Responder::Reset();
  String damaged = "Interval (ms),20\n";
  for (int k = 0; k < 100; ++k) damaged += "0:0:0:0:1\n";
  damaged += ",a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t\n";  // 2000 zeros, more than the text holds
  w->ImportKorvelUser(damaged, nil);
  ASSERT_EQ(Globe::Files.Ubound(), 1);
  ASSERT_EQ(Responder::Messages().size(), 1u);
  EXPECT_TRUE(BeginsWith(Responder::Messages()[0], "This Log Is Damaged. A Header Line Late In The Log (Line 102)"));

  Globe::Files = NewList<Ref<File>>();
  Responder::Reset();
  const String path = testsupport::TempHome() + "/run 2.csv";
  {
    auto out = New<FolderItem>(path)->CreateTextFile();
    ASSERT_TRUE(out != nil);
    out->Write(testsupport::ReadFile(testsupport::Fixture("import/logger.csv")));
    out->Close();
  }
  const OpenedLogFile opened = w->ImportLogFile(New<FolderItem>(path));
  EXPECT_TRUE(opened.Readable);
  EXPECT_EQ(opened.Format, LogFormat::Logger);
  EXPECT_TRUE(opened.Added);
  ASSERT_EQ(Globe::Files.Ubound(), 1);
  EXPECT_EQ(Globe::Files(1)->Name, "run 2.csv");
  EXPECT_TRUE(Responder::Messages().empty());

  // Too large for the memory the machine can give: no log, and a message.
  Globe::Files = NewList<Ref<File>>();
  SetAvailableMemoryForTesting(1);
  EXPECT_FALSE(w->ImportLogFile(New<FolderItem>(path)).Added);
  SetAvailableMemoryForTesting(-1);
  EXPECT_EQ(Globe::Files.Ubound(), 0);
  ASSERT_EQ(Responder::Messages().size(), 1u);
  EXPECT_TRUE(BeginsWith(Responder::Messages()[0], "This Log Needs About "));

  // A file of no known format is left to the caller, which refuses it; a
  // missing one is not readable.
  Responder::Reset();
  {
    auto out = New<FolderItem>(path)->CreateTextFile();
    ASSERT_TRUE(out != nil);
    out->Write("Interval (ms)\n");
    out->Close();
  }
  const OpenedLogFile unknown = w->ImportLogFile(New<FolderItem>(path));
  EXPECT_TRUE(unknown.Readable);
  EXPECT_EQ(unknown.Format, LogFormat::Unknown);
  EXPECT_FALSE(unknown.Added);
  EXPECT_FALSE(w->ImportLogFile(New<FolderItem>(path + "x")).Readable);
  EXPECT_FALSE(w->ImportLogFile(nil).Readable);
  EXPECT_EQ(Globe::Files.Ubound(), 0);
  EXPECT_TRUE(Responder::Messages().empty());
}
