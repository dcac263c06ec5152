// The template tabs across a restart: the preferences list the tabs, start-up
// reopens those whose files are in the Templates folder, and the next quit
// lists what is open.
#include "tests/app/ShellFixture.h"

#include "app/PrefsFile.h"
#include "commands/PanelBudget.h"
#include "commands/TemplateFile.h"
#include "platform/Memory.h"
#include "platform/desktop/Timer.h"
#include "window/Window1.h"

#include <sys/stat.h>

using namespace shelltest;
using testsupport::ReadFile;
using testsupport::WriteFile;

TEST_F(ShellTest, StartUpReopensTheListedTemplatesAndTheNextQuitListsThem) {
  // Boost: two graphs; Fuel Map: one; "Gone" has no file.
  const String one = ReadFile(testsupport::Fixture("commands/one-item.tvt"));
  const String two = ReadFile(testsupport::Fixture("commands/two-graphs.tvt"));
  fs::create_directories(DataFolder() + "/Templates");
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Boost.tvt", two));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Fuel Map.tvt", one));
  PrefsFile::Contents c;
  c.TabNames = {"Boost", "Gone", "Fuel Map"};
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));

  App()->Event_Open();
  EXPECT_TRUE(ShownWindows().empty()) << "no prompt";
  EXPECT_TRUE(Responder::Messages().empty());
  EXPECT_FALSE(App()->Quitting());
  Ref<class Window1> w = Window1();
  ASSERT_EQ(w->Tab()->PanelCount(), 3);
  EXPECT_EQ(w->Tab()->Caption(1), "Boost");
  EXPECT_EQ(w->Tab()->Caption(2), "Fuel Map");
  EXPECT_EQ(w->Tab()->Value(), 0);
  ASSERT_EQ(w->GCount, 4);
  EXPECT_EQ(w->G(1)->PanelIndex(), 0);
  EXPECT_EQ(w->G(2)->PanelIndex(), 1);
  EXPECT_EQ(w->G(3)->PanelIndex(), 1);
  EXPECT_EQ(w->G(4)->PanelIndex(), 2);
  ASSERT_EQ(w->G(2)->Items.Ubound(), 3);
  EXPECT_EQ(w->G(2)->Items(2)->Name, "RPM");
  ASSERT_EQ(w->G(4)->Items.Ubound(), 1);
  EXPECT_EQ(w->G(4)->Items(1)->Max, 8000);
  for (Int32 i = 2; i <= 4; ++i) EXPECT_EQ(w->G(i)->CurTime, 0) << i;

  EXPECT_TRUE(w->RequestClose());
  const PrefsFile::Reading r = PrefsFile::Decode(ReadFile(PrefsPath()));
  ASSERT_TRUE(r.Complete);
  EXPECT_EQ(r.Values.TabNames, (Array<String>{"Boost", "Fuel Map"}));
  EXPECT_TRUE(r.Values.Agreed);
}

// A listed template that the reader refuses opens no tab and is named in a
// message; the tabs listed after it still open.
TEST_F(ShellTest, StartUpSaysWhichListedTemplateCouldNotBeOpened) {
  const String one = ReadFile(testsupport::Fixture("commands/one-item.tvt"));
  const String damaged = one.substr(0, one.size() - 4);
  fs::create_directories(DataFolder() + "/Templates");
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Cut.tvt", damaged));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Fuel Map.tvt", one));
  PrefsFile::Contents c;
  c.TabNames = {"Cut", "Fuel Map"};
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));

  App()->Event_Open();
  EXPECT_EQ(Responder::Messages(), std::vector<String>{"The Template File \"Cut.tvt\" Is Damaged. It Was Not Opened."});
  EXPECT_FALSE(App()->Quitting());
  Ref<class Window1> w = Window1();
  ASSERT_EQ(w->Tab()->PanelCount(), 2);
  EXPECT_EQ(w->Tab()->Caption(1), "Fuel Map");
  EXPECT_EQ(w->Tab()->Value(), 0);
  EXPECT_EQ(w->GCount, 2);
  EXPECT_EQ(ReadFile(DataFolder() + "/Templates/Cut.tvt"), damaged);
}

namespace {
// A page of n graphs, each holding the time channel alone.
String WidePage(Int32 n) {
  TemplateFile::Page page;
  for (Int32 i = 0; i < n; ++i) {
    TemplateFile::GraphRecord g;
    TemplateFile::ItemRecord time;
    time.Name = "Time";
    g.Items.Append(time);
    page.Graphs.Append(g);
  }
  String bytes;
  EXPECT_TRUE(TemplateFile::Encode(page, &bytes));
  return bytes;
}

// Preferences listing the name `times` times, the terms accepted.
void ListTimes(const String& name, size_t times) {
  PrefsFile::Contents c;
  for (size_t i = 0; i < times; ++i) c.TabNames.Append(name);
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));
}

// A page of one graph holding the time channel and n - 1 more items.
String TallPage(Int32 n) {
  TemplateFile::Page page;
  TemplateFile::GraphRecord g;
  for (Int32 i = 0; i < n; ++i) {
    TemplateFile::ItemRecord item;
    item.Name = i == 0 ? String("Time") : "Item " + Str(static_cast<Int64>(i));
    g.Items.Append(item);
  }
  page.Graphs.Append(g);
  String bytes;
  EXPECT_TRUE(TemplateFile::Encode(page, &bytes));
  return bytes;
}

// The item names' bytes of TallPage(n).
Int64 TallNames(Int32 n) {
  Int64 names = 4;
  for (Int32 i = 1; i < n; ++i) names += static_cast<Int64>(("Item " + Str(static_cast<Int64>(i))).size());
  return names;
}

Array<String> ListedAtQuit() { return PrefsFile::Decode(ReadFile(PrefsPath())).Values.TabNames; }

class StartupBudgetTest : public ShellTest {
protected:
  void TearDown() override {
    PanelBudget::SetStartupBytesForTesting(-1);
    PanelBudget::SetStartupPanelsForTesting(-1);
    SetAvailableMemoryForTesting(-1);
    ShellTest::TearDown();
  }
};
}  // namespace

// One template listed five times: the tabs open until the next would pass
// the panels that start-up opens (a figure set for the test), and one
// message names the rest; the next quit lists what opened.
TEST_F(StartupBudgetTest, TabsOpenUntilThePanelBoundAndOneMessageNamesTheRest) {
  fs::create_directories(DataFolder() + "/Templates");
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Wide.tvt", WidePage(300)));
  ListTimes("Wide", 5);
  PanelBudget::SetStartupPanelsForTesting(700);

  App()->Event_Open();
  EXPECT_EQ(
      Responder::Messages(),
      std::vector<String>{
          "These Listed Template Tabs Were Not Opened, As Start-Up Opens At Most 700 Graphs: \"Wide\" (3 Times)."});
  Ref<class Window1> w = Window1();
  ASSERT_EQ(w->Tab()->PanelCount(), 3);
  ASSERT_EQ(w->GCount, 601);
  for (Int32 i = 2; i <= w->GCount; ++i) {
    const Ref<Graph> g = w->G(i);
    EXPECT_EQ(g->PanelIndex(), (i - 2) / 300 + 1) << i;
    ASSERT_EQ(g->Items.Ubound(), 1) << i;
    EXPECT_EQ(g->Items(1)->Name, "Time");
  }
  EXPECT_FALSE(App()->Quitting());

  // The tabs left at the bound stay listed.
  EXPECT_TRUE(w->RequestClose());
  EXPECT_EQ(PrefsFile::Decode(ReadFile(PrefsPath())).Values.TabNames,
            (Array<String>{"Wide", "Wide", "Wide", "Wide", "Wide"}));
}

// The memory rule of the importers bounds the panels in all: with room for
// one page and a half, one tab opens.
TEST_F(StartupBudgetTest, TabsOpenUntilTheMemoryBudget) {
  fs::create_directories(DataFolder() + "/Templates");
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Wide.tvt", WidePage(300)));
  ListTimes("Wide", 4);
  // What one page of 300 costs in the window (970 x 426): 690 x 1 pixels a panel.
  const Int64 page = 300 * PanelBudget::PanelBytes(690, 1, 1, 4);
  SetAvailableMemoryForTesting((Int64{64} << 20) + page * 3 / 2);

  App()->Event_Open();
  EXPECT_EQ(Responder::Messages(), std::vector<String>{"These Listed Template Tabs Were Not Opened, As Their Graphs "
                                                       "Would Need More Memory Than The Computer Can Give: \"Wide\" "
                                                       "(3 Times)."});
  EXPECT_EQ(Window1()->Tab()->PanelCount(), 2);
  EXPECT_EQ(Window1()->GCount, 301);
}

// Every refused file of the list is named in one message, each once; the
// good tabs around them open.
TEST_F(StartupBudgetTest, RefusedFilesAreNamedInOneMessage) {
  const String one = ReadFile(testsupport::Fixture("commands/one-item.tvt"));
  fs::create_directories(DataFolder() + "/Templates");
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Cut.tvt", one.substr(0, one.size() - 4)));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Notes.tvt", "Interval (ms),RPM\n"));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Fuel Map.tvt", one));
  PrefsFile::Contents c;
  c.TabNames = {"Cut", "Fuel Map", "Notes", "Cut"};
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));

  App()->Event_Open();
  EXPECT_EQ(Responder::Messages(), std::vector<String>{"The Template File \"Cut.tvt\" Is Damaged. It Was Not Opened.\n"
                                                       "The File \"Notes.tvt\" Is Not A Template File. It Was Not "
                                                       "Opened."});
  EXPECT_EQ(Window1()->Tab()->PanelCount(), 2);
  EXPECT_EQ(Window1()->Tab()->Caption(1), "Fuel Map");
}

// What the panels hold counts, and reading their files: one graph of many
// items listed six times opens until start-up's bytes are taken, with one
// message, and every listed tab stays listed.
TEST_F(StartupBudgetTest, TabsOpenUntilTheStartUpBytesAndOneMessageNamesTheRest) {
  fs::create_directories(DataFolder() + "/Templates");
  const String tall = TallPage(2000);
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Tall.tvt", tall));
  ListTimes("Tall", 6);
  // One full-height panel of the window (970 x 426) and its 2000 item copies.
  const Int64 page = PanelBudget::PanelBytes(690, 314, 2000, TallNames(2000));
  // Room for two pages' panels, less than that and reading the second file,
  // which is held while its page is built.
  const Int64 bound = 2 * page + TemplateFile::ReadingBytes(static_cast<Int64>(tall.size())) - 1;
  PanelBudget::SetStartupBytesForTesting(bound);

  App()->Event_Open();
  EXPECT_EQ(Responder::Messages(),
            std::vector<String>{"These Listed Template Tabs Were Not Opened, As Start-Up Gives The Graphs Of The "
                                "Listed Tabs At Most " +
                                Str((bound + (1 << 19)) >> 20) + " MB Of Memory: \"Tall\" (5 Times)."});
  Ref<class Window1> w = Window1();
  ASSERT_EQ(w->Tab()->PanelCount(), 2);
  ASSERT_EQ(w->GCount, 2);
  EXPECT_EQ(w->G(2)->Items.Ubound(), 2000);
  EXPECT_TRUE(w->RequestClose());
  EXPECT_EQ(ListedAtQuit(), (Array<String>{"Tall", "Tall", "Tall", "Tall", "Tall", "Tall"}));
}

// The tabs left at the bound keep their places in the list among the open
// ones, also after tabs are closed and made; a missing or damaged file's tab
// goes.
TEST_F(StartupBudgetTest, TabsLeftAtTheBoundKeepTheirPlacesInTheList) {
  const String one = ReadFile(testsupport::Fixture("commands/one-item.tvt"));
  fs::create_directories(DataFolder() + "/Templates");
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/One.tvt", one));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Cut.tvt", one.substr(0, one.size() - 4)));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Tall.tvt", TallPage(2000)));
  PrefsFile::Contents c;
  c.TabNames = {"One", "Gone", "Cut", "Two", "Tall", "One"};
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Two.tvt", one));
  // Room for the small pages, not for the tall one.
  const Int64 small = PanelBudget::PanelBytes(690, 314, 1, 3) + TemplateFile::ReadingBytes(one.size());
  ASSERT_LE(2 * small, Int64{5} << 20);
  ASSERT_GT(2 * small + PanelBudget::PanelBytes(690, 314, 2000, TallNames(2000)), Int64{5} << 20);
  PanelBudget::SetStartupBytesForTesting(Int64{5} << 20);

  App()->Event_Open();
  EXPECT_EQ(Responder::Messages(),
            std::vector<String>{"The Template File \"Cut.tvt\" Is Damaged. It Was Not Opened.\nThese Listed Template "
                                "Tabs Were Not Opened, As Start-Up Gives The Graphs Of The Listed Tabs At Most 5 MB "
                                "Of Memory: \"Tall\", \"One\"."});
  Ref<class Window1> w = Window1();
  ASSERT_EQ(w->Tab()->PanelCount(), 3);
  EXPECT_EQ(w->TemplateTabList(), (Array<String>{"One", "Two", "Tall", "One"}));

  // Closing "Two" takes the held ones to the page before; a new tab comes after them.
  w->Tab()->Value(2);
  w->ClearTemp();
  Responder::PressInNextModal("YESBTN", {{"Msg", "New"}});
  w->NewTemp();
  EXPECT_EQ(w->TemplateTabList(), (Array<String>{"One", "Tall", "One", "New"}));
  w->Tab()->Value(1);
  w->ClearTemp();
  EXPECT_EQ(w->TemplateTabList(), (Array<String>{"Tall", "One", "New"}));
  EXPECT_TRUE(w->RequestClose());
  EXPECT_EQ(ListedAtQuit(), (Array<String>{"Tall", "One", "New"}));
}

// A quit while start-up opens the listed tabs keeps those not yet opened.
TEST_F(StartupBudgetTest, AQuitDuringStartUpKeepsTheTabsNotYetOpened) {
  fs::create_directories(DataFolder() + "/Templates");
  for (const char* name : {"A", "B", "C"})
    ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/" + name + ".tvt",
                          ReadFile(testsupport::Fixture("commands/one-item.tvt"))));
  PrefsFile::Contents c;
  c.TabNames = {"A", "B", "C"};
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));
  // Quit, as the menu gives it, once the first tab is open.
  Ref<Timer> quit = New<Timer>();
  quit->Action = [&](Timer& t) {
    for (const auto& win : OpenWindows())
      if (const auto main = As<class Window1>(win); main && main->Tab()->PanelCount() > 1) {
        t.Mode(Timer::ModeOff);
        App()->Quit(0);
        return;
      }
  };
  quit->Period(0);
  quit->Mode(Timer::ModeMultiple);

  App()->Event_Open();
  quit->Mode(Timer::ModeOff);
  EXPECT_TRUE(App()->Quitting());
  EXPECT_TRUE(Responder::Messages().empty());
  EXPECT_EQ(ListedAtQuit(), (Array<String>{"A", "B", "C"}));
}

// A listed tab's file that links to what is not a template is named as the
// list names it, not by the link's target.
TEST_F(StartupBudgetTest, ARefusedLinkIsNamedAsListed) {
  const std::string templates = DataFolder() + "/Templates";
  fs::create_directories(templates);
  ASSERT_TRUE(WriteFile(DataHome() + "/notes.txt", "Interval (ms),RPM\n"));
  ASSERT_EQ(mkfifo((DataHome() + "/pipe").c_str(), 0600), 0);
  fs::create_symlink(DataHome() + "/notes.txt", templates + "/Z.tvt");
  fs::create_symlink(DataHome() + "/pipe", templates + "/P.tvt");
  PrefsFile::Contents c;
  c.TabNames = {"Z", "P"};
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));

  App()->Event_Open();
  EXPECT_EQ(Responder::Messages(),
            std::vector<String>{"The File \"Z.tvt\" Is Not A Template File. It Was Not Opened.\n"
                                "The File \"P.tvt\" Is Not A Template File. It Was Not Opened."});
  EXPECT_EQ(Window1()->Tab()->PanelCount(), 1);
}

// The listed pages open stacked as the window stacks a page, the shown page's
// first graph selected, and stay so when a tab between them is closed and when
// the window is resized.
TEST_F(StartupBudgetTest, TheListedPagesAreStackedAfterStartUpAClosedTabAndAResize) {
  fs::create_directories(DataFolder() + "/Templates");
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Five.tvt", WidePage(5)));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Two.tvt", WidePage(2)));
  ASSERT_TRUE(WriteFile(DataFolder() + "/Templates/Three.tvt", WidePage(3)));
  PrefsFile::Contents c;
  c.TabNames = {"Five", "Two", "Three", "Five"};
  c.Agreed = true;
  ASSERT_TRUE(WriteFile(PrefsPath(), PrefsFile::Encode(c)));

  App()->Event_Open();
  ASSERT_TRUE(Responder::Messages().empty());
  Ref<class Window1> w = Window1();
  // Every page's panels in the order of their numbers, each k of n at its share.
  const auto expectStacked = [&](const std::vector<Int32>& counts) {
    ASSERT_EQ(w->Tab()->PanelCount(), static_cast<Int32>(counts.size()));
    std::vector<Int32> k(counts.size(), 0);
    for (Int32 i = 1; i <= w->GCount; ++i) {
      const Ref<Graph> g = w->G(i);
      const auto p = static_cast<size_t>(g->PanelIndex());
      ASSERT_LT(p, counts.size());
      const Int32 h = std::max(1, (w->Height() - 112) / counts[p]);
      EXPECT_EQ(g->Left(), w->Scroll()->Left()) << i;
      EXPECT_EQ(g->Width(), w->Scroll()->Width() - 2) << i;
      EXPECT_EQ(g->Height(), h) << i;
      EXPECT_EQ(g->Top(), 76 + k[p]++ * h) << i;
      EXPECT_TRUE(g->LockLeft() && g->LockRight()) << i;
      EXPECT_EQ(g->IsShown(), static_cast<Int32>(p) == w->Tab()->Value()) << i;
    }
    EXPECT_EQ(k, counts);
    EXPECT_TRUE(w->GSel == w->G(1));
  };
  expectStacked({1, 5, 2, 3, 5});

  w->Tab()->Value(2);
  w->ClearTemp();
  expectStacked({1, 5, 3, 5});

  w->Height(700);
  expectStacked({1, 5, 3, 5});
  w->Height(300);
  expectStacked({1, 5, 3, 5});
}
