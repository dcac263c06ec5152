// Toolbars in a window, rendered off screen to PNG files beside the test
// program (screens/) for a person to look at: every cell look, a vertical
// bar, and a bar too narrow for its cells with the overflow arrow.
#include "tests/toolbar/ToolbarSupport.h"

#include "platform/desktop/WindowPicture.h"
#include "tests/support/TempHome.h"

#include <filesystem>

using namespace tbtest;

namespace {

// A 16-pixel icon: a coloured disc on white, its mask black where it is drawn.
void DiscIcon(Color c, Ref<Picture>& icon, Ref<Picture>& mask) {
  icon = NewPicture(32, 32, 32);
  mask = NewPicture(32, 32, 32);
  icon->GetGraphics().ForeColor(c);
  icon->GetGraphics().FillOval(2, 2, 28, 28);
  mask->GetGraphics().ForeColor(RGB(0, 0, 0));
  mask->GetGraphics().FillOval(2, 2, 28, 28);
}

void AddButtons(ToolBar& bar, Int32 count) {
  const Color colours[] = {RGB(200, 40, 40), RGB(40, 140, 40), RGB(40, 60, 200), RGB(200, 140, 0)};
  for (Int32 i = 0; i < count; ++i) {
    if (i % 3 == 0) bar.CreateSpacer(true);
    Ref<Picture> icon, mask;
    DiscIcon(colours[i % 4], icon, mask);
    const String name = "B" + std::to_string(i);
    bar.CreateButton(name, "Button " + std::to_string(i), name, icon, mask, icon, mask, true, true, nil);
  }
}

class ScreenWin : public Window {
protected:
  void Layout() override {
    Width(420);
    Height(260);
  }
};

std::string ScreensDir() {
  const std::string dir = testsupport::ProgramFolder() + "/screens";
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

TEST(ToolbarScreens, CellLooksAndOverflow) {
  auto win = WindowAccessor<ScreenWin>();
  auto place = [&](const String& name, Int32 top, Int32 width, Int32 count, Int32 style, Boolean vertical, Int32 height,
                   Int32 iconSize = 16) {
    auto bar = New<ToolBar>();
    win->AddControl(name, bar);
    bar->Setup(name, vertical ? 370 : 0, top, width, height, vertical, New<TBStyleFudge>(), style, false, iconSize);
    AddButtons(*bar, count);
    bar->Update();
    bar->Event_Paint(bar->GetGraphics(), {});
    return bar;
  };
  // The main window's own kind of bar: normal, selected, disabled, hovered, pressed.
  auto looks = place("Looks", 0, 360, 6, 3, false, 24);
  looks->SelectButton("B1", true);
  looks->EnableButton("B2", false);
  looks->Event_Paint(looks->GetGraphics(), {});
  const auto cellOf = [](ToolBar& b, const String& name) {
    for (const auto& c : b.ButtonsUsed)
      if (c->Name == name) return c;
    return Ref<TBButton>();
  };
  auto press = cellOf(*looks, "B5");
  EXPECT_TRUE(looks->Event_MouseDown(press->x + 10, 10));

  // Too narrow: the cells that do not fit go to the overflow menu behind "»".
  // The pointer rests on the third button.
  auto narrow = place("Narrow", 40, 200, 8, 3, false, 24);
  auto hover = cellOf(*narrow, "B2");
  narrow->Event_MouseMove(hover->x + 10, 10);
  narrow->Event_Paint(narrow->GetGraphics(), {});  // the second pass keeps room for the arrow
  // Captions beside small icons, captions under big ones, captions only.
  place("Beside", 80, 360, 3, 1, false, 24);
  place("Under", 110, 360, 3, 0, false, 24, 32);
  place("Labels", 180, 360, 3, 4, false, 24);
  place("Column", 0, 40, 5, 3, true, 200);

  auto shot = ContentPicture(*win);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(shot->Save(ScreensDir() + "/toolbar-looks.png"));
  // The two bars of 24 pixels, four times as large, pixel for pixel.
  auto zoom = NewPicture(360 * 4, 70 * 4, 32);
  zoom->GetGraphics().UseOldRenderer(true);
  zoom->GetGraphics().DrawPicture(shot, 0, 0, 360 * 4, 70 * 4, 0, 0, 360, 70);
  EXPECT_TRUE(zoom->Save(ScreensDir() + "/toolbar-looks-zoom.png"));
  EXPECT_TRUE(ToolBarTestAccess::HasMore(*narrow));
  looks->Event_MouseUp(press->x + 10, 10);
}

namespace {
class MainLikeWin : public Window {
protected:
  void Layout() override {
    Width(970);
    Height(60);
  }
};
}  // namespace

TEST(ToolbarScreens, TheMainWindowsBarWideAndNarrow) {
  // The main window's bar: 18 buttons and 6 spacers, small icons, no captions.
  const char* rows[] = {" ",         "Open", "CloseAll", "-",   " ",         "OTemp",  "STemp",   "SAsTemp", "NTemp",
                        "CloseTemp", "-",    " ",        "Add", "Del",       "-",      " ",       "SBack",   "Back",
                        "Play",      "Next", "SNext",    " ",   "ResetZoom", "ZoomIn", "ZoomOut", " ",       "Help"};
  auto win = WindowAccessor<MainLikeWin>();
  auto build = [&](const String& name, Int32 top, Int32 width) {
    auto bar = New<ToolBar>();
    win->AddControl(name, bar);
    bar->Setup("Main", 0, top, width, 24, false, New<TBStyleFudge>(), 3, false, 16);
    const Color colours[] = {RGB(200, 40, 40), RGB(40, 140, 40), RGB(40, 60, 200), RGB(200, 140, 0)};
    Int32 n = 0;
    for (const char* r : rows) {
      const String key = r;
      if (key == " ") bar->CreateSpacer(true);
      else if (key == "-") bar->CreateSpacer(false);
      else {
        Ref<Picture> icon, mask;
        DiscIcon(colours[n++ % 4], icon, mask);
        bar->CreateButton(key, key, key, icon, mask, icon, mask, true, true, nil);
      }
    }
    bar->NoCustomize = true;
    bar->Update();
    bar->Event_Paint(bar->GetGraphics(), {});
    bar->Event_Paint(bar->GetGraphics(), {});
    return bar;
  };
  auto wide = build("Wide", 0, 970);
  wide->SelectButton("Play", true);
  wide->Event_Paint(wide->GetGraphics(), {});
  auto narrow = build("Narrow", 30, 400);
  EXPECT_FALSE(ToolBarTestAccess::HasMore(*wide));
  EXPECT_TRUE(ToolBarTestAccess::HasMore(*narrow));
  auto shot = ContentPicture(*win);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(shot->Save(ScreensDir() + "/toolbar-main.png"));
}
