// The program's menus as they are drawn: every separator row is a line and
// nothing else.
#include "tests/app/ShellFixture.h"

#include "platform/desktop/Testing.h"
#include "window/Window1.h"

using namespace shelltest;

namespace {

// The columns of a row band that hold anything but the band's background,
// from left to right; a line alone gives one unbroken run.
std::vector<std::pair<int, int>> inkRuns(Picture& img, const Rect& band) {
  // The grey level of a colour, weighted 11:16:5.
  auto gray = [](Color c) { return (c.Red * 11 + c.Green * 16 + c.Blue * 5) / 32; };
  const int right = band.Left + band.Width - 1, bottom = band.Top + band.Height - 1;
  const Color background = img.RGBSurface().Pixel(right - 1, band.Top);
  std::vector<std::pair<int, int>> runs;
  for (int x = band.Left; x <= right; ++x) {
    bool ink = false;
    for (int y = band.Top; y <= bottom && !ink; ++y) {
      const Color p = img.RGBSurface().Pixel(x, y);
      ink = std::abs(gray(p) - gray(background)) > 24;
    }
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
    else runs.push_back({x, x});
  }
  return runs;
}

}  // namespace

TEST_F(ShellTest, AnOpenMenuDrawsItsSeparatorsAsLinesWithoutText) {
  Ref<class Window1> main = Window1();
  const std::vector<String> bar = Testing::MenuBarTitles(*main);
  ASSERT_FALSE(bar.empty());
  std::vector<String> titles;
  int separators = 0;
  for (size_t i = 0; i < bar.size(); ++i) {
    const Testing::ShownMenu menu = Testing::OpenMenu(*main, i);
    ASSERT_TRUE(menu.Opened);
    titles.push_back(bar[i]);
    for (const auto& a : menu.Rows) {
      if (!a.Separator) continue;
      ++separators;
      EXPECT_TRUE(a.Text.empty());
      const Rect row = a.Bounds;
      ASSERT_FALSE(row.Width <= 0 || row.Height <= 0);
      // Inside the menu's frame.
      const int frame = 2 + menu.PanelWidth;
      const auto runs = inkRuns(*menu.Shot, {row.Left + frame, row.Top, row.Width - 2 * frame, row.Height});
      EXPECT_EQ(runs.size(), 1u) << bar[i] << ": a separator row drawn in " << runs.size() << " pieces";
    }
  }
  EXPECT_EQ(titles, (std::vector<String>{"&File", "Template", "Log", "Help"}));
  EXPECT_EQ(separators, 8);
}
