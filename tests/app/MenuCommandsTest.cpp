// What the menu commands do, chosen as the user chooses them: the items that
// hand a word to the command dispatcher, the grid and help items, and the
// copy of the logger configuration onto the logger's storage.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/MenuBar1.h"
#include "model/MakerServer.h"
#include "platform/Text.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Testing.h"
#include "platform/desktop/Timer.h"
#include "tests/app/ShellFixture.h"
#include "tests/window/WindowFixture.h"
#include "window/HelpPage.h"
#include "window/ItemSet.h"

using namespace shelltest;

namespace {

using S = std::vector<String>;

// Finds a menu item by name and invokes it as a click would. A failed ASSERT leaves this helper
// but not the calling test, which carries on with its own checks.
void Choose(const char* item) {
  Ref<MenuItem> entry = MenuBar1()->FindItem(item);
  ASSERT_TRUE(entry) << item;
  EXPECT_TRUE(entry->Invoke()) << item;
}

// A 60 s log on two panels, the first selected with one item hidden, the
// cursor at 1500 ms of a 10 s span.
Ref<class Window1> Prepared() {
  // The windows are closed before the globals are reset, so that the window asked for next is
  // built on the empty state.
  CloseAllWindows();
  Globe::ResetState();
  Responder::Reset();
  Ref<class Window1> w = Window1();
  // 6001 samples span 6000 intervals, which makes 10 ms each over the 60 s.
  Globe::Files.Append(windowtest::MakeLog("a.csv", {"Alpha", "Beta"}, 6001));
  w->GraphAddItems();
  w->ListItems();
  // Item 1 is the time, so this hides Alpha and leaves two of the three items shown.
  w->G(1)->Items(2)->Active = false;
  w->AddGraph();
  // Observe counts the shown items of the selected panel, so the selection has to be the panel
  // with the hidden item.
  w->GSel = w->G(1);
  Globe::MaxTime = 10000;
  Globe::Zoom = true;
  w->Redraw();
  w->SetTime(1500);
  return w;
}

struct Outcome {
  // The defaults are the state that Prepared leaves behind, so an untouched Outcome means that
  // nothing happened.
  Int32 cursor = 1500, span = 10000, panels = 2, shown = 2;
  Boolean play = false;
  S messages;
  // Compares all the fields, so a command that does its job and disturbs something else as well is
  // caught.
  bool operator==(const Outcome&) const = default;
};
// Lets the test library print both sides of a failed comparison in words.
std::ostream& operator<<(std::ostream& o, const Outcome& x) {
  o << "cursor " << x.cursor << ", span " << x.span << ", panels " << x.panels << ", shown " << x.shown << ", play "
    << x.play << ", messages";
  for (const String& m : x.messages) o << " \"" << m << '"';
  return o;
}

Outcome Observe(class Window1& w) {
  Outcome x;
  x.cursor = w.CurTime;
  x.span = Globe::MaxTime;
  x.panels = w.GCount;
  // Cleared first, because the default is 2 and the loop adds to it.
  x.shown = 0;
  for (Int32 i = 1; i <= w.GSel->Items.Ubound(); ++i) x.shown += w.GSel->Items(i)->Active ? 1 : 0;
  x.play = Globe::Play;
  x.messages = Responder::Messages();
  return x;
}

TEST_F(ShellTest, MenuItemsHandTheirWordsToTheDispatcher) {
  const Outcome base;
  // Proves the starting point before any command runs; a wrong default in Outcome would otherwise
  // blur all the cases.
  ASSERT_EQ(Observe(*Prepared()), base);
  // Copies the starting state and applies one change, so a case names what its item alters and the
  // rest must stay the same.
  auto with = [&](auto change) {
    Outcome x = base;
    change(x);
    return x;
  };
  const S refused = {"Only one file at a time for now."};
  // The plain steps move the cursor by 20 ms and the large ones by 1000 ms: from 1500 to 1520 or
  // 1480, and to 2500 or 500. Zooming takes the span of 10000 to 8000 or 12000. Both open commands
  // are refused here because Prepared has already loaded a log.
  const struct {
    const char* item;
    Outcome expected;
  } cases[] = {
      {"SkipA", with([](Outcome& x) { x.cursor = 1520; })},           // "Next"
      {"SkipAS", with([](Outcome& x) { x.cursor = 2500; })},          // "SNext"
      {"SkipB", with([](Outcome& x) { x.cursor = 1480; })},           // "Back"
      {"SkipBS", with([](Outcome& x) { x.cursor = 500; })},           // "SBack"
      {"PlayItem", with([](Outcome& x) { x.play = true; })},          // "Play"
      {"ResetZoom", with([](Outcome& x) { x.span = 20000; })},        // "ResetZoom"
      {"ZoomIn", with([](Outcome& x) { x.span = 8000; })},            // "ZoomIn"
      {"ZoomOut", with([](Outcome& x) { x.span = 12000; })},          // "ZoomOut"
      {"AddGraph", with([](Outcome& x) { x.panels = 3; })},           // "Add"
      {"DelGraph", with([](Outcome& x) { x.panels = 1; })},           // "Del"
      {"FileOpen", with([&](Outcome& x) { x.messages = refused; })},  // "Open", 0
      {"Demo1", with([&](Outcome& x) { x.messages = refused; })},     // "Open", 1
      {"DisableAll", with([](Outcome& x) { x.shown = 0; })},          // DisableAll
      {"EditSelectAll", with([](Outcome& x) { x.shown = 3; })},       // EnableAll
      {"MItemUp", base},                                              // chosen with the mouse:
      {"MItemDown", base},                                            // no Control, no move
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // A fresh window for each item keeps the results from adding up: Back after Next would end at
    // 1500, not at 1480.
    Ref<class Window1> w = Prepared();
    Choose(c.item);
    EXPECT_EQ(Observe(*w), c.expected);
  }
}

TEST_F(ShellTest, TemplateItemsAskAsTheirWordsDo) {
  const struct {
    const char* item;
    const char* kind;
    const char* title;
  } cases[] = {
      {"SaveTemp", "SaveAsDialog", "Save Template File"},  // the first tab: always asked
      {"SaveTempAs", "SaveAsDialog", "Save Template File"},
      {"OTemp", "OpenDialog", "Load Template File"},
      {"NewTemp", "Window", "Enter A Name"},
  };
  Ref<class Window1> w = Window1();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    Responder::Reset();
    // An item asks through either a file dialog or a window, so both answers are set to a refusal
    // before it is chosen.
    Responder::CancelFileDialog();
    Responder::PressInNextModal("NOBTN");
    Choose(c.item);
    ASSERT_FALSE(Responder::Shown().empty());
    EXPECT_EQ(Responder::Shown()[0].Kind, c.kind);
    EXPECT_EQ(Responder::Shown()[0].Title, c.title);
    // A refused question must not leave a new template tab behind.
    EXPECT_EQ(w->Tab()->PanelCount(), 1);
  }

  // On a template tab whose file is there, Save Template writes it without asking.
  Responder::Reset();
  Responder::PressInNextModal("YESBTN", {{"Msg", "Mine"}});
  Choose("NewTemp");
  ASSERT_EQ(w->Tab()->PanelCount(), 2);
  // Tabs count from 0, so this selects the template just created.
  w->Tab()->Value(1);
  const std::string file = DataFolder() + "/Templates/Mine.tvt";
  // The file has to exist before the save, as that is the case in which no dialog may appear. Its
  // old text shows whether it was really rewritten.
  ASSERT_TRUE(testsupport::WriteFile(file, "old"));
  Responder::Reset();
  Choose("SaveTemp");
  EXPECT_TRUE(Responder::Shown().empty());
  // The hex escape ends at the T, which is no hex digit, so the text is one byte of value 6 and
  // six letters, seven in all.
  EXPECT_EQ(testsupport::ReadFile(file).substr(0, 7), "\x06TVTEMP");
}

TEST_F(ShellTest, OpenLogAndTheDemoFileOpenTheirLogs) {
  Ref<class Window1> w = Window1();
  // Cancelled so that no log is loaded, since a loaded one would make the demo file below be
  // refused.
  Responder::CancelFileDialog();
  Choose("FileOpen");
  ASSERT_EQ(Responder::Shown().size(), 1u);
  EXPECT_EQ(Responder::Shown()[0].Kind, "OpenDialog");

  SetExecutablePath(TELVANE_BUNDLE_DIR "/Contents/MacOS/Telvane");
  Choose("Demo1");
  ASSERT_EQ(Globe::Files.Ubound(), 1);
  EXPECT_EQ(w->Title(), "Telvane: DemoFile.csv");
  EXPECT_GT(w->Grid()->Rows(), 2);
}

// A pipe chosen in the open dialog is read with the window's events running
// between reads: opening another log is refused meanwhile, and Quit stops the
// read, publishes nothing and ends the program.
TEST_F(ShellTest, QuitWhileAPipeIsReadStopsTheReadAndQuits) {
  const std::string fifo = testsupport::FreshDir("pipe") + "/run.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing alone, without blocking, fails while nobody reads it; opening it
  // both ways succeeds. It also keeps a writer on the pipe, so the read never meets an end of file
  // and nothing but Quit can finish it.
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const String head = "Interval (ms),100\n,Engine.RPM,Engine.MAP\n";
  // The header waits in the pipe before the read begins; the data lines follow from the timer.
  ASSERT_EQ(write(writer, head.data(), head.size()), static_cast<ssize_t>(head.size()));
  fs::create_directories(DataFolder());
  Ref<class Window1> w = Window1();
  int ticks = 0;
  auto lines = New<Timer>();
  lines->Period(10);
  // Runs during the read, since Choose below does not return until the read has ended.
  lines->Action = [&](Timer&) {
    EXPECT_EQ(write(writer, "0:0:10:15:31.000,850,35\n", 24), 24);
    // Two attempts at the second tick give the two refusals expected below. The read must survive
    // them and go on to the fourth tick.
    if (++ticks == 2) {
      Choose("FileOpen");
      Choose("Demo1");
    }
    if (ticks == 4) Choose("FileQuit");
  };
  lines->Mode(Timer::ModeMultiple);
  Responder::AnswerFile(fifo);
  Choose("FileOpen");
  // Stopped before the pipe is closed, because the action writes to it.
  lines->Mode(Timer::ModeOff);
  close(writer);
  // A fifth tick would mean that the read went on after Quit.
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(Responder::Messages(), (S{"Only one file at a time for now.", "Only one file at a time for now."}));
  EXPECT_EQ(Globe::Files.Ubound(), 0);
  EXPECT_TRUE(App()->Quitting());
  EXPECT_TRUE(w->IsClosed());
  EXPECT_TRUE(fs::exists(PrefsPath()));
}

TEST_F(ShellTest, ControlRightOnAGraphStepsOnce) {
  // The shortcut that start-up gives the menu item, and the panel's own key.
  Ref<class Window1> w = Prepared();
  // Both the menu item and the panel answer to this key, so a key handled twice would move the
  // cursor to 1540 instead of 1520.
  MenuBar1()->FindItem("SkipA")->KeyboardShortcut("Ctrl-Right Arrow");
  MenuBar1()->FindItem("SkipAS")->KeyboardShortcut("Alt-Ctrl-Right Arrow");
  w->Show();
  w->G(1)->SetFocus();
  Testing::KeyClick(*w->G(1), Testing::Key_Right, Testing::ControlModifier);
  EXPECT_EQ(w->CurTime, 1520);
  Testing::KeyClick(*w->G(1), Testing::Key_Right, Testing::ControlModifier | Testing::AltModifier);
  // The large step adds 1000 to the 1520 reached before.
  EXPECT_EQ(w->CurTime, 2520);
  Testing::KeyClick(*w->G(1), Testing::Key_A);
}

TEST_F(ShellTest, EditAndRemoveWorkOnTheSelectedGridRow) {
  Ref<class Window1> w = Prepared();
  // No grid row is selected yet, so both commands must do nothing: no dialog, and all three items
  // still there.
  Choose("EditTemp");
  Choose("RemoveItem");
  EXPECT_TRUE(Responder::Shown().empty());
  EXPECT_EQ(w->G(1)->Items.Ubound(), 3);

  // The second argument is the row, counted from 0 while items count from 1: row 1 is Items(2),
  // and row 2, used below, is Beta.
  w->Grid()->Selection()->Set(3, 1);
  Choose("EditTemp");
  ASSERT_TRUE(ItemSet()->My != nil);
  EXPECT_TRUE(ItemSet()->My == w->G(1)->Items(2));
  ItemSet()->Close();

  w->Grid()->Selection()->Set(3, 2);
  Choose("RemoveItem");
  EXPECT_EQ(windowtest::Names(*w->G(1)), (S{"Time", "Alpha"}));
  // The other panel has items of its own and keeps its Beta.
  EXPECT_EQ(windowtest::Names(*w->G(2)), (S{"Time", "Alpha", "Beta"}));
}

TEST_F(ShellTest, HelpItems) {
  Choose("HelpVisit");
  EXPECT_EQ(Responder::URLs(), S{MakerServerURL("/telvane-help")});
  EXPECT_EQ(HelpPageAddress(), Responder::URLs()[0]) << "the toolbar's Help opens the same page";
  EXPECT_TRUE(BeginsWith(Responder::URLs()[0], "https://"));
  EXPECT_TRUE(Responder::URLs()[0].ends_with("/telvane-help"));
  EXPECT_EQ(MakerServerURL("/telvane-help"), MakerServerBase() + "/telvane-help");
  // The base has no slash at its end, so joining it to a path that starts with one gives a single
  // slash.
  EXPECT_NE(MakerServerBase().back(), '/');

  // Set before the choice, which waits for its dialog to be answered.
  Responder::PressInNextModal("YESBTN");
  Choose("HelpVersion");
  const auto windows = ShownWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].Title, "Version History");
}

// Gives each test the shipped configuration as the expected content and an empty folder in place
// of the logger's storage.
class SaveLatestConfigTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetExecutablePath(TELVANE_BUNDLE_DIR "/Contents/MacOS/Telvane");
    shipped = testsupport::ReadFile(TELVANE_BUNDLE_DIR "/Contents/Resources/logcfg.txt");
    // An empty expected text would match an empty copy. A fatal failure here also keeps the test
    // body from running.
    ASSERT_FALSE(shipped.empty());
    logger = testsupport::FreshDir("logger");
  }
  // Chooses the item with the dialog answered by that path ("" cancels).
  void Run(const std::string& path) {
    // Clears the record first, so the messages a test reads afterwards belong to this run alone.
    Responder::Reset();
    if (path.empty()) Responder::CancelFileDialog();
    else Responder::AnswerFile(path);
    Choose("FileSaveLatest");
    // At least one, because the outcome message may follow; the file dialog is the first entry.
    ASSERT_GE(Responder::Shown().size(), 1u);
    const auto& dialog = Responder::Shown()[0];
    EXPECT_EQ(dialog.Kind, "SaveAsDialog");
    EXPECT_EQ(dialog.Title, "Update Your Log Configuration File");
    EXPECT_EQ(dialog.Message,
              "Plug Your Logger In And Browse To Your Logger Directory. Replace The Existing File When Asked.");
    EXPECT_EQ(dialog.Filter, "Text");
    EXPECT_EQ(dialog.SuggestedName, "logcfg.txt");
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(logger)) names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before being compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string shipped, logger;
};

TEST_F(SaveLatestConfigTest, ReplacesTheLoggersFile) {
  const std::string target = logger + "/logcfg.txt";
  ASSERT_TRUE(testsupport::WriteFile(target, "old configuration\n"));
  Run(target);
  EXPECT_EQ(Responder::Messages(), S{"Updated Successfully."});
  EXPECT_EQ(testsupport::ReadFile(target), shipped);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"logcfg.txt"})) << "no temporary file left";

  // A new file, and a name that the logger's storage shows in capitals.
  fs::remove(target);
  Run(target);
  EXPECT_EQ(testsupport::ReadFile(target), shipped);
  // On a disk that ignores case both spellings are one file, so the old one goes before the
  // capitals are written.
  fs::remove(target);
  ASSERT_TRUE(testsupport::WriteFile(logger + "/LOGCFG.TXT", "old"));
  Run(logger + "/LOGCFG.TXT");
  EXPECT_EQ(Responder::Messages(), S{"Updated Successfully."});
  EXPECT_EQ(testsupport::ReadFile(logger + "/LOGCFG.TXT"), shipped);
}

TEST_F(SaveLatestConfigTest, CancelOrAnotherNameWritesNothing) {
  Run("");
  EXPECT_TRUE(Responder::Messages().empty());
  // Near misses at both ends of the name: the whole file name has to match, not a part of it.
  for (const char* name : {"config.txt", "logcfg.txt.bak", "my logcfg.txt"}) {
    Run(logger + "/" + name);
    EXPECT_TRUE(Responder::Messages().empty()) << name;
  }
  EXPECT_TRUE(Listing().empty());
}

TEST_F(SaveLatestConfigTest, AFailureSaysSoAndLeavesTheFileAsItWas) {
  // No such folder on the storage.
  Run(logger + "/missing/logcfg.txt");
  EXPECT_EQ(Responder::Messages(), S{"Update Failed."});
  EXPECT_TRUE(Listing().empty());

  // A folder in the file's place.
  fs::create_directory(logger + "/logcfg.txt");
  // A file inside the folder shows afterwards that the folder was neither emptied nor replaced.
  ASSERT_TRUE(testsupport::WriteFile(logger + "/logcfg.txt/keep", "mine"));
  Run(logger + "/logcfg.txt");
  EXPECT_EQ(Responder::Messages(), S{"Update Failed."});
  EXPECT_EQ(testsupport::ReadFile(logger + "/logcfg.txt/keep"), "mine");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"logcfg.txt"}));
  fs::remove_all(logger + "/logcfg.txt");

  // The shipped configuration missing from the Resources folder.
  const std::string target = logger + "/logcfg.txt";
  ASSERT_TRUE(testsupport::WriteFile(target, "old configuration\n"));
  SetExecutablePath("/nowhere/MacOS/Telvane");
  // Drops the texts already loaded, so the configuration has to be looked up again under the path
  // that does not exist.
  ResourceTexts::Forget();
  Run(target);
  EXPECT_EQ(Responder::Messages(), S{"Update Failed."});
  EXPECT_EQ(testsupport::ReadFile(target), "old configuration\n");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"logcfg.txt"}));
}

// The logger's file as a link to a pipe, or locked: "Update Failed.", and
// the file as it was.
TEST_F(SaveLatestConfigTest, AFileThatMustNotBeReplacedFailsAndStays) {
  const std::string target = logger + "/logcfg.txt";
  ASSERT_EQ(mkfifo((logger + "/pipe").c_str(), 0600), 0);
  // The link's target is relative, so it resolves within the link's own folder.
  fs::create_symlink("pipe", target);
  Run(target);
  EXPECT_EQ(Responder::Messages(), S{"Update Failed."});
  // Asks about the entry itself without following links, so a regular file in the pipe's place
  // would be noticed.
  EXPECT_EQ(fs::symlink_status(logger + "/pipe").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink(target));
  fs::remove(target);
  fs::remove(logger + "/pipe");

  ASSERT_TRUE(testsupport::WriteFile(target, "old configuration\n"));
  // Renaming a new file over this one needs write permission on the folder and not on the file, so
  // the read-only mode has to be respected by the command itself.
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Run(target);
  EXPECT_EQ(Responder::Messages(), S{"Update Failed."});
  EXPECT_EQ(testsupport::ReadFile(target), "old configuration\n");
  // The failed attempt must not leave a temporary file either.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"logcfg.txt"}));
}

}  // namespace
