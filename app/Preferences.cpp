#include "app/Preferences.h"

#include "app/App.h"
#include "app/ConfirmWin.h"
#include "app/LeftBehind.h"
#include "app/PrefsFile.h"
#include "commands/PanelBudget.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/desktop/Dialogs.h"
#include "window/Window1.h"

#include <map>
#include <utility>
#include <vector>

namespace {
const char* const kPrefsName = "Telvane Prefs";
const char* const kWriteError = "An Error Occurred While Writing The Preference File.";
const char* const kReadError = "An Error Occurred While Reading The Preference File.";
// More than the longest file the layout allows; the rest would be ignored anyway.
constexpr Int64 kMaxPrefsBytes = 1 + 255 + 2 + 8 + 1 + 255 * 256 + 1;

// "Telvane Prefs" in the data folder, found without creating the folder; nil
// when the application-data folder is unknown.
Ref<FolderItem> prefsFile() {
  Ref<FolderItem> appData = SpecialFolder::ApplicationData();
  Ref<FolderItem> data = appData ? appData->Child("Telvane") : nil;
  return data ? data->Child(kPrefsName) : nil;
}

// At most this many lines name the files or tabs of one message.
constexpr size_t kListedAtMost = 10;

// The texts in their first order, each once; a repeated one with how often.
std::vector<std::pair<String, size_t>> Tally(const std::vector<String>& texts) {
  std::vector<std::pair<String, size_t>> out;
  std::map<String, size_t> at;
  for (const String& t : texts) {
    const auto [it, added] = at.try_emplace(t, out.size());
    if (added) out.emplace_back(t, 0);
    ++out[it->second].second;
  }
  return out;
}

String Megabytes(Int64 bytes) { return Str((bytes + (Int64{1} << 19)) >> 20); }

String Times(size_t n) { return n > 1 ? " (" + Str(static_cast<Int64>(n)) + " Times)" : String(); }

// One message for the listed tabs that start-up did not open: each refused
// file's own sentence (once), then the tabs left when opening stopped.
String NotOpenedMessage(const std::vector<String>& refusals, const std::vector<String>& left,
                        PanelBudget::Budget::Over why) {
  using Over = PanelBudget::Budget::Over;
  std::vector<String> lines;
  const auto refused = Tally(refusals);
  for (size_t i = 0; i < refused.size() && i < kListedAtMost; ++i) lines.push_back(refused[i].first);
  if (refused.size() > kListedAtMost)
    lines.push_back("And " + Str(static_cast<Int64>(refused.size() - kListedAtMost)) + " More Files Were Not Opened.");
  if (!left.empty()) {
    String line = "These Listed Template Tabs Were Not Opened, As ";
    if (why == Over::Panels) {
      line += "Start-Up Opens At Most " + Str(PanelBudget::StartupPanels()) + " Graphs: ";
    } else if (why == Over::StartupBytes) {
      line += "Start-Up Gives The Graphs Of The Listed Tabs At Most " + Megabytes(PanelBudget::StartupBytes()) +
              " MB Of Memory: ";
    } else {
      line += "Their Graphs Would Need More Memory Than The Computer Can Give: ";
    }
    const auto tabs = Tally(left);
    for (size_t i = 0; i < tabs.size() && i < kListedAtMost; ++i)
      line += (i ? ", \"" : "\"") + tabs[i].first + "\"" + Times(tabs[i].second);
    if (tabs.size() > kListedAtMost) line += " And " + Str(static_cast<Int64>(tabs.size() - kListedAtMost)) + " More";
    lines.push_back(line + ".");
  }
  String text;
  for (const String& l : lines) text += (text.empty() ? "" : "\n") + l;
  return text;
}

// Reopens the listed template tabs, until reading them and their panels would
// pass what start-up opens or the memory can give; Quit is taken between two
// tabs. The tabs not tried yet, and those left at the bound, stay in the tab
// list that a quit writes. Says in one message which were not opened. False
// when the program is quitting.
bool OpenListedTabs(const Array<String>& names) {
  const Ref<class Window1> w = Window1();
  const Ref<FolderItem> templates = Globe::TemplateFolder();
  PanelBudget::Budget budget = PanelBudget::StartupBudget();
  const std::vector<String> listed(names.begin(), names.end());
  std::vector<String> refusals, left;
  auto why = PanelBudget::Budget::Over::None;
  w->HoldListedTabs(listed);
  for (size_t i = 0; i < listed.size(); ++i) {
    const String& name = listed[i];
    if (Ref<FolderItem> t = PrefsFile::TemplateFile(templates, name)) {
      const Window1::TemplateOpening opened = w->OpenTemplateTab(t, budget, name + ".tvt");
      if (opened.What == Window1::TemplateOpening::Result::Refused) refusals.push_back(opened.Message);
      if (opened.What == Window1::TemplateOpening::Result::OverBudget) {
        why = opened.Over;
        left.assign(listed.begin() + static_cast<std::ptrdiff_t>(i), listed.end());
        w->HoldListedTabs(left);
        break;
      }
    }
    w->HoldListedTabs(std::vector<String>(listed.begin() + static_cast<std::ptrdiff_t>(i) + 1, listed.end()));
    YieldToNextThread();
    // The window's events, Quit among them, between two tabs.
    const Ref<class App> app = App();
    if (app) app->DoEvents(-1);
    if ((app && app->Quitting()) || w->IsClosed()) return false;
  }
  if (!refusals.empty() || !left.empty()) MsgBox(NotOpenedMessage(refusals, left, why));
  const Ref<class App> app = App();
  return !(app && app->Quitting()) && !w->IsClosed();
}

}  // namespace

namespace Globe {
void SavePrefs() {
  Ref<FolderItem> file = prefsFile();
  // Written beside the old file and renamed over it at Close, so a failure
  // anywhere keeps the old file.
  Ref<BinaryStream> out = file ? file->CreateBinaryFileAtomic("Prefs") : nil;
  if (!out) {
    MsgBox(kWriteError);
    return;
  }
  PrefsFile::Contents c;
  c.Top = WinTop;
  c.Left = WinLeft;
  c.Height = WinHeight;
  c.Width = WinWidth;
  // Reached through its accessor: on the first run this creates the window.
  // The listed tabs that start-up left unopened keep their places.
  for (const String& name : Window1()->TemplateTabList()) {
    c.TabNames.Append(name);
    YieldToNextThread();
  }
  c.Agreed = Agreed;
  out->Write(PrefsFile::Encode(c));
  if (!out->Close()) MsgBox(kWriteError);
}

void ReadPrefs() {
  Ref<FolderItem> appData = SpecialFolder::ApplicationData();
  Ref<FolderItem> prefsFolder = SpecialFolder::Preferences();
  if (prefsFolder && appData) LeftBehind::MoveInto(prefsFolder->Child(kPrefsName), appData->Child("Telvane"));
  App()->DoEvents(500);

  Ref<FolderItem> file = prefsFile();
  if (!file) {
    MsgBox(kReadError);
    return;
  }
  if (!file->Exists()) SavePrefs();
  Ref<BinaryStream> in = file->Directory() ? nil : file->OpenAsBinaryFile(false);
  if (!in) {
    MsgBox(kReadError);
    return;
  }
  const String bytes = in->Read(kMaxPrefsBytes);
  in->Close();
  const PrefsFile::Reading r = PrefsFile::Decode(bytes);

  if (r.HasRect) {
    WinTop = r.Values.Top;
    WinLeft = r.Values.Left;
    WinHeight = r.Values.Height;
    WinWidth = r.Values.Width;
  }
  Window1()->Show();
  // A file cut short records no acceptance. Taken before the tabs open, as
  // a quit while they do writes it back.
  Agreed = r.HasAgreed && r.Values.Agreed;
  if (!r.Values.TabNames.Empty() && !OpenListedTabs(r.Values.TabNames)) return;
  if (!(Agreed && r.Version == PrefsFile::kVersion)) Agreed = ConfirmWin()->License();
}
}  // namespace Globe
