#pragma once
// Each test starts as a fresh start of the program would: an empty data
// folder, Preferences folder, Trash and current folder, the Globe start
// values, no window open, and the application object with its menu bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/ResourceTexts.h"
#include "app/Startup.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Window.h"
#include "tests/support/TempHome.h"

namespace shelltest {
namespace fs = std::filesystem;

inline std::string Home() { return testsupport::TempHome(); }
inline std::string DataHome() { return Home() + "/data"; }
inline std::string ConfigHome() { return Home() + "/config"; }
inline std::string Cwd() { return Home() + "/cwd"; }
inline std::string DataFolder() { return DataHome() + "/Telvane"; }
inline std::string PrefsPath() { return DataFolder() + "/Telvane Prefs"; }
inline std::string TrashFiles() { return DataHome() + "/Trash/files"; }

inline void CloseAllWindows() {
  for (int guard = 0; guard < 100 && !OpenWindows().Empty(); ++guard) OpenWindows()[0]->Close();
}

// The names in the Trash.
inline std::vector<std::string> Trashed() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(TrashFiles(), ec)) names.push_back(e.path().filename().string());
  return names;
}

// The modal windows shown, in order.
inline std::vector<Responder::ShownItem> ShownWindows() {
  std::vector<Responder::ShownItem> out;
  for (const auto& s : Responder::Shown())
    if (s.Kind == "Window") out.push_back(s);
  return out;
}

inline bool Has(const std::vector<String>& items, const String& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

class ShellTest : public ::testing::Test {
protected:
  void SetUp() override {
    CloseAllWindows();
    // Emptied, not removed: the current folder is the process's working folder.
    for (const std::string& dir : {DataHome(), ConfigHome(), Cwd()}) {
      fs::create_directories(dir);
      for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    }
    SetExecutablePath("");
    Globe::ResetState();
    ResourceTexts::Forget();
    Responder::Reset();
    Startup::EarlyStartup();
  }
  void TearDown() override {
    CloseAllWindows();
    Startup::Finalize();
    SetExecutablePath("");
  }
};
}  // namespace shelltest
