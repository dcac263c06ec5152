// The program's menus as they are drawn: every separator row is a line and
// nothing else.
#include "tests/app/ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

#include "platform/desktop/QtAccess.h"
#include "window/Window1.h"

using namespace shelltest;

namespace {

// The columns of a row band that hold anything but the band's background,
// from left to right; a line alone gives one unbroken run.
std::vector<std::pair<int, int>> inkRuns(const QImage& img, const QRect& band) {
  const QRgb background = img.pixel(band.right() - 1, band.top());
  std::vector<std::pair<int, int>> runs;
  for (int x = band.left(); x <= band.right(); ++x) {
    bool ink = false;
    for (int y = band.top(); y <= band.bottom() && !ink; ++y) {
      const QRgb p = img.pixel(x, y);
      ink = std::abs(qGray(p) - qGray(background)) > 24;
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
  auto* bar = qtaccess::Widget(*main)->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  std::vector<QString> titles;
  int separators = 0;
  for (QAction* title : bar->actions()) {
    QMenu* menu = title->menu();
    ASSERT_TRUE(menu);
    titles.push_back(title->text());
    menu->popup(QPoint(0, 0));
    QApplication::processEvents();
    const QImage picture = menu->grab().toImage();
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) continue;
      ++separators;
      EXPECT_TRUE(a->text().isEmpty());
      const QRect row = menu->actionGeometry(a);
      ASSERT_FALSE(row.isEmpty());
      // Inside the menu's frame.
      const int frame = 2 + menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu);
      const auto runs = inkRuns(picture, row.adjusted(frame, 0, -frame, 0));
      EXPECT_EQ(runs.size(), 1u) << title->text().toStdString() << ": a separator row drawn in " << runs.size()
                                 << " pieces";
    }
    menu->hide();
  }
  EXPECT_EQ(titles, (std::vector<QString>{"&File", "Template", "Log", "Help"}));
  EXPECT_EQ(separators, 8);
}
