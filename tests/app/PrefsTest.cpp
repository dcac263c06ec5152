/*
 * Exercises saving and reading preferences through the running program's state: the global
 * rectangle and acceptance, the tab names held by the main window, and the file on disk. A save
 * takes its tab names from the main window, which is why the window must exist or be created
 * first. Much of the rest concerns saves that must fail without harm, leaving whatever occupies
 * the file's place untouched. The last tests follow the main window itself, through its close and
 * its placement from a saved rectangle.
 */
#include "tests/app/ShellFixture.h"

#include <sys/stat.h>

#include "app/Preferences.h"
#include "app/PrefsFile.h"
#include "platform/desktop/Testing.h"
#include "tests/support/DeviceNode.h"
#include "window/Window1.h"

using namespace shelltest;
using testsupport::Fixture;
using testsupport::ReadFile;

// The result equals the first-run golden file, so a window created just for the save adds no tabs
// and leaves the default rectangle in the file.
TEST_F(ShellTest, SavingCreatesTheMainWindowWhenThereIsNone) {
  fs::create_directories(DataFolder());
  ASSERT_TRUE(OpenWindows().Empty());
  Globe::SavePrefs();
  ASSERT_EQ(OpenWindows().Count(), 1);
  EXPECT_TRUE(As<class Window1>(OpenWindows()[0]));
  EXPECT_EQ(ReadFile(PrefsPath()), ReadFile(Fixture("app/prefs-first-run.bin")));
}

TEST_F(ShellTest, SavedTabsAndRectangleComeBackOnReading) {
  fs::create_directories(DataFolder());
  Ref<TabPanel> tab = Window1()->Tab();
  tab->Append("Boost");
  tab->Append("Fuel Map");
  Globe::WinTop = 120, Globe::WinLeft = -40, Globe::WinHeight = 600, Globe::WinWidth = 1100;
  Globe::Agreed = true;
  Globe::SavePrefs();
  EXPECT_EQ(ReadFile(PrefsPath()), ReadFile(Fixture("app/prefs-v2-two-tabs.bin")));

  // Windows go before the globals are reset, so nothing done on closing can refill them. After the
  // reset, the values checked below can only have come from the file.
  CloseAllWindows();
  Globe::ResetState();
  Globe::ReadPrefs();
  EXPECT_EQ(Globe::WinTop, 120);
  EXPECT_EQ(Globe::WinLeft, -40);
  EXPECT_EQ(Globe::WinHeight, 600);
  EXPECT_EQ(Globe::WinWidth, 1100);
  EXPECT_TRUE(Globe::Agreed);
  EXPECT_TRUE(ShownWindows().empty());
}

// The 300-byte name is skipped without using up a place, so T0 comes first and the 255 places end
// at T254. The last five names are lost without a message, and the file still reads as complete.
TEST_F(ShellTest, TabsThatTheFileCannotHoldAreLeftOut) {
  fs::create_directories(DataFolder());
  Ref<TabPanel> tab = Window1()->Tab();
  tab->Append(String(300, 'L'));
  for (int i = 0; i < 260; ++i) tab->Append("T" + std::to_string(i));
  Globe::SavePrefs();
  const PrefsFile::Reading r = PrefsFile::Decode(ReadFile(PrefsPath()));
  ASSERT_TRUE(r.Complete);
  ASSERT_EQ(r.Values.TabNames.size(), 255u);
  EXPECT_EQ(r.Values.TabNames[0], "T0");
  EXPECT_EQ(r.Values.TabNames[254], "T254");
}

TEST_F(ShellTest, AFailedWriteShowsTheMessageAndKeepsWhatIsThere) {
  // A folder that isn't empty stands where the file belongs; it can neither be opened for writing
  // nor be replaced by a rename.
  fs::create_directories(PrefsPath() + "/kept");
  Globe::SavePrefs();
  EXPECT_EQ(Responder::Messages(), std::vector<String>{"An Error Occurred While Writing The Preference File."});
  EXPECT_TRUE(fs::is_directory(PrefsPath() + "/kept"));
  // A leftover temporary file would show up here as a second name.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(DataFolder())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"Telvane Prefs"});
}

namespace {
// The preferences file as a link to target (a file of the kind given), or
// locked by its owner when target is empty: a save shows the message and
// replaces nothing there.
void ExpectASaveLeavesItAsItWas(const std::string& target, fs::file_type kind) {
  SCOPED_TRACE(target.empty() ? "locked" : target);
  // The helper runs twice within one test, and messages from the first run would otherwise add to
  // the second's.
  Responder::Reset();
  // Removes a link left by an earlier call, not the file it points to.
  fs::remove_all(DataFolder());
  fs::create_directories(DataFolder());
  if (target.empty()) {
    ASSERT_TRUE(testsupport::WriteFile(PrefsPath(), "mine"));
    // Renaming over a read-only file needs only write access to the folder, so a save that goes by
    // way of a rename has to respect the file's own permissions to pass.
    fs::permissions(PrefsPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  } else {
    fs::create_symlink(target, PrefsPath());
  }
  Globe::SavePrefs();
  EXPECT_EQ(Responder::Messages(), std::vector<String>{"An Error Occurred While Writing The Preference File."});
  if (target.empty()) {
    EXPECT_EQ(ReadFile(PrefsPath()), "mine");
  } else {
    EXPECT_TRUE(fs::is_symlink(PrefsPath()));
    EXPECT_EQ(fs::read_symlink(PrefsPath()), target);
  }
  // symlink_status does not follow links, so this tests the target's own type: a pipe replaced by
  // a regular file would be noticed.
  EXPECT_EQ(fs::symlink_status(target.empty() ? PrefsPath() : target).type(), kind);
  EXPECT_EQ(std::distance(fs::directory_iterator(DataFolder()), fs::directory_iterator()), 1);
}
}  // namespace

TEST_F(ShellTest, AFileThatASaveMustNotReplaceShowsTheMessageAndStaysAsItWas) {
  // Kept outside the data folder, which the helper wipes. An ordinary open for writing on a pipe
  // without a reader blocks, so a save that tried one would hang here.
  const std::string pipe = Home() + "/prefs-pipe";
  // mkfifo fails if the name exists, for instance after an aborted run.
  fs::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ExpectASaveLeavesItAsItWas(pipe, fs::file_type::fifo);
  ExpectASaveLeavesItAsItWas("", fs::file_type::regular);
  fs::remove(pipe);
}

TEST_F(ShellTest, APreferencesFileThatLinksToADeviceStaysALinkToTheDevice) {
  const testsupport::DeviceNode null =
      testsupport::MakeDeviceNode(testsupport::Device::Null, testsupport::FreshDir("prefs-device") + "/null");
  // Making a device node usually needs special rights; without them the test is skipped with the
  // reason.
  if (!null) GTEST_SKIP() << null.why;
  ExpectASaveLeavesItAsItWas(null.path, fs::file_type::character);
}

// The name gets ".tvt" appended and must remain a single path component. ".." is accepted because
// it becomes "...tvt", an ordinary file name, while a slash or a zero byte gives nil. The explicit
// length 3 keeps the zero byte inside the string.
TEST(PrefsTemplates, ATabNameIsOneFileNameInTheTemplatesFolder) {
  auto templates = New<FolderItem>(testsupport::FreshDir("templates"));
  struct Case {
    String name;
    const char* file;  // nullptr: not opened
  } cases[] = {
      {"Boost", "Boost.tvt"},   {"Fuel Map", "Fuel Map.tvt"}, {"", ".tvt"}, {"..", "...tvt"}, {"../../x", nullptr},
      {"/etc/passwd", nullptr}, {String("a\0b", 3), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<FolderItem> f = PrefsFile::TemplateFile(templates, c.name);
    if (!c.file) {
      EXPECT_FALSE(f);
      continue;
    }
    ASSERT_TRUE(f);
    EXPECT_EQ(f->NativePath(), templates->NativePath() + "/" + c.file);
  }
  EXPECT_FALSE(PrefsFile::TemplateFile(nil, "Boost"));
}

TEST_F(ShellTest, ClosingTheMainWindowWritesThePreferencesOnceAndQuits) {
  // Has to be queued first, because Event_Open shows the prompt and returns only once it is
  // answered.
  Responder::PressInNextModal("YESBTN");
  App()->Event_Open();
  Ref<class Window1> main = Window1();
  main->Tab()->Append("Boost");
  EXPECT_TRUE(main->RequestClose());
  // "Boost" was added after opening, so finding it in the file proves that the close wrote it.
  const PrefsFile::Reading r = PrefsFile::Decode(ReadFile(PrefsPath()));
  EXPECT_TRUE(r.Values.Agreed);
  EXPECT_EQ(r.Values.TabNames, Array<String>{"Boost"});
  EXPECT_TRUE(Globe::PrefsSaved);
  EXPECT_TRUE(App()->Quitting());
  EXPECT_EQ(App()->ExitCode(), 0);
}

TEST_F(ShellTest, AHugeSavedRectangleOpensAWindowThatFitsTheScreen) {
  // 18 bytes: the head, version 2, top 1, left 1, 32767 x 32767; the file ends there.
  const std::string bytes = std::string("\x07QZVKLDN\x00\x02\x00\x01\x00\x01\x7f\xff\x7f\xff", 18);
  fs::create_directories(DataFolder());
  ASSERT_TRUE(testsupport::WriteFile(PrefsPath(), bytes));
  // The file ends before any acceptance, so the prompt is expected although the rectangle was
  // read.
  Responder::PressInNextModal("YESBTN");
  Globe::ReadPrefs();
  const ScreenArea s = AvailableScreenArea();
  Ref<class Window1> w = Window1();
  for (int i = 0; i < 5; ++i) DoEvents(-1);  // shown, framed
  // The whole window, title bar (the offscreen platform's thin frame) and
  // menu bar included, fills the screen's available area.
  const Testing::WindowOnScreen top = Testing::OnScreen(*w);
  EXPECT_EQ(top.Frame, (Rect{s.Left, s.Top, s.Width, s.Height}));
  EXPECT_LT(w->Height(), top.Bounds.Height) << "a menu bar above the content";
  // Content and window share their bottom edge, so the height taken by the menu bar comes off the
  // top.
  EXPECT_EQ(top.Bounds.Top + top.Bounds.Height - 1, w->Top() + w->Height() - 1);
  // Neither reading nor opening the window may write the fitted size back.
  EXPECT_EQ(ReadFile(PrefsPath()), bytes);
}
