// The command dispatcher: opening a log with format detection, closing logs,
// stepping, playback, zoom with re-centring, and the graph panels' keys.
#include "tests/window/CursorFixture.h"

#include <sys/stat.h>

#include <iostream>
#include <vector>

#include "app/ResourceTexts.h"
#include "commands/CommandWords.h"
#include "import/Import.h"
#include "platform/Date.h"
#include "platform/FolderItem.h"
#include "platform/Memory.h"
#include "platform/WholeFile.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Testing.h"
#include "tests/support/DeviceNode.h"
#include "tests/support/TempHome.h"
#include "window/ToolbarPictures.h"

using namespace windowtest;

namespace {

using S = std::vector<String>;

// Compares whole entries, so a window's text has to be given with its prefix, as in "Msg=...".
bool Has(const S& items, const String& item) { return std::find(items.begin(), items.end(), item) != items.end(); }

// Keeps the order in which things were shown. Comparing the result with a full list therefore also
// proves that nothing else appeared.
std::vector<String> Kinds() {
  std::vector<String> out;
  for (const auto& s : Responder::Shown()) out.push_back(s.Kind);
  return out;
}

// Every panel's cursor, in panel order.
std::vector<Double> Cursors(class Window1& w) {
  std::vector<Double> out;
  // Panels are numbered from 1 to GCount.
  for (Int32 i = 1; i <= w.GCount; ++i) out.push_back(w.G(i)->CurTime);
  return out;
}

// Gives each test the main window in w with no log loaded. Much of the state under test lives in
// Globe and Responder rather than in the window, so tests that loop over cases reset what the
// previous round left behind.
class CommandsTest : public WindowTest {
protected:
  void SetUp() override {
    // The base class prepares the surroundings first; Main() then hands out the window.
    WindowTest::SetUp();
    w = Main();
  }
  // A log loaded as opening one leaves it: offered, listed and drawn.
  void Load(Int32 samples = 6001, S items = {"Alpha", "Beta"}) {
    // Fills Globe directly instead of going through the Open command, so no dialog or message is
    // recorded. The log has to be in Files before the graph and the list take their items from it.
    // With a sample every 10 ms, the default 6001 samples span 0 to 60000 ms, and the graph ends
    // up with Time, Alpha and Beta.
    Globe::Files.Append(MakeLog("a.csv", items, samples));
    w->GraphAddItems();
    w->ListItems();
    w->Redraw();
  }
  // Answers the next open dialog with a file of that content.
  static std::string LogFile(const std::string& name, const std::string& text) {
    // Writes the file and returns its path; the test itself passes that path to
    // Responder::AnswerFile. The file keeps the exact name given, since the expected messages
    // quote it, and the directory is named after it so that cases don't share one.
    const std::string path = testsupport::FreshDir("logs-" + name) + "/" + name;
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(testsupport::WriteFile(path, text));
    return path;
  }
  Ref<class Window1> w;
};

TEST_F(CommandsTest, OpenIsRefusedWhileALogIsLoaded) {
  Load();
  // Puts a second page in front, so the checks below can show that a refused Open leaves the page
  // at 1.
  ShowNewPage(*w, "Second");
  const S before = Names(*w->G(1));
  // 0 takes the way through the file dialog, 1 the way to the demo log; both have to be refused.
  for (Int32 demo : {0, 1}) {
    // Clears the record so that the single expected message belongs to this round alone.
    Responder::Reset();
    w->PCommand("Open", demo);
    EXPECT_EQ(Responder::Messages(), S{"Only one file at a time for now."}) << demo;
    EXPECT_EQ(Kinds(), S{"MsgBox"}) << "no dialog, no question";
  }
  EXPECT_EQ(w->Tab()->Value(), 1);
  EXPECT_EQ(Globe::Files.Ubound(), 1);
  EXPECT_EQ(Names(*w->G(1)), before);
}

TEST_F(CommandsTest, EachKindOfLogGoesToItsImporter) {
  const struct {
    const char* fixture;
    // The importers share this signature, so the test can call the right one itself and compare
    // its result with the log that Open produced from the same file.
    ImportResult (*importer)(const LogSource&, const String*, const ImportProgress&);
  } cases[] = {
      {"probe/logger-old.csv", &ImportKorvelLoggerOld},
      {"probe/logger.csv", &ImportKorvelLogger},
      {"probe/user.csv", &ImportKorvelUser},
      {"probe/dealer.txt", &ImportKorvelDealer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Open refuses to work while a log is loaded, so the log of the previous round has to go
    // first.
    w->PCommand("CloseAll", 0);
    Responder::Reset();
    const std::string path = testsupport::Fixture(c.fixture);
    const String name = FolderItem(path).Name();
    const Ref<File> expected = c.importer(testsupport::ReadFile(path), &name, {}).Log;
    ASSERT_TRUE(expected);

    // Queued before the command, because the dialog opens and is answered inside PCommand.
    Responder::AnswerFile(path);
    w->PCommand("Open", 0);
    // ASSERT, as the next line indexes the first entry.
    ASSERT_EQ(Kinds(), S{"OpenDialog"});
    EXPECT_EQ(Responder::Shown()[0].Filter, "");
    ASSERT_EQ(Globe::Files.Ubound(), 1);
    const Ref<File> log = Globe::Files(1);
    EXPECT_EQ(log->Name, name);
    ASSERT_EQ(log->Items.Ubound(), expected->Items.Ubound());
    for (Int32 i = 1; i <= log->Items.Ubound(); ++i) {
      EXPECT_EQ(log->Items(i)->Name, expected->Items(i)->Name);
      EXPECT_EQ(log->Items(i)->Vals.Count(), expected->Items(i)->Vals.Count());
    }
    // Offered, listed and titled.
    EXPECT_EQ(Names(*w->G(1)).size(), static_cast<size_t>(log->Items.Ubound()));
    // One row fewer than the log has items, because the time channel is offered to the graph but
    // not listed: Time, Alpha and Beta give 2 rows.
    EXPECT_EQ(w->Grid()->Rows(), log->Items.Ubound() - 1);
    EXPECT_EQ(w->Title(), "Telvane: " + name);
    EXPECT_TRUE(w->GSel == w->G(1));
    EXPECT_TRUE(w->DoneProcessing);
    EXPECT_FALSE(Globe::IgnoreNew);
  }
}

TEST_F(CommandsTest, AFileThatOpensNoLogSaysWhyAndImportsNothing) {
  struct Case {
    const char* what;
    std::string path;
    const char* message;
  };
  // The cases cover content that isn't recognised, a log without data and paths that can't be read
  // as a file. The binary case gives its length of 5 explicitly, since a plain C string would end
  // at the zero byte after three.
  std::vector<Case> cases = {
      {"unknown head", LogFile("notes.txt", "Interval (ms)\n,ECU.RPM\n10:00:00,1\n"),
       "The file \"notes.txt\" is not a log that Telvane can read."},
      {"empty", LogFile("empty.csv", ""), "The file \"empty.csv\" is not a log that Telvane can read."},
      {"binary", LogFile("pic.jpg", std::string("\xFF\xD8\xFF\0\1", 5)),
       "The file \"pic.jpg\" is not a log that Telvane can read."},
      {"no data line", testsupport::Fixture("probe/no-data.csv"),
       "The log \"no-data.csv\" holds no data lines, so no log was opened."},
      {"missing", testsupport::TempHome() + "/gone.csv", "The file \"gone.csv\" could not be read."},
      {"a folder", testsupport::FreshDir("folder.csv"), "The file \"folder.csv\" could not be read."},
      {"a pipe nobody writes",
       [] {
         // A named pipe without a writer could keep a reader waiting forever; the quiet wait set
         // below bounds that. The lambda runs at once, so the pipe exists before the loop starts.
         const std::string pipe = testsupport::FreshDir("pipe") + "/run.csv";
         EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
         return pipe;
       }(),
       "The file \"run.csv\" is not a log that Telvane can read."},
  };
  // An endless device, a node of the test's own, is read only as far as the
  // memory for a log goes: 36 MiB of the 100 MiB free.
  const testsupport::DeviceNode zero =
      testsupport::MakeDeviceNode(testsupport::Device::Zero, testsupport::FreshDir("device") + "/zero");
  // Where the device node can't be made, the case is left out and the reason printed, so the test
  // still runs on such a machine.
  if (zero)
    cases.push_back({"an endless device", zero.path,
                     "This Log Needs About 37 MB Of Memory, More Than The Computer Can Give (36 MB Free). It Was Not "
                     "Opened."});
  else std::cout << "The endless device is left out: " << zero.why << "\n";
  // A fixed amount of free memory makes the 37 MB and 36 MB in the expected message independent of
  // the machine.
  SetAvailableMemoryForTesting(Int64{100} << 20);
  SetQuietWaitForTesting(100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts from an empty graph, then gives it the items of a small log, so there is
    // something for Open to clear.
    w->G(1)->Items = NewList<Ref<Item>>();
    Globe::Files.Append(MakeLog("t.csv", {"Kept"}));
    w->GraphAddItems();
    // Drops the log but leaves the graph its items. With the log still loaded, Open would stop at
    // its refusal and never reach the file.
    Globe::Files.Redim(0);
    Responder::Reset();
    Responder::AnswerFile(c.path);
    w->PCommand("Open", 0);
    EXPECT_EQ(Responder::Messages(), S{c.message});
    EXPECT_EQ(Globe::Files.Ubound(), 0);
    EXPECT_TRUE(Names(*w->G(1)).empty()) << "the first graph is emptied";
    EXPECT_EQ(w->Title(), "Telvane");
    EXPECT_TRUE(w->DoneProcessing);
  }
  // Puts both settings back so that they don't reach later tests. The loop holds only EXPECT
  // checks, so a failed case still gets here.
  SetAvailableMemoryForTesting(-1);
  SetQuietWaitForTesting(0);
}

TEST_F(CommandsTest, ACancelledDialogStillEmptiesTheFirstGraph) {
  Load();
  // Without a loaded log Open gets past its refusal and on to the dialog.
  Globe::Files.Redim(0);
  // The new graph takes the same items as the first. It is the control: Open empties G(1) before
  // the dialog is answered and leaves G(2) alone.
  w->AddGraph();
  ASSERT_EQ(Names(*w->G(1)), (S{"Time", "Alpha", "Beta"}));
  Responder::CancelFileDialog();
  w->PCommand("Open", 0);
  EXPECT_EQ(Kinds(), S{"OpenDialog"});
  EXPECT_TRUE(Names(*w->G(1)).empty());
  EXPECT_EQ(Names(*w->G(2)), (S{"Time", "Alpha", "Beta"}));
  EXPECT_EQ(w->Grid()->Rows(), 0);
  EXPECT_TRUE(w->DoneProcessing);
}

TEST_F(CommandsTest, TheQuestionComesOnlyWhenTheSelectedGraphHoldsItems) {
  const std::string user = testsupport::Fixture("probe/user.csv");
  // G(1) selected: it is emptied before the question would come.
  Load(101, {"ECU.RPM", "Mine"});
  Globe::Files.Redim(0);
  ASSERT_TRUE(w->GSel == w->G(1));
  Responder::AnswerFile(user);
  w->PCommand("Open", 0);
  // No question, although G(1) held items a moment before: it was already empty when the selected
  // graph was looked at.
  EXPECT_EQ(Kinds(), S{"OpenDialog"});
  EXPECT_EQ(Globe::Files.Ubound(), 1);

  // Another graph that holds items: asked; No keeps it to the names it has,
  // and the empty first graph takes only the time channel.
  for (const char* answer : {"NOBTN", "YESBTN"}) {
    SCOPED_TRACE(answer);
    w->PCommand("CloseAll", 0);
    while (w->GCount > 1) w->DeleteGraph(w->GCount, nil);
    w->AddGraph();
    // Starts the second graph empty, so that it holds just the items of the small log added next.
    w->G(2)->Items = NewList<Ref<Item>>();
    Globe::Files.Append(MakeLog("t.csv", {"ECU.RPM", "Mine"}));
    w->GraphAddItems();
    Globe::Files.Redim(0);
    // The question depends on the selected graph, and this one isn't emptied by Open.
    w->GSel = w->G(2);
    Responder::Reset();
    Responder::AnswerFile(user);
    Responder::PressInNextModal(answer);
    w->PCommand("Open", 0);
    // The file dialog comes first and the question second; the next line reads entry 1, hence
    // ASSERT.
    ASSERT_EQ(Kinds(), (S{"OpenDialog", "Window"}));
    EXPECT_TRUE(Has(Responder::Shown()[1].Items,
                    "Msg=Would you like to import any items that aren't currently part of the open template?"));
    ASSERT_EQ(Globe::Files.Ubound(), 1);
    if (String(answer) == "NOBTN") {
      EXPECT_EQ(Names(*w->G(1)), S{"Time"});
      EXPECT_EQ(Names(*w->G(2)), (S{"Time", "ECU.RPM", "Mine"}));
    } else {
      EXPECT_GT(Names(*w->G(1)).size(), 2u);
      // The graph had three names before, so a fourth proves that the answer Yes let new items in.
      EXPECT_GT(Names(*w->G(2)).size(), 3u);
    }
    EXPECT_FALSE(Globe::IgnoreNew);
  }
}

TEST_F(CommandsTest, TheDemoLogAsksWheneverTheSelectedGraphHoldsItems) {
  // The demo log is found from the path of the executable. Forget then drops texts already held,
  // so they are looked up again under the new path.
  SetExecutablePath(TELVANE_BUNDLE_DIR "/Contents/MacOS/Telvane");
  ResourceTexts::Forget();
  // Nothing selected, nothing held: no question.
  w->PCommand("Open", 1);
  EXPECT_TRUE(Kinds().empty());
  ASSERT_EQ(Globe::Files.Ubound(), 1);
  EXPECT_EQ(Globe::Files(1)->Name, "DemoFile.csv");
  EXPECT_EQ(w->Title(), "Telvane: DemoFile.csv");
  const S everything = Names(*w->G(1));
  // Makes sure there is a third name to take away below, with others left over.
  ASSERT_GT(everything.size(), 3u);

  // The first graph keeps its items on the demo's way: No keeps it to them.
  w->PCommand("CloseAll", 0);
  // Items count from 1, so this is the third one, the same that begin() + 2 erases from the
  // expected names below.
  w->G(1)->Items.Remove(3);
  Responder::PressInNextModal("NOBTN");
  w->PCommand("Open", 1);
  EXPECT_EQ(Kinds(), S{"Window"});
  S without = everything;
  without.erase(without.begin() + 2);
  EXPECT_EQ(Names(*w->G(1)), without);
  EXPECT_FALSE(Globe::IgnoreNew);

  w->PCommand("CloseAll", 0);
  Responder::Reset();
  Responder::PressInNextModal("YESBTN");
  w->PCommand("Open", 1);
  EXPECT_EQ(Kinds(), S{"Window"});
  EXPECT_EQ(Names(*w->G(1)).size(), everything.size());
  // Restores the path and forgets the bundle's texts again, so later tests don't find them.
  SetExecutablePath("");
  ResourceTexts::Forget();
}

TEST_F(CommandsTest, AMissingDemoLogSaysSo) {
  // A path with no bundle around it, so the lookup of the demo log fails. No file dialog is
  // involved on this way.
  SetExecutablePath("/nowhere/Telvane");
  ResourceTexts::Forget();
  w->PCommand("Open", 1);
  EXPECT_EQ(Responder::Messages(), S{"The demo log could not be read, so no log was opened."});
  EXPECT_EQ(Globe::Files.Ubound(), 0);
  SetExecutablePath("");
  ResourceTexts::Forget();
}

TEST_F(CommandsTest, CloseAllUnloadsEveryLogAndKeepsTheRest) {
  Load();
  w->SetTime(1234);
  Globe::MaxTime = 12000;
  Globe::Zoom = true;
  // The redraw lets the scroll bar take the span of 12000 ms before it is moved.
  w->Redraw();
  w->Scroll1()->Value(3000);
  // Proves that moving the bar moved the span, so the zero expected after closing is a real
  // change.
  ASSERT_EQ(Globe::Start, 3000);
  w->PCommand("CloseAll", 0);
  EXPECT_EQ(Globe::Files.Ubound(), 0);
  EXPECT_EQ(w->CurTime, 0);
  EXPECT_EQ(w->Title(), "Telvane");
  EXPECT_EQ(w->MaxBottom, 0);
  EXPECT_EQ(Names(*w->G(1)), (S{"Time", "Alpha", "Beta"}));
  // Closing resets the cursor, the title and the scroll position, but the graph's items and the
  // zoomed span survive for the next log.
  EXPECT_EQ(Globe::MaxTime, 12000);
  EXPECT_TRUE(Globe::Zoom);
  // The span starts where its bar rests.
  EXPECT_EQ(w->Scroll1()->Value(), 0);
  EXPECT_EQ(Globe::Start, 0);
  EXPECT_TRUE(w->DoneProcessing);
}

TEST_F(CommandsTest, SteppingMovesEveryCursorAndRebasesPlayback) {
  Load();
  // A second panel, so that Cursors returns two values and a step that moved just one of them
  // would show.
  w->AddGraph();
  w->SetTime(1500);
  // Next and Back move 20 ms, SNext and SBack 1000 ms. A step that would leave the span of 0 to
  // 20000 ms isn't shortened but dropped: SBack from 999 would reach -1 and Next from 19981 would
  // reach 20001, so both stay. Next from 19980 lands exactly on 20000 and is allowed.
  const struct {
    const char* word;
    Int32 from, to;
  } cases[] = {{"Next", 1500, 1520}, {"SNext", 1520, 2520},  {"Back", 2520, 2500},  {"SBack", 2500, 1500},
               {"SBack", 999, 999},  {"Next", 19981, 19981}, {"Next", 19980, 20000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.word << " from " << c.from);
    w->SetTime(c.from);
    // A marker that a dropped step leaves in place; a step that moves the cursor replaces it.
    w->Playback().SPlay = -1;
    const Double before = Microseconds() / 1000.0;
    w->PCommand(c.word, 0);
    EXPECT_EQ(w->CurTime, c.to);
    EXPECT_EQ(Cursors(*w), (std::vector<Double>{static_cast<Double>(c.to), static_cast<Double>(c.to)}));
    if (c.from == c.to) {
      EXPECT_EQ(w->Playback().SPlay, -1);
    } else {
      // SPlay is the clock in milliseconds minus the cursor. The exact clock reading inside the
      // command is unknown, so it is bracketed by readings before and after. With the clock at
      // 90000, a step to 1520 gives 88480.
      EXPECT_GE(w->Playback().SPlay, before - c.to);
      EXPECT_LE(w->Playback().SPlay, Microseconds() / 1000.0 - c.to);
    }
    EXPECT_FALSE(w->Playback().SPUpdate);
  }
}

TEST_F(CommandsTest, PlayTogglesOnlyWhileALogIsLoaded) {
  // Playback is forced on without a log: the first press turns it off, and the second must not
  // turn it on again.
  Globe::Play = true;
  w->PCommand("Play", 0);
  EXPECT_FALSE(Globe::Play);
  w->PCommand("Play", 0);
  EXPECT_FALSE(Globe::Play);

  Load();
  w->SetTime(700);
  w->PCommand("Play", 0);
  EXPECT_TRUE(Globe::Play);
  // The clock reading minus the cursor at 700, with a second of slack for a slow machine.
  EXPECT_NEAR(w->Playback().SPlay, Microseconds() / 1000.0 - 700, 1000);
  w->PCommand("Play", 0);
  EXPECT_FALSE(Globe::Play);
}

TEST_F(CursorTest, PlayRunsFromTheCursorAndAStepMovesItOn) {
  auto w = Loaded({"Alpha"}, {6001});
  // Has to exist before Play, so that the start time stored there comes from the same clock the
  // passes read.
  FakeInput in;
  w->Thread1()->Suspend();  // the test runs the passes
  w->SetTime(1000);
  w->PCommand("Play", 0);
  ASSERT_TRUE(Globe::Play);
  in.nowMs += 500;
  w->PlaybackPass();
  EXPECT_EQ(w->CurTime, 1500);
  // The step has to rebase the playback clock too. Otherwise the next pass, 600 ms after the start
  // at 1000, would pull the cursor back to 1600 instead of moving it on to 2600.
  w->PCommand("SNext", 0);
  EXPECT_EQ(w->CurTime, 2500);
  in.nowMs += 100;
  w->PlaybackPass();
  EXPECT_EQ(w->CurTime, 2600);
  w->PCommand("Play", 0);
  EXPECT_FALSE(Globe::Play);
  // Time goes on after playback stops, and the cursor must not follow it.
  in.nowMs += 100;
  w->PlaybackPass();
  EXPECT_EQ(w->CurTime, 2600);
}

TEST_F(CommandsTest, TemplateWords) {
  Load();
  const struct {
    const char* word;
    const char* kind;
    const char* title;
  } asks[] = {
      {"OTemp", "OpenDialog", "Load Template File"},
      {"STemp", "SaveAsDialog", "Save Template File"},
      {"SAsTemp", "SaveAsDialog", "Save Template File"},
      {"NTemp", "Window", "Enter A Name"},
  };
  for (const auto& c : asks) {
    SCOPED_TRACE(c.word);
    Responder::Reset();
    // Three of the words open a file dialog and NTemp a window, so both a cancel and a No are
    // prepared. Whichever applies ends the command without adding a page, as the panel count after
    // the loop confirms.
    Responder::CancelFileDialog();
    Responder::PressInNextModal("NOBTN");
    w->PCommand(c.word, 0);
    ASSERT_FALSE(Responder::Shown().empty());
    EXPECT_EQ(Responder::Shown()[0].Kind, c.kind);
    EXPECT_EQ(Responder::Shown()[0].Title, c.title);
  }
  EXPECT_EQ(w->Tab()->PanelCount(), 1);

  Responder::Reset();
  // Fills the window's Msg field with the name before pressing Yes.
  Responder::PressInNextModal("YESBTN", {{"Msg", "Boost"}});
  w->PCommand("NTemp", 0);
  ASSERT_EQ(w->Tab()->PanelCount(), 2);
  // Pages count from 0, so 1 is the new template; closing it leads back to page 0 and the log
  // stays loaded.
  w->Tab()->Value(1);
  w->PCommand("CloseTemp", 0);
  EXPECT_EQ(w->Tab()->PanelCount(), 1);
  EXPECT_EQ(w->Tab()->Value(), 0);
  EXPECT_EQ(w->Title(), "Telvane: a.csv");
  EXPECT_EQ(w->Grid()->Rows(), 2);
}

TEST_F(CommandsTest, PlayShowsOnThePlayButton) {
  // The window from SetUp was built before the path led to the bundle with the toolbar's pictures.
  // It is closed, the path set, the held pictures forgotten, and only then is a new window made.
  w->Close();
  SetExecutablePath(TELVANE_BUNDLE_DIR "/Contents/MacOS/Telvane");
  ToolbarPictures::Forget();
  w = Main();
  const Ref<ToolBar> kt = w->KT();
  Globe::Play = true;
  // Set by hand to match Globe::Play, so that the release of the button without a log can be seen.
  kt->SelectButton("Play", true);
  w->PCommand("Play", 0);
  EXPECT_FALSE(kt->ButtonSelected("Play")) << "no log: released";
  Load();
  w->PCommand("Play", 0);
  EXPECT_TRUE(kt->ButtonSelected("Play"));
  w->PCommand("Play", 0);
  EXPECT_FALSE(kt->ButtonSelected("Play"));
  SetExecutablePath("");
  ToolbarPictures::Forget();
}

TEST_F(CommandsTest, ZoomRecentresOnTheCursor) {
  Load();
  w->G(1)->SetFocus();
  w->GSel = w->G(1);
  ASSERT_EQ(Globe::MaxTime, 20000);

  // The described example: 20000 to 18000 ms with the cursor at 15000.
  w->SetTime(15000);
  w->PCommand("ZoomIn", 0);
  EXPECT_EQ(Globe::MaxTime, 18000);
  EXPECT_TRUE(Globe::Zoom);
  EXPECT_EQ(Globe::Start, 6000);
  EXPECT_EQ(w->Scroll1()->Value(), 6000);
  EXPECT_EQ(w->CurTime, 9000);
  EXPECT_EQ(w->G(1)->CurTime, 9000);
  EXPECT_FALSE(w->Playback().SPUpdate);
  EXPECT_EQ(Globe::Files(1)->Items(1)->FVals(0), 0) << "re-cut from the new start";

  // The middle before 0: the span starts at 0, the cursor keeps its moment
  // (6000 + 1000 ms).
  w->SetTime(1000);
  w->PCommand("ResetZoom", 0);
  EXPECT_EQ(Globe::MaxTime, 20000);
  EXPECT_FALSE(Globe::Zoom);
  EXPECT_EQ(Globe::Start, 0);
  EXPECT_EQ(w->Scroll1()->Value(), 0);
  EXPECT_EQ(w->CurTime, 7000);

  // The middle would be at 7000 - 11000, again before 0, so the span still starts at 0. The size
  // of a zoom step isn't constant: 2000 ms here, 5000 ms from a span of 30000.
  w->PCommand("ZoomOut", 0);
  EXPECT_EQ(Globe::MaxTime, 22000);
  EXPECT_EQ(Globe::Start, 0);
  EXPECT_EQ(w->CurTime, 7000);
}

TEST_F(CommandsTest, ZoomOutAtTheEndKeepsTheCursorsMoment) {
  Load();  // 60 s
  w->GSel = w->G(1);
  Globe::MaxTime = 30000;
  Globe::Zoom = true;
  w->Redraw();
  w->Scroll1()->Value(30000);
  ASSERT_EQ(Globe::Start, 30000);
  w->SetTime(20000);  // 50 s into the log
  w->PCommand("ZoomOut", 0);
  EXPECT_EQ(Globe::MaxTime, 35000);
  // Centring would start the 35 s span at 50000 - 17500 = 32500 ms, but the 60 s log leaves 25000
  // as the last full start. The start gives way and the cursor takes up the difference, so their
  // sum is what must hold.
  EXPECT_EQ(Globe::Start + w->CurTime, 50000);
  EXPECT_EQ(Globe::Start, w->Scroll1()->Value());
  EXPECT_LE(w->CurTime, Globe::MaxTime);
}

TEST_F(CommandsTest, AfterEveryZoomTheSpanBarShowsTheSpanStartNearBothEnds) {
  Load();  // 60 s
  w->GSel = w->G(1);
  const Ref<ScrollBar> bar = w->Scroll1();
  ASSERT_TRUE(bar->IsOnWindow());
  // Start plus cursor is the moment to keep. Resetting at the end keeps 59000: centring asks for
  // 49000, and the 20 s span allows 40000 at most. Resetting at the start keeps 4000: centring
  // asks for -6000, so the span starts at 0.
  const struct {
    const char* what;
    Int32 span, start, cursor;
    const char* word;
    Int32 wantSpan, wantStart;
  } cases[] = {
      // The described example: the middle of 18 s around 59 s would start at
      // 50 s, past the bar's 42 s for the narrower span.
      {"zoom in at the end", 20000, 40000, 19000, "ZoomIn", 18000, 42000},
      {"reset at the end", 10000, 50000, 9000, "ResetZoom", 20000, 40000},
      {"zoom out at the end", 18000, 42000, 17000, "ZoomOut", 20000, 40000},
      {"zoom in at the start", 20000, 0, 1000, "ZoomIn", 18000, 0},
      {"reset at the start", 10000, 3000, 1000, "ResetZoom", 20000, 0},
      {"zoom out at the start", 18000, 2000, 3000, "ZoomOut", 20000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Globe::MaxTime = c.span;
    Globe::Zoom = c.span != 20000;
    // The redraw must come before the bar is moved, because the bar's maximum follows the span; a
    // start of 50000 is within reach only once the span is 10000.
    w->Redraw();
    bar->Value(c.start);
    ASSERT_EQ(Globe::Start, c.start);
    w->SetTime(c.cursor);
    w->PCommand(c.word, 0);
    EXPECT_EQ(Globe::MaxTime, c.wantSpan);
    EXPECT_EQ(Globe::Start, c.wantStart);
    EXPECT_EQ(bar->Value(), Globe::Start);
    EXPECT_EQ(bar->Maximum(), 60000 - c.wantSpan);
    EXPECT_EQ(Globe::Start + w->CurTime, c.start + c.cursor) << "the cursor keeps its moment";
    EXPECT_EQ(Globe::Files(1)->Items(1)->FVals(0), 0) << "cut from the new start";
    // The next click on an arrow of the bar moves on from the start shown.
    Testing::ClickScrollArrow(*bar, Testing::ScrollArrow::Forward);
    // An arrow moves the bar by 100 ms and stops at its ends. At a start of 42000 with an 18 s
    // span the forward click changes nothing, and the two clicks back then give 41800; from 0 the
    // clicks lead to 100 and back to 0.
    EXPECT_EQ(Globe::Start, std::min(c.wantStart + 100, 60000 - c.wantSpan));
    Testing::ClickScrollArrow(*bar, Testing::ScrollArrow::Back);
    Testing::ClickScrollArrow(*bar, Testing::ScrollArrow::Back);
    EXPECT_EQ(Globe::Start, std::max(0, std::min(c.wantStart + 100, 60000 - c.wantSpan) - 200));
    EXPECT_EQ(bar->Value(), Globe::Start);
    // Returns the bar to the start of the log before the next case sets its own span.
    bar->Value(0);
  }
}

TEST_F(CommandsTest, AZoomThatLeavesTheSpanBarWhereItIsCutsTheLogsToTheNewSpan) {
  Load();  // 60 s, samples every 10 ms
  w->GSel = w->G(1);
  // Held across all the zooms, so the counts below show that the same items are cut again.
  const Ref<Item> time = Globe::Files(1)->Items(1), alpha = Globe::Files(1)->Items(2);
  // The cursor near the start: the span stays at 0 and the bar does not move,
  // so no scroll handler cuts the logs.
  for (const char* word : {"ZoomIn", "ResetZoom", "ZoomIn", "ZoomIn", "ZoomOut"}) {
    SCOPED_TRACE(word);
    // A moment of 1000 ms lies well within half of these spans, so centring asks for a start below
    // 0 each time.
    w->SetTime(1000);
    w->PCommand(word, 0);
    ASSERT_EQ(Globe::Start, 0);
    ASSERT_EQ(w->Scroll1()->Value(), 0);
    // The samples from 0 to the span's end, every 10 ms.
    EXPECT_EQ(time->FVals.Count(), Globe::MaxTime / 10 + 1);
    EXPECT_EQ(alpha->FVals.Count(), time->FVals.Count());
  }
  EXPECT_EQ(Globe::MaxTime, 18000);
}

TEST_F(CommandsTest, ZoomLimits) {
  // No log: nothing to zoom out to; zooming in still works on the span.
  w->PCommand("ZoomOut", 0);
  EXPECT_EQ(Globe::MaxTime, 20000);
  EXPECT_FALSE(Globe::Zoom);

  // Nothing selected: the first graph's cursor counts.
  Load();
  w->GSel = nil;
  // Sets the panel's cursor alone and leaves the window's own untouched. The start of 6000 = 15000
  // - 9000 can therefore only come from the panel.
  w->G(1)->CurTime = 15000;
  w->PCommand("ZoomIn", 0);
  EXPECT_EQ(Globe::MaxTime, 18000);
  EXPECT_EQ(Globe::Start, 6000);

  // A span that would become 0 ms stays.
  for (Int32 span : {2500, 2000}) {
    Globe::MaxTime = span;
    Globe::Zoom = false;
    w->PCommand("ZoomIn", 0);
    EXPECT_EQ(Globe::MaxTime, span);
    EXPECT_FALSE(Globe::Zoom);
  }
}

TEST_F(CommandsTest, OtherWordsDoNothing) {
  Load();
  w->SetTime(500);
  // Words have to match exactly: lower case and a trailing space both fail. Help is a toolbar key,
  // yet PCommand does nothing visible with it.
  for (const char* word : {"", "open", "Gauge", "Help", "Next "}) {
    w->PCommand(word, 1);
    EXPECT_EQ(w->CurTime, 500) << word;
    EXPECT_EQ(Globe::MaxTime, 20000) << word;
  }
  EXPECT_TRUE(Responder::Shown().empty());
  // Known words as a contrast, to show that the dispatcher still works after the ones it ignored.
  w->PCommand("Add", 0);
  EXPECT_EQ(w->GCount, 2);
  w->GSel = w->G(2);
  w->PCommand("Del", 0);
  EXPECT_EQ(w->GCount, 1);
}

TEST_F(CommandsTest, ControlArrowsOnAGraphStepTheCursor) {
  Load();
  w->Show();
  Graph& panel = *w->G(1);
  w->G(1)->SetFocus();
  w->SetTime(5000);
  // The cases build on each other, each starting where the last one left the cursor: 5000, 5020,
  // 6020, 5020, 5000. Control with an arrow steps 20 ms, and Alt added to it makes that 1000 ms.
  // An up arrow, or left and right without Control, leaves the cursor alone.
  const struct {
    Testing::Key key;
    Testing::Modifiers mods;
    Int32 to;
  } cases[] = {
      {Testing::Key_Right, Testing::ControlModifier, 5020},
      {Testing::Key_Right, Testing::ControlModifier | Testing::AltModifier, 6020},
      {Testing::Key_Left, Testing::ControlModifier | Testing::AltModifier, 5020},
      {Testing::Key_Left, Testing::ControlModifier, 5000},
      {Testing::Key_Up, Testing::ControlModifier, 5000},
      {Testing::Key_Right, Testing::AltModifier, 5000},
      {Testing::Key_Left, Testing::NoModifier, 5000},
  };
  for (const auto& c : cases) {
    Testing::KeyClick(panel, c.key, c.mods);
    EXPECT_EQ(w->CurTime, c.to) << c.key << " " << c.mods;
  }
  // Never marked as handled.
  EXPECT_FALSE(w->G_KeyDown(*w->G(1), String(1, char(KeyCode::Right))));
  EXPECT_EQ(w->CurTime, 5000);
}

}  // namespace
