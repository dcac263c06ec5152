// The update installer, reached through its handler with archives signed here
// with a key made for the test: every bad archive leaves the working copy as
// it was; a good one is put in place and started at quit.
#include "tests/app/ShellFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include "app/MenuBar1.h"
#include "app/Preferences.h"
#include "commands/UpdateArchive.h"
#include "platform/Crypto.h"
#include "platform/Thread.h"
#include "tests/zip/ZipTestUtil.h"
#include "window/Window1.h"
#include "window/Window1Host.h"

using namespace shelltest;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {
const char* const kNotVerified =
    "The Downloaded Update Could Not Be Verified As An Unaltered Update From The Maker. It Was Not Installed.";
const char* const kNotNewer = "The Downloaded Update Is Not Newer Than Your Version. It Was Not Installed.";
const char* const kNotInstalled =
    "The Update Could Not Be Installed. Your Copy Of The Telvane Software Was Not Changed.";
const char* const kNotDownloaded =
    "The Update Could Not Be Downloaded. Your Copy Of The Telvane Software Was Not Changed.";
const char* const kOldCopyThere =
    "The Update Could Not Be Installed Because \"OLD Telvane.app\" Is Still Beside The Program. Move It To The Trash "
    "And Try Again.";

const char* const kHoldsLink =
    "The Update Could Not Be Installed Because It Holds A Symbolic Link. Your Copy Of The Telvane Software Was Not "
    "Changed.";

const std::string kOldProgram = "#!/bin/sh\necho old\n";

// The program's host, counting the preferences writes.
class CountingHost : public Window1Host {
public:
  Ref<MenuBar> WindowMenuBar() override { return MenuBar1(); }
  void SavePrefs() override {
    ++saves;
    Globe::SavePrefs();
  }
  ImportProgress Progress() override { return {}; }
  Boolean Confirm(const String&, Int32) override { return false; }
  String DemoLog() override { return {}; }
  void LaunchNew(const Ref<FolderItem>& copy) override { App()->LaunchNew = copy; }
  int saves = 0;
};

std::string Bundle() { return Cwd() + "/Telvane.app"; }
std::string OldBundle() { return Cwd() + "/OLD Telvane.app"; }
std::string Staging() { return Cwd() + "/.Telvane update"; }

ziptest::Member Entry(const std::string& name, const std::string& data, bool executable = false) {
  const bool folder = name.back() == '/';
  ziptest::Member m = ziptest::MemberOf(name, data, folder ? 0 : 8);
  m.external = folder ? 0x41ED0000 : executable ? 0x81ED0000 : 0x81A40000;
  return m;
}

// A new copy whose program, when started, leaves a note in the current folder.
std::vector<ziptest::Member> NewCopy() {
  return {Entry("Telvane.app/", ""),
          Entry("Telvane.app/Contents/MacOS/Telvane", "#!/bin/sh\necho new > '" + Cwd() + "/started'\n", true),
          Entry("Telvane.app/Contents/Resources/versionhist", "new history")};
}

// The new copy with a symbolic link stored as one, by the host given.
std::vector<ziptest::Member> WithALink(uint16_t host) {
  std::vector<ziptest::Member> members = NewCopy();
  ziptest::Member link = Entry("Telvane.app/Contents/Resources/current", "versionhist");
  link.madeBy = static_cast<uint16_t>(host << 8 | 20);
  link.external = 0120777u << 16;
  members.push_back(link);
  return members;
}

class InstallerTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetUpdatePublicKey(pub);
    SetWindow1Host(&host);
    Globe::TelvaneFolder();
    fs::create_directories(Bundle() + "/Contents/MacOS");
    ASSERT_TRUE(WriteFile(Bundle() + "/Contents/MacOS/Telvane", kOldProgram));
    chmod((Bundle() + "/Contents/MacOS/Telvane").c_str(), 0755);
    main = Window1();
    downloads = testsupport::FreshDir("downloads");
  }
  void TearDown() override {
    main = nil;
    SetUpdatePublicKey("");
    ShellTest::TearDown();
  }

  std::string Signed(const std::vector<ziptest::Member>& members, Int32 build = 1310081, const String& key = {}) {
    const std::string in = downloads + "/unsigned.zip", out = downloads + "/signed.zip";
    EXPECT_TRUE(WriteFile(in, ziptest::Build(members).bytes));
    String error;
    EXPECT_TRUE(SignUpdateArchive(FolderItem(in), FolderItem(out), key.empty() ? secret : key, build, &error)) << error;
    return ReadFile(out);
  }

  // Hands the bytes to the installer as a completed download.
  Ref<FolderItem> Install(const std::string& bytes, Int32 status = 200) {
    archive = downloads + "/update.zip";
    EXPECT_TRUE(WriteFile(archive, bytes));
    Ref<FolderItem> file = New<FolderItem>(archive);
    main->versSocket_DownloadComplete(*main->versSocket(), "https://maker/update.zip", status, InternetHeaders(), file);
    return file;
  }

  // Has the thread ask to quit when it runs, and note whether the main window
  // was still open once the ask returned.
  void QuitFrom(Thread& closer, bool& openAfterQuit) {
    closer.OnRun = [this, &openAfterQuit](Thread&) {
      Quit(0);
      openAfterQuit = main->isOpen;
    };
    closer.Run();
  }

  // Lets the events run until the new copy, started at quit, has left its
  // note, for about two seconds at most.
  void WaitForTheNewCopy() {
    for (int i = 0; i < 200 && !fs::exists(Cwd() + "/started"); ++i) DoEvents(10);
  }

  // The working copy as it was, the archive kept, nothing saved, started or quit.
  void ExpectUntouched(const std::string& bytes) {
    EXPECT_EQ(ReadFile(Bundle() + "/Contents/MacOS/Telvane"), kOldProgram);
    EXPECT_FALSE(fs::exists(OldBundle()));
    EXPECT_FALSE(fs::exists(Staging()));
    EXPECT_FALSE(fs::exists(Cwd() + "/.Telvane update archive"));
    EXPECT_EQ(ReadFile(archive), bytes);
    EXPECT_EQ(host.saves, 0);
    EXPECT_FALSE(Globe::PrefsSaved);
    EXPECT_FALSE(App()->LaunchNew);
    EXPECT_FALSE(App()->Quitting());
    EXPECT_TRUE(main->isOpen);
  }

  String secret = Ed25519::GenerateKey();
  String pub = Ed25519::PublicKey(secret);
  CountingHost host;
  Ref<class Window1> main;
  std::string downloads, archive;
};
}  // namespace

TEST_F(InstallerTest, ABadArchiveLeavesTheWorkingCopyAsItWas) {
  std::vector<ziptest::Member> failing = NewCopy();
  failing[2].raw = "not deflate data at all";
  std::vector<ziptest::Member> noBundle = {Entry("Other.app/Contents/MacOS/Telvane", "#!/bin/sh\n", true)};
  std::vector<ziptest::Member> noProgram = {Entry("Telvane.app/Contents/Resources/versionhist", "h")};
  std::string altered = Signed(NewCopy());
  altered[45] ^= 1;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<String> messages;
    Int32 status = 200;
  };
  const Case cases[] = {
      {"unsigned", ziptest::Build(NewCopy()).bytes, {kNotVerified}},
      {"altered", altered, {kNotVerified}},
      {"signed by another key", Signed(NewCopy(), 1310081, Ed25519::GenerateKey()), {kNotVerified}},
      {"the same build", Signed(NewCopy(), 1310080), {kNotNewer}},
      {"an older build", Signed(NewCopy(), 1300000), {kNotNewer}},
      {"not a zip", "<html><body>Not Found</body></html>", {kNotVerified}},
      {"a failing entry",
       Signed(failing),
       {"Extraction of \"Telvane.app/Contents/Resources/versionhist\" failed: ", kNotInstalled}},
      {"a traversal entry",
       Signed({NewCopy()[0], NewCopy()[1], Entry("../escaped.txt", "out")}),
       {"Extraction of \"../escaped.txt\" failed: ", kNotInstalled}},
      {"a traversal inside the bundle",
       Signed({Entry("Telvane.app/../../escaped.txt", "out")}),
       {"Extraction of \"Telvane.app/../../escaped.txt\" failed: ", kNotInstalled}},
      {"no bundle", Signed(noBundle), {kNotInstalled}},
      {"a bundle that cannot start", Signed(noProgram), {kNotInstalled}},
      {"a symbolic link from Unix", Signed(WithALink(3)), {kHoldsLink}},
      {"a symbolic link from OS X", Signed(WithALink(19)), {kHoldsLink}},
      {"a symbolic link from MS-DOS", Signed(WithALink(0)), {kHoldsLink}},
      {"a symbolic link from AtheOS", Signed(WithALink(30)), {kHoldsLink}},
      {"a failed download", Signed(NewCopy()), {kNotDownloaded}, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Responder::Reset();
    Install(c.bytes, c.status);
    const std::vector<String> shown = Responder::Messages();
    ASSERT_EQ(shown.size(), c.messages.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].substr(0, c.messages[i].size()), c.messages[i]);
    ExpectUntouched(c.bytes);
    EXPECT_FALSE(fs::exists(Cwd() + "/escaped.txt"));
    EXPECT_FALSE(fs::exists(Home() + "/escaped.txt"));
    EXPECT_FALSE(fs::exists(Bundle() + "/Contents/Resources/versionhist"));
  }
}

// Refused before anything is staged: a staging folder left over from an
// earlier attempt is not even cleared.
TEST_F(InstallerTest, AnArchiveHoldingASymbolicLinkIsRefusedBeforeStaging) {
  fs::create_directories(Staging() + "/left over");
  const std::string bytes = Signed(WithALink(19));
  Install(bytes);
  EXPECT_EQ(Responder::Messages(), std::vector<String>{kHoldsLink});
  EXPECT_TRUE(fs::exists(Staging() + "/left over"));
  EXPECT_EQ(ReadFile(Bundle() + "/Contents/MacOS/Telvane"), kOldProgram);
  EXPECT_FALSE(fs::exists(OldBundle()));
  EXPECT_EQ(ReadFile(archive), bytes);
  EXPECT_EQ(host.saves, 0);
  EXPECT_FALSE(App()->Quitting());
}

TEST_F(InstallerTest, AnOldCopyStillThereStopsTheInstall) {
  fs::create_directories(OldBundle());
  const std::string bytes = Signed(NewCopy());
  Install(bytes);
  EXPECT_EQ(Responder::Messages(), std::vector<String>{kOldCopyThere});
  EXPECT_EQ(ReadFile(Bundle() + "/Contents/MacOS/Telvane"), kOldProgram);
  EXPECT_TRUE(fs::is_empty(OldBundle()));
  EXPECT_FALSE(fs::exists(Staging()));
  EXPECT_EQ(ReadFile(archive), bytes);
  EXPECT_EQ(host.saves, 0);
  EXPECT_FALSE(App()->Quitting());
}

TEST_F(InstallerTest, AGoodArchiveIsPutInPlaceAndStartedAtQuit) {
  // A leftover staging folder of an earlier attempt goes first.
  fs::create_directories(Staging() + "/Telvane.app/stale");
  Ref<FolderItem> file = Install(Signed(NewCopy()));
  EXPECT_TRUE(Responder::Messages().empty());
  EXPECT_EQ(ReadFile(OldBundle() + "/Contents/MacOS/Telvane"), kOldProgram);
  EXPECT_EQ(ReadFile(Bundle() + "/Contents/Resources/versionhist"), "new history");
  EXPECT_EQ(access((Bundle() + "/Contents/MacOS/Telvane").c_str(), X_OK), 0);
  EXPECT_FALSE(fs::exists(Bundle() + "/stale"));
  EXPECT_FALSE(fs::exists(Staging()));
  EXPECT_FALSE(fs::exists(Cwd() + "/.Telvane update archive"));
  EXPECT_FALSE(fs::exists(archive));
  EXPECT_TRUE(Globe::PrefsSaved);
  EXPECT_TRUE(fs::exists(PrefsPath()));
  ASSERT_TRUE(App()->LaunchNew);
  EXPECT_EQ(App()->LaunchNew->NativePath(), Bundle());
  EXPECT_TRUE(App()->Quitting());

  // The quit closes the window, without writing the preferences again, and
  // starts the new copy.
  WaitForTheNewCopy();
  EXPECT_EQ(host.saves, 1);
  EXPECT_FALSE(main->isOpen);
  EXPECT_EQ(ReadFile(Cwd() + "/started"), "new\n");
}

TEST_F(InstallerTest, WithoutAWorkingCopyTheNewOneIsPutInPlace) {
  fs::remove_all(Bundle());
  Install(Signed(NewCopy()));
  EXPECT_TRUE(Responder::Messages().empty());
  EXPECT_FALSE(fs::exists(OldBundle()));
  EXPECT_EQ(ReadFile(Bundle() + "/Contents/Resources/versionhist"), "new history");
  EXPECT_TRUE(App()->Quitting());
  WaitForTheNewCopy();
  EXPECT_EQ(host.saves, 1);
}

// A quit asked for while the archive is extracted waits for the install: the
// thread asks while the installer waits for the extraction.
TEST_F(InstallerTest, AQuitDuringAFailingInstallComesAfterIt) {
  std::vector<ziptest::Member> failing = NewCopy();
  failing[1].raw = "broken";
  // Signed first: signing yields, and the thread must not run before the install.
  const std::string bytes = Signed(failing);
  bool openAfterQuit = false;
  Thread closer;
  QuitFrom(closer, openAfterQuit);
  Install(bytes);
  EXPECT_TRUE(openAfterQuit) << "the close waited";
  // Told first, then the quit that was asked for, which saves as a close does.
  EXPECT_EQ(Responder::Messages().back(), kNotInstalled);
  EXPECT_EQ(ReadFile(Bundle() + "/Contents/MacOS/Telvane"), kOldProgram);
  EXPECT_FALSE(fs::exists(OldBundle()));
  EXPECT_EQ(ReadFile(archive), bytes);
  EXPECT_FALSE(App()->LaunchNew);
  EXPECT_TRUE(App()->Quitting());
  EXPECT_FALSE(main->isOpen);
  EXPECT_EQ(host.saves, 1);
}

TEST_F(InstallerTest, AQuitDuringAGoodInstallComesAfterIt) {
  // Signed first: signing yields, and the thread must not run before the install.
  const std::string bytes = Signed(NewCopy());
  bool openAfterQuit = false;
  Thread closer;
  QuitFrom(closer, openAfterQuit);
  Install(bytes);
  EXPECT_TRUE(openAfterQuit) << "the close waited";
  EXPECT_TRUE(Responder::Messages().empty());
  EXPECT_EQ(ReadFile(OldBundle() + "/Contents/MacOS/Telvane"), kOldProgram);
  ASSERT_TRUE(App()->LaunchNew);
  EXPECT_TRUE(App()->Quitting());
  WaitForTheNewCopy();
  EXPECT_EQ(host.saves, 1);
  EXPECT_TRUE(fs::exists(Cwd() + "/started"));
}
