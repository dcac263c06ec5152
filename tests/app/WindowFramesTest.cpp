// The frames and title-bar buttons of the program's windows as the window
// system is asked for them, and the states and close requests that a window
// without the matching button refuses.
#include "tests/app/ShellFixture.h"

#include <QApplication>
#include <QWidget>

#include "app/DLWin.h"
#include "platform/desktop/QtAccess.h"
#include "window/HistTable.h"
#include "window/ItemSet.h"
#include "window/Window1.h"

using namespace shelltest;

namespace {

struct Frame {
  Qt::WindowType type;
  bool close, minimise, maximise, fixedSize, onTop;
};

Frame frameOf(Window& w) {
  QWidget* top = qtaccess::Widget(w);
  const Qt::WindowFlags f = top->windowFlags();
  return {Qt::WindowType(int(f & Qt::WindowType_Mask)), f.testFlag(Qt::WindowCloseButtonHint),
          f.testFlag(Qt::WindowMinimizeButtonHint),     f.testFlag(Qt::WindowMaximizeButtonHint),
          top->minimumSize() == top->maximumSize(),     f.testFlag(Qt::WindowStaysOnTopHint)};
}

void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace

TEST_F(ShellTest, EachWindowAsksForItsDesignedFrameAndButtons) {
  struct Case {
    const char* what;
    std::function<Ref<Window>()> open;
    Frame frame;
  };
  const Case cases[] = {
      // Document windows: close and minimise, never zoom.
      {"main window", [] { return Ref<Window>(Window1()); }, {Qt::Window, true, true, false, false, false}},
      {"item editor", [] { return Ref<Window>(ItemSet()); }, {Qt::Window, true, true, false, true, false}},
      {"histogram table", [] { return Ref<Window>(HistTable()); }, {Qt::Window, true, true, false, false, false}},
      // A floating window above the others, without any button.
      {"progress window", [] { return Ref<Window>(DLWin()); }, {Qt::Tool, false, false, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<Window> w = c.open();
    const Frame f = frameOf(*w);
    EXPECT_EQ(f.type, c.frame.type);
    EXPECT_EQ(f.close, c.frame.close);
    EXPECT_EQ(f.minimise, c.frame.minimise);
    EXPECT_EQ(f.maximise, c.frame.maximise);
    EXPECT_EQ(f.fixedSize, c.frame.fixedSize);
    EXPECT_EQ(f.onTop, c.frame.onTop);
  }
}

TEST_F(ShellTest, AWindowManagerThatDrawsEveryButtonCannotZoomOrHideWhatTheDesignLacks) {
  // Window managers that ignore the hints (openbox) still offer every button.
  Ref<class Window1> main = Window1();
  QWidget* top = qtaccess::Widget(*main);
  top->setWindowState(Qt::WindowMaximized);
  settle();
  EXPECT_FALSE(top->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(main->Width(), 970);
  EXPECT_EQ(main->Height(), 426);
  top->setWindowState(Qt::WindowMinimized);  // its minimise button is designed
  settle();
  EXPECT_TRUE(top->windowState() & Qt::WindowMinimized);
  top->setWindowState(Qt::WindowNoState);

  Ref<class DLWin> progress = DLWin();
  QWidget* bar = qtaccess::Widget(*progress);
  for (Qt::WindowState s : {Qt::WindowMinimized, Qt::WindowMaximized, Qt::WindowFullScreen}) {
    bar->setWindowState(s);
    settle();
    EXPECT_EQ(bar->windowState(), Qt::WindowNoState) << s;
  }

  // Without a close box a close request from the window manager does nothing;
  // with one it closes the window.
  bar->close();
  settle();
  EXPECT_TRUE(progress->IsOpen());
  Ref<class ItemSet> editor = ItemSet();
  qtaccess::Widget(*editor)->close();
  settle();
  EXPECT_TRUE(editor->IsClosed());
}
