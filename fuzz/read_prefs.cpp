// Globe.ReadPrefs on a fuzzed preferences file in a fresh temporary home. The
// first byte says where the file lies (the data folder, or the Preferences
// folder where an older version left it) and how the terms' prompt is
// answered; the rest is the file. Reading leaves the file's bytes as they
// were, opens the main window, fits a restored rectangle to the screen, and
// asks for the terms exactly when the file does not record their acceptance
// in the current version.
#include "app/Preferences.h"
#include "app/PrefsFile.h"
#include "app/ResourceTexts.h"
#include "app/Startup.h"
#include "fuzz/FuzzSupport.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Window.h"
#include "window/Window1.h"

#include <algorithm>
#include <filesystem>

// Reading lets events run for half a second so that a moved file settles;
// here one pass of the loop stands in for it, or a run would do two inputs
// a second. (The link wraps Application::DoEvents.)
extern "C" void __real__ZN11Application8DoEventsEi(Application* self, Int32 ms);
extern "C" void __wrap__ZN11Application8DoEventsEi(Application* self, Int32 ms) {
  __real__ZN11Application8DoEventsEi(self, ms < 0 ? ms : -1);
}

namespace {

void CloseAllWindows() {
  for (int guard = 0; guard < 100 && !OpenWindows().Empty(); ++guard) OpenWindows()[0]->Close();
}

int ModalsShown() {
  int n = 0;
  for (const auto& s : Responder::Shown()) n += s.Kind == "Window";
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool leftBehind = data[0] & 1;
  const bool agree = data[0] & 2;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const PrefsFile::Reading r = PrefsFile::Decode(bytes);

  CloseAllWindows();
  fuzz::EmptyHome();
  SetExecutablePath("");
  Globe::ResetState();
  ResourceTexts::Forget();
  Responder::Reset();
  Startup::EarlyStartup();

  const std::string dataFolder = fuzz::DataHome() + "/Telvane";
  const std::string prefs = dataFolder + "/Telvane Prefs";
  const std::string folder = leftBehind ? fuzz::ConfigHome() : dataFolder;
  // Start-up makes the data folder before it reads the file.
  std::filesystem::create_directories(dataFolder);
  FUZZ_CHECK(fuzz::WriteFile(folder + "/Telvane Prefs", bytes));
  Responder::PressInNextModal(agree ? "YESBTN" : "NOBTN");

  Globe::ReadPrefs();

  bool exists = false;
  FUZZ_CHECK(fuzz::ReadFile(prefs, &exists) == bytes && exists);
  if (leftBehind) FUZZ_CHECK(!std::filesystem::exists(fuzz::ConfigHome() + "/Telvane Prefs"));
  FUZZ_CHECK(Responder::Messages().empty());

  const bool recorded = r.HasAgreed && r.Values.Agreed && r.Version == PrefsFile::kVersion;
  FUZZ_CHECK(ModalsShown() == (recorded ? 0 : 1));
  FUZZ_CHECK(Globe::Agreed == (recorded || agree));

  bool mainOpen = false;
  for (const auto& w : OpenWindows()) mainOpen = mainOpen || As<class Window1>(w);
  FUZZ_CHECK(mainOpen && Window1()->Visible());
  // A restored rectangle is fitted to the screen.
  if (r.HasRect && r.Values.Top >= 1 && r.Values.Left >= 1) {
    const ScreenArea s = AvailableScreenArea();
    const Ref<class Window1> w = Window1();
    FUZZ_CHECK(w->Width() <= std::max(s.Width, w->MinWidth()) && w->Height() <= std::max(s.Height, w->MinHeight()));
    // Its top left on the screen (a window manager's frame may shift it a little).
    FUZZ_CHECK(w->Left() >= s.Left && w->Top() >= s.Top);
    FUZZ_CHECK(w->Left() < s.Left + s.Width && w->Top() < s.Top + s.Height);
  }

  CloseAllWindows();
  Startup::Finalize();
  // A closed window's widgets go at the next turn of an event loop.
  DoEvents(1);
  return 0;
}
