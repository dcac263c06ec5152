/*
 * Checks the texts that ship inside the application bundle, first with a made-up bundle in a fresh
 * folder and then with the real one. The texts are looked up from the executable's path, in the
 * Resources folder beside the one holding the program, and are kept after the first request. Each
 * test therefore sets the path and forgets the kept texts before it asks for anything.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/ResourceTexts.h"
#include "commands/OpenLog.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "tests/support/TempHome.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {
class ResourceTextsTest : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = testsupport::FreshDir("bundle");
    fs::create_directories(root_ + "/Contents/MacOS");
    fs::create_directories(resources());
    SetExecutablePath(root_ + "/Contents/MacOS/Telvane");
    ResourceTexts::Forget();
  }
  // Path and kept texts are process-wide, so both are cleared for the tests that follow.
  void TearDown() override {
    SetExecutablePath("");
    ResourceTexts::Forget();
  }
  std::string resources() const { return root_ + "/Contents/Resources"; }
  std::string root_;
};
}  // namespace

TEST_F(ResourceTextsTest, ReadOnceAndKeptForTheRun) {
  ASSERT_TRUE(WriteFile(resources() + "/swlicense", "Terms\r\nof use\n"));
  EXPECT_EQ(x_swlicense::swlicense(), "Terms\r\nof use\n");
  // Changed and then deleted: either would show if the file were read again.
  ASSERT_TRUE(WriteFile(resources() + "/swlicense", "changed"));
  fs::remove(resources() + "/swlicense");
  EXPECT_EQ(x_swlicense::swlicense(), "Terms\r\nof use\n");
}

TEST_F(ResourceTextsTest, MissingOrEmptyGivesEmptyForTheRest) {
  EXPECT_EQ(x_versionhist::versionhist(), "");
  ASSERT_TRUE(WriteFile(resources() + "/versionhist", "added later"));
  // A miss is remembered like a hit, so a file added later goes unnoticed until Forget().
  EXPECT_EQ(x_versionhist::versionhist(), "");

  ASSERT_TRUE(WriteFile(resources() + "/logcfg.txt", ""));
  EXPECT_EQ(x_logcfg::logcfg(), "");
}

TEST_F(ResourceTextsTest, AFolderThatCannotBeResolvedGivesEmpty) {
  ASSERT_TRUE(WriteFile(resources() + "/Torvik Hesitation Test.csv", "Interval (ms),100\n"));
  SetExecutablePath("/Telvane");  // no folder two levels up
  EXPECT_EQ(x_Torvik::Torvik(), "");
}

TEST_F(ResourceTextsTest, TheShippedFiles) {
  const std::string bundle = TELVANE_BUNDLE_DIR;
  SetExecutablePath(bundle + "/Contents/MacOS/Telvane");
  EXPECT_NE(x_swlicense::swlicense().find("TERMS OF USE"), String::npos);
  EXPECT_NE(x_versionhist::versionhist().find("1310080"), String::npos);
  EXPECT_FALSE(x_logcfg::logcfg().empty());

  // The demo log is a minute-long user log of a dozen channels.
  const String demo = x_Torvik::Torvik();
  ASSERT_EQ(DetectLogFormat(demo), LogFormat::User);
  Globe::ResetState();
  ASSERT_TRUE(OpenLog(LogFormat::User, demo, nullptr));
  // These arrays count from 1, so an upper bound of 1 means one log.
  ASSERT_EQ(Globe::Files.Ubound(), 1);
  const File& log = *Globe::Files(1);
  EXPECT_EQ(log.Name, "DemoFile.csv");
  EXPECT_EQ(log.Items.Ubound(), 13);
  EXPECT_EQ(log.Items(2)->Name, "RPM");
  EXPECT_EQ(log.Items(1)->Vals.Count(), 600);
  // 600 values at 100 ms steps put the last one at 599 * 100 = 59900.
  EXPECT_NEAR(log.MaxBottom, 59900, 1);
  Globe::ResetState();
}
