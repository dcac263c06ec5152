// The installation without a window: the threads driven by the caller's wait,
// the verdict naming the step that stopped it, and the working copy left as
// it was whenever one did.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "commands/UpdateInstall.h"
#include "platform/Crypto.h"
#include "platform/Thread.h"
#include "tests/support/TempHome.h"
#include "tests/zip/ZipTestUtil.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;
using namespace UpdateInstall;

namespace {
// Runs the whole installation in the current directory, where SetUp lays out an old Telvane.app to
// be replaced. Signed makes a download, and Install takes it through the steps of download,
// verification, link check, extraction and placing, while the callback it passes runs the threads.
// A refusal must name its step and leave the old program and no working folders behind. The last
// test calls the two halves, VerifyDownload and InstallVerified, separately so that it can swap
// the download in between.
const std::string kOldProgram = "#!/bin/sh\necho old\n";

std::string Cwd() { return fs::current_path().string(); }

// The name must not be empty, as its last character decides the method: a folder, ending in a
// slash, is stored (0), and anything else is deflated (8).
ziptest::Member Entry(const std::string& name, const std::string& data, uint32_t mode = 0100644) {
  ziptest::Member m = ziptest::MemberOf(name, data, name.back() == '/' ? 0 : 8);
  m.external = mode << 16;
  return m;
}

// The order matters: the failing-entry case damages index 2 and expects the error message to name
// versionhist.
std::vector<ziptest::Member> NewCopy() {
  return {Entry("Telvane.app/", "", 040755), Entry("Telvane.app/Contents/MacOS/Telvane", "#!/bin/sh\n", 0100755),
          Entry("Telvane.app/Contents/Resources/versionhist", "new history")};
}

class UpdateInstallTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Empties the current directory before each test, so the tests must run in a directory that
    // holds nothing else.
    for (const auto& e : fs::directory_iterator(Cwd())) fs::remove_all(e.path());
    // Must be the partner of the secret that Signed uses, or its archives would stop at
    // Step::Verify.
    SetUpdatePublicKey(Ed25519::PublicKey(secret));
    fs::create_directories(Cwd() + "/Telvane.app/Contents/MacOS");
    ASSERT_TRUE(WriteFile(Cwd() + "/Telvane.app/Contents/MacOS/Telvane", kOldProgram));
    chmod((Cwd() + "/Telvane.app/Contents/MacOS/Telvane").c_str(), 0755);
    downloads = testsupport::FreshDir("downloads");
  }
  void TearDown() override { SetUpdatePublicKey(""); }

  // Each call writes the same two files, so a new archive replaces the one an earlier call
  // returned.
  Ref<FolderItem> Signed(const std::vector<ziptest::Member>& members, Int32 build = 1310081) {
    const std::string in = downloads + "/in.zip", out = downloads + "/update.zip";
    EXPECT_TRUE(WriteFile(in, ziptest::Build(members).bytes));
    String error;
    EXPECT_TRUE(SignUpdateArchive(FolderItem(in), FolderItem(out), secret, build, &error)) << error;
    return New<FolderItem>(out);
  }

  // The installation, the threads run by RunUntil; waits counts its calls.
  Verdict Install(const Ref<FolderItem>& file, Int32 status = 200) {
    // The namespace is spelled out because the fixture's own Install hides the function of that
    // name.
    return UpdateInstall::Install(status, file, [this](const std::function<bool()>& done) {
      ++waits;
      ThreadScheduler::RunUntil(done);
    });
  }

  String secret = Ed25519::GenerateKey();
  std::string downloads;
  int waits = 0;
};
}  // namespace

TEST_F(UpdateInstallTest, EachStepThatStopsItIsNamed) {
  std::vector<ziptest::Member> failing = NewCopy();
  // The damage is in place before signing, so the archive verifies and the fault appears only when
  // the entry is inflated.
  failing[2].raw = "not deflate data at all";
  // A link mode is refused from any host: Info-ZIP restores links from
  // OpenVMS (2), Atari ST (5) and AtheOS (30) too.
  auto linked = [&](uint16_t host) {
    ziptest::Member link = Entry("Telvane.app/Contents/Resources/current", "versionhist", 0120777);
    // The high byte names the host system and the low byte the zip version, 20 for 2.0. Host 3,
    // Unix, gives 0x0314.
    link.madeBy = static_cast<uint16_t>(host << 8 | 20);
    std::vector<ziptest::Member> members = NewCopy();
    members.push_back(link);
    return members;
  };
  struct Case {
    const char* what;
    // A function and not a file, because the signed archives share one path: each must be made
    // just before its own case runs.
    std::function<Ref<FolderItem>()> file;
    Step failed;
    int waits;
    Int32 status = 200;
  };
  // The 404 case carries a good archive, so only the status can stop it. A wait count of 0 shows
  // that the refusal came before any thread was waited for. Build 1310080 is refused and 1310081
  // installs, so the two must stay on either side of the newer-than-running limit.
  const Case cases[] = {
      {"a failed download", [&] { return Signed(NewCopy()); }, Step::Download, 0, 404},
      {"no file", [] { return Ref<FolderItem>(); }, Step::Download, 0},
      {"unsigned", [&] { return ziptest::FileWith(ziptest::Build(NewCopy()).bytes); }, Step::Verify, 0},
      {"the same build", [&] { return Signed(NewCopy(), 1310080); }, Step::Verify, 0},
      {"a symbolic link", [&] { return Signed(linked(3)); }, Step::Links, 0},
      {"a symbolic link from OpenVMS", [&] { return Signed(linked(2)); }, Step::Links, 0},
      {"a symbolic link from Atari ST", [&] { return Signed(linked(5)); }, Step::Links, 0},
      {"a symbolic link from AtheOS", [&] { return Signed(linked(30)); }, Step::Links, 0},
      {"a folder", [&] { return New<FolderItem>(downloads); }, Step::Verify, 0},
      {"a failing entry", [&] { return Signed(failing); }, Step::Extract, 1},
      {"no bundle", [&] { return Signed({Entry("Other.app/x", "x")}); }, Step::Place, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    waits = 0;
    const Verdict v = Install(c.file(), c.status);
    EXPECT_EQ(v.Failed, c.failed);
    EXPECT_EQ(waits, c.waits);
    EXPECT_FALSE(v.Installed);
    EXPECT_EQ(ReadFile(Cwd() + "/Telvane.app/Contents/MacOS/Telvane"), kOldProgram);
    // The old copy must not be left under its backup name either, even when the failure comes as
    // late as placing.
    EXPECT_FALSE(fs::exists(Cwd() + "/OLD Telvane.app"));
    EXPECT_FALSE(fs::exists(Cwd() + "/.Telvane update"));
    EXPECT_FALSE(fs::exists(Cwd() + "/.Telvane update archive"));
  }
  EXPECT_EQ(Install(Signed(NewCopy(), 1310080)).Check, UpdateVerdict::NotNewer);
  const Verdict extract = Install(Signed(failing));
  ASSERT_EQ(extract.JobMessages.Count(), 1);
  EXPECT_EQ(extract.JobMessages(0).rfind("Extraction of \"Telvane.app/Contents/Resources/versionhist\" failed: ", 0),
            0u);
  EXPECT_EQ(Install(Signed({Entry("Other.app/x", "x")})).Placing, Placed::NoNewCopy);
  // Comes last, since this folder would block the placing in any install after it.
  fs::create_directories(Cwd() + "/OLD Telvane.app");
  EXPECT_EQ(Install(Signed(NewCopy())).Placing, Placed::OldNameTaken);
}

TEST_F(UpdateInstallTest, AGoodArchiveIsPutInPlace) {
  const Ref<FolderItem> file = Signed(NewCopy());
  const Verdict v = Install(file);
  EXPECT_EQ(v.Failed, Step::None);
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(v.JobMessages.Empty());
  ASSERT_TRUE(v.Installed);
  EXPECT_EQ(v.Installed->NativePath(), Cwd() + "/Telvane.app");
  EXPECT_EQ(ReadFile(Cwd() + "/Telvane.app/Contents/Resources/versionhist"), "new history");
  // The replaced copy is kept under the OLD name, not deleted.
  EXPECT_EQ(ReadFile(Cwd() + "/OLD Telvane.app/Contents/MacOS/Telvane"), kOldProgram);
  EXPECT_FALSE(fs::exists(Cwd() + "/.Telvane update"));
  EXPECT_FALSE(fs::exists(Cwd() + "/.Telvane update archive"));
  // Deleting the archive is the caller's, after it has saved.
  EXPECT_TRUE(file->Exists());
}

namespace {
// The new copy's names with other bytes, unsigned.
std::string Forged() {
  // Keeping the names means that these bytes, if extracted, would be placed and show up in the
  // checks: "new history" becomes "bad history".
  std::vector<ziptest::Member> members = NewCopy();
  for (ziptest::Member& m : members)
    if (!m.data.empty()) m.data.replace(0, 3, "bad");
  return ziptest::Build(members).bytes;
}
}  // namespace

// What is extracted is the private copy that was verified: the download
// replaced after the verification changes nothing.
TEST_F(UpdateInstallTest, ADownloadReplacedAfterVerificationIsNotWhatIsExtracted) {
  const Ref<FolderItem> file = Signed(NewCopy());
  // Read before the swap, as the path holds the forged bytes afterwards.
  const std::string signedBytes = ReadFile(file->NativePath());
  PrivateCopy copy;
  ASSERT_EQ(VerifyDownload(200, file, copy).Failed, Step::None);
  ASSERT_TRUE(copy.File);
  EXPECT_EQ(copy.File->NativePath(), Cwd() + "/.Telvane update archive/update.zip");
  // Only the owner may enter the folder, which keeps other users from replacing the copy between
  // the two halves.
  EXPECT_EQ(ziptest::ModeOf(Cwd() + "/.Telvane update archive") & 0777, 0700u);
  ASSERT_TRUE(WriteFile(downloads + "/forged.zip", Forged()));
  // Rename puts the forged file at the very path that was verified. InstallVerified is given only
  // copy, so it has to work from the private file.
  ASSERT_EQ(rename((downloads + "/forged.zip").c_str(), file->NativePath().c_str()), 0);

  const Verdict v = InstallVerified(copy, [](const std::function<bool()>& done) { ThreadScheduler::RunUntil(done); });
  EXPECT_EQ(v.Failed, Step::None);
  EXPECT_EQ(ReadFile(Cwd() + "/Telvane.app/Contents/Resources/versionhist"), "new history");
  EXPECT_EQ(ReadFile(Cwd() + "/Telvane.app/Contents/MacOS/Telvane"), "#!/bin/sh\n");
  // The private archive is still present and unchanged after the installation, while copy is
  // alive.
  EXPECT_EQ(ReadFile(copy.File->NativePath()), signedBytes);
}
