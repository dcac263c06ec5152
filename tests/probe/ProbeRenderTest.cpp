#include <gtest/gtest.h>

#include "platform/desktop/Graphics.h"
#include "tests/support/TempHome.h"

#include <sys/wait.h>
#include <cstdlib>
#include <string>

namespace {

int RunProbe(const std::string& args) {
  const std::string cmd = std::string(TELVANE_PROBE) + " " + args + " 2>" + testsupport::TempHome() + "/render.err";
  return WEXITSTATUS(std::system(cmd.c_str()));
}

}  // namespace

// The picture of an opened log: the main window at the given size, its first
// graph panel a black plot area with the shown channels drawn across it.
TEST(ProbeRender, OpenedLogIsDrawnAtTheGivenSize) {
  const std::string png = testsupport::TempHome() + "/user.png";
  ASSERT_EQ(RunProbe("render " + testsupport::Fixture("probe/user.csv") + " " + png + " 970 426"), 0)
      << testsupport::ReadFile(testsupport::TempHome() + "/render.err");
  Ref<Picture> pic = Picture::Open(png);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->Width(), 970);
  EXPECT_EQ(pic->Height(), 426);
  // Inside the first panel, below the tabs and above its time strip.
  Int32 black = 0, lit = 0;
  for (Int32 y = 90; y < 340; ++y)
    for (Int32 x = 30; x < 700; ++x) (pic->RGBSurface().Pixel(x, y).rgb() == 0 ? black : lit) += 1;
  EXPECT_GT(black, 670 * 250 / 2);
  EXPECT_GT(lit, 100);

  const std::string err = testsupport::ReadFile(testsupport::TempHome() + "/render.err");
  EXPECT_NE(err.find("import ms\t"), std::string::npos) << err;
  EXPECT_NE(err.find("draw ms\t"), std::string::npos) << err;
}

TEST(ProbeRender, UnknownFormatAndBadSizeAreRefused) {
  const std::string png = testsupport::TempHome() + "/x.png";
  EXPECT_EQ(RunProbe("render " + testsupport::Fixture("probe/unknown.csv") + " " + png), 2);
  EXPECT_EQ(RunProbe("render " + testsupport::Fixture("probe/user.csv") + " " + png + " 0 100"), 1);
}
