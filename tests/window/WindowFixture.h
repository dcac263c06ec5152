#pragma once
// Shared by the main window's tests: a clean global state, the window through
// its accessor, hand-built logs and short views of geometry.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "app/Startup.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/Thread.h"
#include "window/Window1.h"

namespace windowtest {

struct Box {
  Int32 l, t, w, h;
  bool operator==(const Box&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << b.l << "," << b.t << " " << b.w << "x" << b.h;
}
inline Box BoxOf(const RectControl& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }

// A log of `samples` samples every 10 ms; item 1 "Time", then one item per
// name with the value k * (item number) at sample k.
inline Ref<File> MakeLog(const String& name, const std::vector<String>& items, Int32 samples = 101) {
  auto f = New<File>();
  f->Name = name;
  auto time = New<Item>();
  time->Name = "Time";
  time->Active = true;
  for (Int32 k = 0; k < samples; ++k) time->Vals.Append(10.0 * k);
  f->Items.Append(time);
  for (size_t n = 0; n < items.size(); ++n) {
    auto it = New<Item>();
    it->Name = items[n];
    it->Active = true;
    it->Col = RGB(10 * static_cast<Int32>(n), 100, 200);
    for (Int32 k = 0; k < samples; ++k) it->Vals.Append(static_cast<Double>(k) * static_cast<Double>(n + 1));
    f->Items.Append(it);
  }
  f->MaxBottom = 10.0 * (samples - 1);
  f->Apply();
  return f;
}

inline std::vector<String> Names(const Graph& g) {
  std::vector<String> out;
  for (Int32 i = 1; i <= g.Items.Ubound(); ++i) out.push_back(g.Items(i)->Name);
  return out;
}

// Adds a page to the main window and shows it.
inline void ShowNewPage(class Window1& w, const String& caption) {
  w.Tab()->Append(caption);
  w.Tab()->Value(w.Tab()->PanelCount() - 1);
}

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    Globe::ResetState();
    Startup::InstallWindowHost();
    ThreadScheduler::SetSliceMicros(3000);
  }
  void TearDown() override {
    ThreadScheduler::SetSliceMicros(3000);
    Globe::ResetState();
  }
  // The window through the program's accessor, built and opened.
  static Ref<class Window1> Main() { return Window1(); }
};

}  // namespace windowtest
