// The frames and title-bar buttons of the program's windows as the window
// system is asked for them, and the states and close requests that a window
// without the matching button refuses.
#include "tests/app/ShellFixture.h"

#include "app/DLWin.h"
#include "platform/desktop/Testing.h"
#include "window/HistTable.h"
#include "window/ItemSet.h"
#include "window/Window1.h"

using namespace shelltest;

namespace {

using Look = Testing::WindowOnScreen;

struct Frame {
  Look::Kinds type;
  bool close, minimise, maximise, fixedSize, onTop;
};

Frame frameOf(Window& w) {
  const Look top = Testing::OnScreen(w);
  return {top.Kind, top.CloseBox, top.MinimizeBox, top.MaximizeBox, top.FixedSize, top.StaysOnTop};
}

void settle() {
  for (int i = 0; i < 3; ++i) Testing::RunPendingEvents();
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
      {"main window", [] { return Ref<Window>(Window1()); }, {Look::Document, true, true, false, false, false}},
      {"item editor", [] { return Ref<Window>(ItemSet()); }, {Look::Document, true, true, false, true, false}},
      {"histogram table", [] { return Ref<Window>(HistTable()); }, {Look::Document, true, true, false, false, false}},
      // A floating window above the others, without any button.
      {"progress window", [] { return Ref<Window>(DLWin()); }, {Look::Tool, false, false, false, true, true}},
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
  Testing::RequestWindowState(*main, Testing::Maximized);
  settle();
  EXPECT_FALSE(Testing::OnScreen(*main).States & Testing::Maximized);
  EXPECT_EQ(main->Width(), 970);
  EXPECT_EQ(main->Height(), 426);
  Testing::RequestWindowState(*main, Testing::Minimized);  // its minimise button is designed
  settle();
  EXPECT_TRUE(Testing::OnScreen(*main).States & Testing::Minimized);
  Testing::RequestWindowState(*main, 0);

  Ref<class DLWin> progress = DLWin();
  for (UInt32 s : {Testing::Minimized, Testing::Maximized, Testing::FullScreen}) {
    Testing::RequestWindowState(*progress, s);
    settle();
    EXPECT_EQ(Testing::OnScreen(*progress).States, 0u) << s;
  }

  // Without a close box a close request from the window manager does nothing;
  // with one it closes the window.
  Testing::WindowManagerClose(*progress);
  settle();
  EXPECT_TRUE(progress->IsOpen());
  Ref<class ItemSet> editor = ItemSet();
  Testing::WindowManagerClose(*editor);
  settle();
  EXPECT_TRUE(editor->IsClosed());
}
