// A small demo window made of the layer's parts, rendered off-screen to
// demo-window.png beside the test program, for a person to look at.
#include <gtest/gtest.h>

#include "platform/Text.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/QtAccess.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cmath>

namespace {

class DemoWin : public Window {
public:
  // The index must match the Index(1) given in CreateControls.
  Ref<Canvas> G() const { return ControlNamed<Canvas>("G", 1); }

  // Paints back to front: the dark chart area, the white strip of 19 pixels below it, the curve,
  // then ticks and labels. With a canvas 140 high the strip starts at y 121.
  void G_Paint(Canvas& c, Graphics& g, const Array<Rect>&) {
    g.ForeColor(RGB(40, 40, 40));
    g.FillRect(0, 0, c.Width(), c.Height() - 19);
    g.ForeColor(RGB(255, 255, 255));
    g.FillRect(0, c.Height() - 19, c.Width(), 19);
    // A line of samples and time ticks, as the graphs draw them.
    g.ForeColor(RGB(0, 200, 255));
    Int32 lastY = 60;
    for (Int32 x = 1; x < c.Width(); x += 4) {
      // The curve swings 35 either way around 60, so it stays within y 25 to 95. The pixel checks
      // in the test rely on this: they read the chart at y 5 and 10, above the curve.
      const Int32 y = 60 + static_cast<Int32>(35 * std::sin(x / 25.0));
      g.DrawLine(x - 4, lastY, x, y);
      lastY = y;
    }
    g.TextFont("Times");
    g.TextSize(10);
    for (Int32 n = 1; n < 5; ++n) {
      // Multiplies before dividing so that the rounding does not add up: at width 298 the ticks
      // fall at 59, 119, 178 and 238, while 4 * (298 / 5) would give 236.
      const Int32 x = n * c.Width() / 5;
      g.ForeColor(RGB(255, 255, 255));
      g.DrawLine(x, c.Height() - 30, x, c.Height() - 19);
      g.ForeColor(RGB(0, 0, 0));
      const String label = Format(n * 2.0, "#.0");
      // Half the text's width is taken off to centre the label under its tick. The font has to be
      // set before StringWidth measures.
      g.DrawString(label, x - g.StringWidth(label) / 2, c.Height() - 5);
    }
  }

protected:
  void Layout() override {
    Title("Telvane demo");
    Width(420);
    Height(260);
  }
  void CreateControls() override {
    auto stat = New<Label>();
    stat->TextSize(10);
    stat->TextFont("Geneva");
    stat->SetBounds(20, 8, 380, 14);
    stat->Text("RPM     Min: 800.0     Max: 6500.0     Avg: 2310.5");
    AddControl("Stat", stat);
    auto tab = New<TabPanel>();
    tab->TextSize(10);
    tab->SetBounds(20, 26, 300, 170);
    tab->Append("Default");
    tab->Append("Boost");
    AddControl("Tab", tab);
    auto g = New<Canvas>();
    g->Index(1);
    // These are window coordinates, even though the canvas gets the tab panel as its parent: its
    // bottom, 56 + 140, meets the panel's at 26 + 170. The test adds the same 20 and 56 to its
    // canvas points.
    g->SetBounds(20, 56, 298, 140);
    g->Parent(tab);
    g->Paint = Handler(this, &DemoWin::G_Paint);
    AddControl("G", g);
    auto off = New<BevelButton>();
    off->TextSize(10);
    off->SetBounds(330, 26, 70, 24);
    off->Caption("Disable All");
    AddControl("BevelButton1", off);
    auto min = New<TextField>();
    min->TextSize(10);
    min->SetBounds(330, 60, 70, 22);
    min->Text("12.5");
    AddControl("min", min);
    auto progress = New<ProgressBar>();
    progress->SetBounds(330, 92, 70, 16);
    progress->Maximum(100);
    progress->Value(60);
    AddControl("progress", progress);
    auto ok = New<PushButton>();
    ok->TextSize(10);
    ok->SetBounds(330, 176, 70, 20);
    ok->Caption("Save");
    ok->Default(true);
    AddControl("PushButton1", ok);
    auto scroll = New<ScrollBar>();
    scroll->SetBounds(20, 206, 300, 16);
    scroll->Maximum(1000);
    scroll->Value(250);
    scroll->PageStep(200);
    AddControl("Scroll1", scroll);
  }
};

TEST(Demo, WindowRendersOffScreen) {
  auto w = WindowAccessor<DemoWin>();
  // Lets pending events run before the first grab, which is the picture without the cursor.
  QApplication::processEvents();
  // The cursor, drawn on the canvas's own context outside Paint.
  const QImage first = qtaccess::ContentWidget(*w)->grab().toImage();
  Graphics& g = w->G()->GetGraphics();
  g.ForeColor(RGB(255, 0, 0));
  g.FillRect(0, g.Height() - 10, 10, 10);  // the selection marker
  g.ForeColor(RGB(255, 255, 255));
  g.DrawLine(150, 0, 150, g.Height() - 19);
  const QImage shot = qtaccess::ContentWidget(*w)->grab().toImage();
  // Saved ahead of the pixel checks, so there is a picture to look at even when one of them fails.
  ASSERT_TRUE(shot.save(QCoreApplication::applicationDirPath() + "/demo-window.png"));
  auto px = [&](int x, int y) {
    return RGB(qRed(shot.pixel(x, y)), qGreen(shot.pixel(x, y)), qBlue(shot.pixel(x, y)));
  };
  EXPECT_EQ(px(20 + 150, 56 + 10), RGB(255, 255, 255));       // the cursor line
  // The marker covers y 130 to 139 of the canvas, and this reads y 137, in a place Paint had left
  // white.
  EXPECT_EQ(px(20 + 2, 56 + 140 - 3), RGB(255, 0, 0));        // the marker
  EXPECT_EQ(px(20 + 100, 56 + 5), RGB(40, 40, 40));           // the chart background from Paint
  // Canvas point 100,138 lies between the labels centred on 59 and 119 and below their baseline at
  // 135, so no text can colour it.
  EXPECT_EQ(px(20 + 100, 56 + 140 - 2), RGB(255, 255, 255));  // the tick strip
  // Compares the same point before and after, which shows that the white comes from the line drawn
  // outside Paint.
  EXPECT_NE(first.pixel(20 + 150, 56 + 10), shot.pixel(20 + 150, 56 + 10));
}

}  // namespace
