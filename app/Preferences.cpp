#include "app/Preferences.h"

#include "app/App.h"
#include "app/ConfirmWin.h"
#include "app/LeftBehind.h"
#include "app/PrefsFile.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/Thread.h"
#include "platform/desktop/Dialogs.h"
#include "window/Window1.h"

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
  auto tab = Window1()->Tab();
  for (Int32 i = 1; i <= tab->PanelCount() - 1; ++i) {
    c.TabNames.Append(tab->Caption(i));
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
  if (!r.Values.TabNames.Empty()) {
    Ref<FolderItem> templates = TemplateFolder();
    for (const String& name : r.Values.TabNames) {
      if (Ref<FolderItem> t = PrefsFile::TemplateFile(templates, name)) Window1()->OpenTemp(t);
      YieldToNextThread();
    }
  }
  // A file cut short records no acceptance.
  Agreed = r.HasAgreed && r.Values.Agreed;
  if (!(Agreed && r.Version == PrefsFile::kVersion)) Agreed = ConfirmWin()->License();
}
}  // namespace Globe
