/*
 * Runs whole program starts against a prepared disk and checks what they leave behind: files,
 * windows, messages, the quit state and the Trash. A start has an order: leftover preferences
 * files are first brought into the data folder, then the file is read, and the terms prompt
 * appears unless the file settles the matter. Tests that start twice repeat the fixture's steps by
 * hand, closing windows and finalizing before the next early start-up, while the disk stays as it
 * was. Button presses are queued before the start, because the prompt holds it up.
 */
#include "tests/app/ShellFixture.h"

#include <chrono>
#include <thread>

#include "app/Preferences.h"
#include "app/PrefsFile.h"
#include "window/Window1.h"

using namespace shelltest;
using testsupport::Fixture;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {
const char* const kReadError = "An Error Occurred While Reading The Preference File.";
const char* const kWriteError = "An Error Occurred While Writing The Preference File.";
const char* const kOldCopyMessage =
    "Your Old Copy Of The Telvane Software Has Been Moved To The Trash. Don't Forget To Empty The Trash Before Your "
    "Next Update.";

// Tests with several files give each its own top, so that Globe::WinTop tells which one was read.
String acceptedPrefs(Int32 top = 120) {
  PrefsFile::Contents c;
  c.Top = top, c.Left = 30, c.Height = 500, c.Width = 990;
  c.Agreed = true;
  return PrefsFile::Encode(c);
}

void writePrefs(const String& bytes) {
  fs::create_directories(DataFolder());
  ASSERT_TRUE(WriteFile(PrefsPath(), bytes));
}

// Looks through the open windows instead of calling Window1(), which would create the window it is
// asked about.
bool mainWindowOpen() {
  for (const auto& w : OpenWindows())
    if (As<class Window1>(w)) return true;
  return false;
}
}  // namespace

// Declining is a normal exit with code 0, and the refusal is not remembered as an answer: the file
// keeps a false acceptance, so the next start asks again.
TEST_F(ShellTest, FirstRunWritesDefaultsShowsThePromptAndDecliningQuits) {
  Responder::PressInNextModal("NOBTN");
  App()->Event_Open();

  EXPECT_TRUE(fs::is_directory(DataFolder() + "/Templates"));
  EXPECT_TRUE(fs::is_directory(DataFolder() + "/Logs"));
  // Written with defaults, then again by the main window's close on the way
  // out, with the rectangle it had.
  const PrefsFile::Reading r = PrefsFile::Decode(ReadFile(PrefsPath()));
  EXPECT_TRUE(r.Complete);
  EXPECT_EQ(r.Version, 2);
  EXPECT_TRUE(r.Values.TabNames.Empty());
  EXPECT_FALSE(r.Values.Agreed);
  // The smallest complete file: 18 bytes of head, no tabs, no acceptance.
  EXPECT_EQ(ReadFile(PrefsPath()).size(), 20u);
  const auto shown = ShownWindows();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Title, "Confirm");
  EXPECT_TRUE(Has(shown[0].Items, "YESBTN=Agree"));
  EXPECT_TRUE(Has(shown[0].Items, "NOBTN=Disagree"));
  EXPECT_TRUE(Responder::Messages().empty());
  EXPECT_FALSE(Globe::Agreed);
  EXPECT_TRUE(App()->Quitting());
  EXPECT_EQ(App()->ExitCode(), 0);
}

TEST_F(ShellTest, AcceptanceIsKeptAcrossRestarts) {
  Responder::PressInNextModal("YESBTN");
  App()->Event_Open();
  EXPECT_TRUE(Globe::Agreed);
  EXPECT_FALSE(App()->Quitting());
  EXPECT_TRUE(mainWindowOpen());
  // Differs from the defaults, so the values found after the restart must have been through the
  // file.
  Globe::WinTop = 80, Globe::WinLeft = 90, Globe::WinHeight = 400, Globe::WinWidth = 1000;
  Globe::SavePrefs();

  // The next start.
  CloseAllWindows();
  Startup::Finalize();
  Globe::ResetState();
  // Clears the record of the first start's prompt; otherwise the check for no shown windows would
  // fail on it.
  Responder::Reset();
  Startup::EarlyStartup();
  App()->Event_Open();
  EXPECT_TRUE(ShownWindows().empty());
  EXPECT_TRUE(Globe::Agreed);
  EXPECT_EQ(Globe::WinTop, 80);
  EXPECT_EQ(Globe::WinLeft, 90);
  EXPECT_EQ(Globe::WinHeight, 400);
  EXPECT_EQ(Globe::WinWidth, 1000);
  EXPECT_FALSE(App()->Quitting());
  EXPECT_TRUE(mainWindowOpen());
}

// Stricter than the decoder, which reports an acceptance for versions 1 and 3 and even after a
// foreign tag. Only a version 2 file spares the user the prompt, and none of these files causes an
// error message.
TEST_F(ShellTest, ThePromptUnlessTheFileRecordsTheAcceptanceInVersionTwo) {
  // Zero bytes are built with String(1, '\0') because a literal "\0" would add nothing. The eight
  // zeros at the end are the rectangle.
  auto head = [](Int32 version) {
    String s = String(1, '\7') + "QZVKLDN";
    s += String(1, '\0') + String(1, static_cast<char>(version));
    s += String(8, '\0');
    return s;
  };
  struct Case {
    const char* what;
    String bytes;
    bool prompt;
  } cases[] = {
      {"version 2, accepted", ReadFile(Fixture("app/prefs-v2-two-tabs.bin")), false},
      {"version 2, not accepted", ReadFile(Fixture("app/prefs-first-run.bin")), true},
      {"version 1, accepted", head(1) + "\1", true},
      {"version 3, accepted", head(3) + String(1, '\0') + "\1", true},
      {"another tag", String(1, '\3') + "ABC" + "\1", true},
      {"cut short before the acceptance", head(2) + "\2" + String(1, '\5') + "Boost", true},
      {"empty", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseAllWindows();
    Startup::Finalize();
    Globe::ResetState();
    Responder::Reset();
    Startup::EarlyStartup();
    writePrefs(c.bytes);
    // Queued only where a prompt is expected, so no press is left waiting for some later window.
    if (c.prompt) Responder::PressInNextModal("YESBTN");
    App()->Event_Open();
    EXPECT_EQ(ShownWindows().size(), c.prompt ? 1u : 0u);
    // Holds on both paths: the acceptance comes from the file or from the button just pressed.
    EXPECT_TRUE(Globe::Agreed);
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_TRUE(Responder::Messages().empty());
  }
}

// A folder in the file's place counts as present but unreadable. That is not treated as a first
// run: no prompt, no main window and no defaults written over it.
TEST_F(ShellTest, AnUnreadablePreferencesFileQuitsWithTheReadingMessage) {
  fs::create_directories(PrefsPath() + "/kept");
  App()->Event_Open();
  EXPECT_EQ(Responder::Messages(), std::vector<String>{kReadError});
  EXPECT_TRUE(ShownWindows().empty());
  EXPECT_FALSE(mainWindowOpen());
  EXPECT_TRUE(App()->Quitting());
  EXPECT_EQ(App()->ExitCode(), 0);
  EXPECT_TRUE(fs::is_directory(PrefsPath() + "/kept"));
}

TEST_F(ShellTest, ADataFolderThatCannotBeMadeGivesBothMessagesAndQuits) {
  ASSERT_TRUE(WriteFile(DataFolder(), "a file where the data folder goes"));
  App()->Event_Open();
  // The order matters: writing the defaults fails first, then reading them back.
  EXPECT_EQ(Responder::Messages(), (std::vector<String>{kWriteError, kReadError}));
  EXPECT_TRUE(App()->Quitting());
  EXPECT_EQ(App()->ExitCode(), 0);
  EXPECT_EQ(ReadFile(DataFolder()), "a file where the data folder goes");
}

// The file travels in two steps, first to the Preferences folder and then to the data folder. Each
// step puts its source in the Trash, hence two entries there.
TEST_F(ShellTest, APreferencesFileBesideTheProgramReachesTheDataFolder) {
  const String prefs = acceptedPrefs(140);
  ASSERT_TRUE(WriteFile(Cwd() + "/Telvane Prefs", prefs));
  App()->Event_Open();
  EXPECT_FALSE(fs::exists(Cwd() + "/Telvane Prefs"));
  EXPECT_FALSE(fs::exists(ConfigHome() + "/Telvane Prefs"));
  EXPECT_EQ(ReadFile(PrefsPath()), prefs);
  EXPECT_EQ(Globe::WinTop, 140);
  EXPECT_TRUE(ShownWindows().empty());
  EXPECT_EQ(Trashed().size(), 2u);
}

// The incoming file wins even though the data folder has its own. Only the moved source goes to
// the Trash; the replaced file, with top 50, does not.
TEST_F(ShellTest, APreferencesFileInThePreferencesFolderReplacesTheDataFolderOne) {
  writePrefs(acceptedPrefs(50));
  const String older = acceptedPrefs(160);
  ASSERT_TRUE(WriteFile(ConfigHome() + "/Telvane Prefs", older));
  App()->Event_Open();
  EXPECT_FALSE(fs::exists(ConfigHome() + "/Telvane Prefs"));
  EXPECT_EQ(Trashed(), std::vector<std::string>{"Telvane Prefs"});
  EXPECT_EQ(ReadFile(TrashFiles() + "/Telvane Prefs"), older);
  EXPECT_EQ(ReadFile(PrefsPath()), older);
  EXPECT_EQ(Globe::WinTop, 160);
}

TEST_F(ShellTest, AFailedCopyLeavesTheFileForTheNextStart) {
  // Beside the program: the Preferences folder holds a folder of that name.
  const String prefs = acceptedPrefs();
  ASSERT_TRUE(WriteFile(Cwd() + "/Telvane Prefs", prefs));
  fs::create_directories(ConfigHome() + "/Telvane Prefs");
  Responder::PressInNextModal("YESBTN");
  App()->Event_Open();
  EXPECT_EQ(ReadFile(Cwd() + "/Telvane Prefs"), prefs);
  EXPECT_TRUE(fs::is_directory(ConfigHome() + "/Telvane Prefs"));
  // The source may be trashed only after its copy has succeeded, or the user's settings would be
  // lost.
  EXPECT_TRUE(Trashed().empty());
  // The first run's defaults, as no file reached the data folder.
  EXPECT_EQ(ShownWindows().size(), 1u);
}

TEST_F(ShellTest, AFailedCopyIntoTheDataFolderLeavesThePreferencesFolderFile) {
  const String prefs = acceptedPrefs();
  ASSERT_TRUE(WriteFile(ConfigHome() + "/Telvane Prefs", prefs));
  // The folder blocks the copy and then the reading as well. Only the reading is reported; the
  // failed copy itself stays silent.
  fs::create_directories(PrefsPath());
  App()->Event_Open();
  EXPECT_EQ(ReadFile(ConfigHome() + "/Telvane Prefs"), prefs);
  EXPECT_TRUE(Trashed().empty());
  EXPECT_EQ(Responder::Messages(), std::vector<String>{kReadError});
  EXPECT_TRUE(App()->Quitting());
}

TEST_F(ShellTest, TheOldCopyOfTheProgramGoesToTheTrashWithTheMessage) {
  // An accepted file keeps the prompt out of the way, so the message about the old copy is the
  // only thing shown.
  writePrefs(acceptedPrefs());
  fs::create_directories(Cwd() + "/OLD Telvane.app/Contents/MacOS");
  ASSERT_TRUE(WriteFile(Cwd() + "/OLD Telvane.app/Contents/MacOS/Telvane", "old"));
  App()->Event_Open();
  EXPECT_FALSE(fs::exists(Cwd() + "/OLD Telvane.app"));
  EXPECT_EQ(Trashed(), std::vector<std::string>{"OLD Telvane.app"});
  EXPECT_EQ(Responder::Messages(), std::vector<String>{kOldCopyMessage});
}

// Two starts in one test: the first has no old copy, the second has one that cannot be moved. The
// accepted file from the first start is still there for the second.
TEST_F(ShellTest, NoOldCopyOrAFailedMoveShowsNoMessage) {
  writePrefs(acceptedPrefs());
  App()->Event_Open();
  EXPECT_TRUE(Responder::Messages().empty());

  // The Trash cannot be made: the old copy stays and nothing is claimed.
  CloseAllWindows();
  Startup::Finalize();
  Responder::Reset();
  Startup::EarlyStartup();
  // A plain file under this name keeps the Trash folder from being created.
  ASSERT_TRUE(WriteFile(DataHome() + "/Trash", "not a folder"));
  fs::create_directories(Cwd() + "/OLD Telvane.app");
  App()->Event_Open();
  EXPECT_TRUE(fs::is_directory(Cwd() + "/OLD Telvane.app"));
  EXPECT_TRUE(Responder::Messages().empty());
}

TEST_F(ShellTest, CloseLaunchesTheNewCopyTheInstallerLeft) {
  // A stand-in program that leaves a mark beside itself when it runs.
  const std::string bundle = Cwd() + "/Telvane.app", program = bundle + "/Contents/MacOS/Telvane";
  fs::create_directories(bundle + "/Contents/MacOS");
  // "$0" is the script's own path, so the mark is the program's path with ".ran" added.
  ASSERT_TRUE(WriteFile(program, "#!/bin/sh\ntouch \"$0.ran\"\n"));
  fs::permissions(program, fs::perms::owner_all);
  App()->LaunchNew = New<FolderItem>(bundle);
  // Launching does not wait for the program, so the mark may appear after this returns. The loop
  // below allows 1000 * 10 ms, about ten seconds, and ends as soon as the mark is there.
  App()->Event_Close();
  // The program runs on its own, detached: wait for its mark, within reason.
  for (int i = 0; i < 1000 && !fs::exists(program + ".ran"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(program + ".ran"));
  EXPECT_TRUE(Responder::Messages().empty());
}

// The path is set but nothing exists there; the close passes over it without a message.
TEST_F(ShellTest, CloseLaunchesNothingWhenTheNewCopyIsGone) {
  App()->LaunchNew = New<FolderItem>(Cwd() + "/Telvane.app");
  App()->Event_Close();
  EXPECT_TRUE(Responder::Shown().empty());
}

// Needs no Event_Open: the early start-up in the fixture has already run, and the types can be
// looked up by name from then on.
TEST_F(ShellTest, StartUpRegistersTheTwoFileTypes) {
  FileType* temp = FindFileType("Temp");
  FileType* text = FindFileType("Text");
  ASSERT_TRUE(temp && text);
  EXPECT_EQ(temp->Extensions, ".tvt");
  EXPECT_EQ(text->Extensions, ".txt");
  EXPECT_EQ(temp->MacType, "????");
  EXPECT_EQ(text->MacCreator, "????");
}
