#include "import/ImportFrame.h"

namespace {
ImportProgress::Hooks g_hooks;
bool g_running = false;
}  // namespace

void ImportProgress::SetHooks(Hooks hooks) { g_hooks = std::move(hooks); }

bool ImportRunning() { return g_running; }

namespace importframe {
void SetRunning(bool running) { g_running = running; }

// Each hook is called through a copy, so that a hook may install others.
void ProgressOpen(const String& title) {
  if (auto f = g_hooks.open) f(title);
}
void ProgressClose() {
  if (auto f = g_hooks.close) f();
}
void ProgressDoEvents() {
  if (auto f = g_hooks.doEvents) f();
}
}  // namespace importframe
