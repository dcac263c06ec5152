#include "app/App.h"

#include "app/ConfirmWin.h"
#include "app/LeftBehind.h"
#include "app/MenuBar1.h"
#include "app/Preferences.h"
#include "app/ResourceTexts.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/KeyCodes.h"
#include "platform/Text.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/System.h"
#include "window/HelpPage.h"
#include "window/ItemSet.h"
#include "window/Window1.h"

#define TELVANE_BIND_HANDLER(item, ...) {#item, &App::item##_Action},
const App::Binding App::kMenuHandlers[kCommandItemCount] = {
    TELVANE_COMMANDS(TELVANE_BIND_HANDLER, TELVANE_BIND_HANDLER, TELVANE_NO_ROW)};
#undef TELVANE_BIND_HANDLER

void App::Event_Open() {
  UseGDIPlus = true;

  // A preferences file of an older version beside the program goes to the
  // Preferences folder; ReadPrefs takes it on into the data folder.
  if (Ref<FolderItem> here = SpecialFolder::CurrentFolder())
    LeftBehind::MoveInto(here->Child("Telvane Prefs"), SpecialFolder::Preferences());

  if (Globe::TelvaneFolder()) {
    Globe::TemplateFolder();
    Globe::LogFolder();
  }

  if (LeftBehind::TrashOldCopy())
    MsgBox(
        "Your Old Copy Of The Telvane Software Has Been Moved To The Trash. Don't Forget To Empty The Trash Before "
        "Your Next Update.");

  SkipB()->KeyboardShortcut("Ctrl-Left Arrow");
  SkipBS()->KeyboardShortcut("Alt-Ctrl-Left Arrow");
  PlayItem()->KeyboardShortcut("Space");
  SkipA()->KeyboardShortcut("Ctrl-Right Arrow");
  SkipAS()->KeyboardShortcut("Alt-Ctrl-Right Arrow");
  MItemUp()->KeyboardShortcut("Ctrl-Up Arrow");
  MItemDown()->KeyboardShortcut("Ctrl-Down Arrow");
  RemoveItem()->KeyboardShortcut("Del");

  Globe::ReadPrefs();
  if (!Globe::Agreed) Quit(0);
}

void App::Event_Close() {
  if (LaunchNew && LaunchNew->Exists()) LaunchNew->Launch(true);
}

// The menu commands. Each reports its command handled.
namespace {
void Dispatch(CommandWord word, Int32 demo = 0) { Window1()->PCommand(String(WordText(word)), demo); }

// Replaces the logger's configuration file with the shipped one, through a
// temporary file beside it: False, and the file as it was, when the shipped
// text is missing or the writing fails.
Boolean WriteLoggerConfig(const Ref<FolderItem>& file) {
  const String text = x_logcfg::logcfg();
  if (text.empty()) return false;
  const Ref<TextOutputStream> out = file->CreateTextFileAtomic();
  if (!out) return false;
  out->Write(text);
  return out->Close();
}
}  // namespace

Boolean App::SaveTemp_Action() {
  Dispatch(CommandWord::STemp);
  return true;
}
Boolean App::SaveTempAs_Action() {
  Window1()->SaveTemp(nil);
  return true;
}
Boolean App::OTemp_Action() {
  Window1()->OpenTemp(nil);
  return true;
}
Boolean App::PlayItem_Action() {
  Dispatch(CommandWord::Play);
  return true;
}
Boolean App::SkipA_Action() {
  Dispatch(CommandWord::Next);
  return true;
}
Boolean App::SkipAS_Action() {
  Dispatch(CommandWord::SNext);
  return true;
}
Boolean App::SkipB_Action() {
  Dispatch(CommandWord::Back);
  return true;
}
Boolean App::SkipBS_Action() {
  Dispatch(CommandWord::SBack);
  return true;
}
Boolean App::FileOpen_Action() {
  Dispatch(CommandWord::Open);
  return true;
}
Boolean App::NewTemp_Action() {
  Dispatch(CommandWord::NTemp);
  return true;
}
// Moves only while Control is held: chosen by its shortcut, not by the mouse.
Boolean App::MItemDown_Action() {
  Window1()->GridCode(KeyCode::Down);
  return true;
}
Boolean App::EditTemp_Action() {
  const Ref<class Window1> w = Window1();
  const Int32 row = w->Grid()->Selection()->FirstSelectedRow();
  if (row >= 1 && w->GSel && row + 1 <= w->GSel->Items.Ubound()) ItemSet()->ShowMe(w->GSel->Items(row + 1));
  return true;
}
// Removes the selected grid item, as Backspace does in the grid.
Boolean App::RemoveItem_Action() {
  Window1()->GridCode(KeyCode::Backspace);
  return true;
}
Boolean App::MItemUp_Action() {
  Window1()->GridCode(KeyCode::Up);
  return true;
}
Boolean App::ResetZoom_Action() {
  Dispatch(CommandWord::ResetZoom);
  return true;
}
Boolean App::ZoomIn_Action() {
  Dispatch(CommandWord::ZoomIn);
  return true;
}
Boolean App::ZoomOut_Action() {
  Dispatch(CommandWord::ZoomOut);
  return true;
}
Boolean App::AddGraph_Action() {
  Dispatch(CommandWord::Add);
  return true;
}
Boolean App::DelGraph_Action() {
  Dispatch(CommandWord::Del);
  return true;
}
Boolean App::DisableAll_Action() {
  Window1()->DisableAll();
  return true;
}
Boolean App::EditSelectAll_Action() {
  Window1()->EnableAll();
  return true;
}
Boolean App::Demo1_Action() {
  Dispatch(CommandWord::Open, 1);
  return true;
}
Boolean App::HelpVisit_Action() {
  ShowURL(HelpPageAddress());
  return true;
}
Boolean App::HelpVersion_Action() {
  ConfirmWin()->Version();
  return true;
}
Boolean App::FileSaveLatest_Action() {
  SaveAsDialog dialog;
  dialog.PromptText = "Plug Your Logger In And Browse To Your Logger Directory. Replace The Existing File When Asked.";
  dialog.Title = "Update Your Log Configuration File";
  dialog.Filter = "Text";
  dialog.SuggestedFileName = "logcfg.txt";
  const Ref<FolderItem> file = dialog.ShowModal();
  if (!file) return true;
  // The logger's storage may show the name in capitals.
  if (Lowercase(file->Name()) != "logcfg.txt") return true;
  MsgBox(WriteLoggerConfig(file) ? "Updated Successfully." : "Update Failed.");
  return true;
}

Ref<class App> App() {
  Application* current = Application::Current();
  if (!current) return nil;
  return Ref<class App>(std::dynamic_pointer_cast<class App>(current->shared_from_this()));
}
