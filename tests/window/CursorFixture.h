#pragma once
// The time cursor's and playback's tests: a window with logs loaded as the
// "Open" command leaves it, and a clock and mouse button the test moves.
#include "platform/Date.h"
#include "platform/Text.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/System.h"
#include "tests/window/WindowFixture.h"

namespace windowtest {

// Replaces the platform's clock and mouse-button state while it lives.
struct FakeInput {
  Double nowMs = 1000;
  Boolean button = false;
  FakeInput() {
    SetMicrosecondsSource([this] { return nowMs * 1000; });
    System::SetMouseDownSource([this] { return button; });
  }
  ~FakeInput() {
    SetMicrosecondsSource({});
    System::SetMouseDownSource({});
  }
  FakeInput(const FakeInput&) = delete;
  FakeInput& operator=(const FakeInput&) = delete;
};

class CursorTest : public WindowTest {
protected:
  // The main window with one log per entry of `logs` (name, samples every
  // 10 ms), items offered, listed and drawn; G(1) is the selected panel.
  static Ref<class Window1> Loaded(const std::vector<String>& items, std::vector<Int32> logs = {101}) {
    auto w = Main();
    Int32 n = 0;
    for (Int32 samples : logs) Globe::Files.Append(MakeLog("log" + Str(++n) + ".csv", items, samples));
    w->GraphAddItems();
    w->ListItems();
    w->Redraw();
    return w;
  }
  static String Value(class Window1& w, Int32 row) { return w.Grid()->CellText(4, row); }
  static std::vector<Double> Cursors(class Window1& w) {
    std::vector<Double> out;
    for (Int32 i = 1; i <= w.GCount; ++i) out.push_back(w.G(i)->CurTime);
    return out;
  }
  // Lets the event loop and the threads run until done() or about 3 s.
  template <class F>
  static bool RunUntil(F done) {
    for (Int32 i = 0; i < 600 && !done(); ++i) DoEvents(5);
    return done();
  }
};

}  // namespace windowtest
