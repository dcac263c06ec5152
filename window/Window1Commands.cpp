// Window1: the command dispatcher and the panels' key handler.
#include "commands/CommandWords.h"
#include "import/Import.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/Date.h"
#include "platform/FolderItem.h"
#include "platform/KeyCodes.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/System.h"
#include "toolbar/ToolBar.h"
#include "window/Window1.h"
#include "window/Window1Host.h"

namespace {
// Holds a flag set for as long as a command runs, however it ends.
struct FlagScope {
  explicit FlagScope(Boolean& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
  Boolean& flag;
};

Double ClockMs() { return Microseconds() / 1000.0; }

Boolean LogLoaded() { return Globe::Files.Ubound() >= 1; }
}  // namespace

void Window1::PCommand(const String& command, Int32 demo) {
  const std::optional<CommandWord> word = FindCommandWord(command);
  if (!word) return;
  switch (*word) {
    case CommandWord::Open: OpenLogCommand(demo == 1); break;
    case CommandWord::CloseAll: CloseAllLogs(); break;
    case CommandWord::OTemp: OpenTemp(nil); break;
    case CommandWord::STemp: SaveShownTemplate(); break;
    case CommandWord::SAsTemp: SaveTemp(nil); break;
    case CommandWord::NTemp: NewTemp(); break;
    case CommandWord::CloseTemp:
      ClearTemp();
      Redraw();
      ListItems();
      SetFile(1);
      break;
    case CommandWord::Add: AddGraph(); break;
    case CommandWord::Del: DeleteGraph(0, GSel); break;
    case CommandWord::SBack:
    case CommandWord::Back:
    case CommandWord::SNext:
    case CommandWord::Next: StepCursor(CursorStep(*word)); break;
    case CommandWord::Play: TogglePlay(); break;
    case CommandWord::ResetZoom: {
      FlagScope moving(player_.SPUpdate);
      Globe::MaxTime = kResetSpan;
      RecentreOnCursor();
      // After the redraw, which still sees the zoom as it was.
      Globe::Zoom = false;
      break;
    }
    case CommandWord::ZoomIn: {
      const std::optional<Int32> span = ZoomedInSpan(Globe::MaxTime);
      if (!span) break;
      FlagScope moving(player_.SPUpdate);
      Globe::Zoom = true;
      Globe::MaxTime = *span;
      RecentreOnCursor();
      break;
    }
    case CommandWord::ZoomOut: {
      const std::optional<Int32> span = ZoomedOutSpan(Globe::MaxTime, MaxBottom);
      if (!span) break;
      FlagScope moving(player_.SPUpdate);
      Globe::Zoom = false;
      Globe::MaxTime = *span;
      RecentreOnCursor();
      break;
    }
  }
}

void Window1::SelectFirstIfNone() {
  if (!GSel || GSel->Index() == 0) GSel = G(1);
}

void Window1::AskAboutNewItems() {
  if (!GSel || GSel->Items.Ubound() < 1) return;
  Window1Host* host = TheWindow1Host();
  const Boolean take =
      !host || host->Confirm("Would you like to import any items that aren't currently part of the open template?", 1);
  if (!take) Globe::IgnoreNew = true;
}

void Window1::OpenLogCommand(Boolean demo) {
  // An import in progress, and the read of a pipe before it, let events run;
  // the log is not in Globe::Files yet.
  if (LogLoaded() || ImportRunning() || ReadingLogFile()) {
    MsgBox("Only one file at a time for now.");
    return;
  }
  DoneProcessing = false;
  // Cleared however the command ends: the answer holds for this one log only.
  struct ForgetAnswer {
    ~ForgetAnswer() { Globe::IgnoreNew = false; }
  } forget;
  Tab()->Value(0);
  if (demo) {
    SelectFirstIfNone();
    AskAboutNewItems();
    Grid()->Rows(0);
    Window1Host* host = TheWindow1Host();
    ImportKorvelUser(host ? host->DemoLog() : String(), nil);
    if (!LogLoaded()) MsgBox("The demo log could not be read, so no log was opened.");
    GraphAddItems();
  } else {
    const Ref<FolderItem> file = GetOpenFolderItem("");
    SelectFirstIfNone();
    // Emptied also when the dialog was cancelled.
    G(1)->ClearItems();
    if (file) {
      AskAboutNewItems();
      Grid()->Rows(0);
      ImportChosenFile(file);
      GraphAddItems();
    }
  }
  ListItems();
  Redraw();
  SetFile(1);
  DoneProcessing = true;
}

void Window1::ImportChosenFile(const Ref<FolderItem>& file) {
  // Read by slices, never held whole; what the importer found is shown there.
  const OpenedLogFile opened = ImportLogFile(file);
  if (opened.Stopped) return;
  if (!opened.Readable) {
    MsgBox("The file \"" + file->Name() + "\" could not be read.");
    return;
  }
  if (opened.Format == LogFormat::Unknown) {
    // A file refused before its format mattered (too large) has said why.
    if (opened.Message.empty()) MsgBox("The file \"" + file->Name() + "\" is not a log that Telvane can read.");
    return;
  }
  if (!opened.Added && opened.Message.empty())
    MsgBox("The log \"" + file->Name() + "\" holds no data lines, so no log was opened.");
}

void Window1::CloseAllLogs() {
  // An import in progress appends its log once it ends.
  if (ImportRunning() || ReadingLogFile()) return;
  DoneProcessing = false;
  Globe::Files.Redim(0);
  // With no log the span bar rests at 0; the span starts there too, so the
  // next log shows from its beginning.
  Globe::Start = 0;
  SetTime(0);
  Redraw();
  ListItems();
  SetFile(1);
  DoneProcessing = true;
}

void Window1::StepCursor(Int32 step) {
  const std::optional<Int32> t = SteppedCursor(CurTime, step, Globe::MaxTime);
  if (!t) return;
  FlagScope moving(player_.SPUpdate);
  SetTime(*t);
  // A running playback goes on from the new cursor.
  player_.SPlay = ClockMs() - CurTime;
}

void Window1::TogglePlay() {
  if (GSel) player_.SPlay = ClockMs() - CurTime;
  Globe::Play = LogLoaded() ? !Globe::Play : false;
  if (const Ref<ToolBar> bar = KT()) bar->SelectButton("Play", Globe::Play);
}

void Window1::RecentreOnCursor() {
  // With no panel selected yet the first one's cursor counts.
  const Ref<Graph> g = SourcePanel();
  const Recentring r = Recentre(Globe::Start, g ? g->CurTime : 0, Globe::MaxTime);
  // The span bar takes the range of the new span before its value: a start
  // beyond its old range would leave the bar apart from Globe::Start, and the
  // next scroll would jump back to where the bar stood.
  SetScrollRanges();
  const Ref<ScrollBar> bar = Scroll1();
  if (r.Moves) {
    bar->Value(r.Start);
    // Near the end of a log the start is held where the bar can show it.
    Globe::Start = bar->Value();
  } else {
    // The bar's handler moves the span start.
    bar->Value(0);
  }
  ResetZoom();
  // The cursor keeps its moment, also where the span could not centre on it.
  SetTime(static_cast<Double>(static_cast<Int64>(r.Moment) - Globe::Start));
  Redraw();
  // A running playback goes on from the cursor's moment, as after a step.
  player_.SPlay = ClockMs() - CurTime;
}

Boolean Window1::G_KeyDown(Graph&, const String& key) {
  if (Keyboard::ControlKey() && !key.empty()) {
    const Boolean option = Keyboard::OptionKey();
    switch (static_cast<unsigned char>(key[0])) {
      case KeyCode::Left: PCommand(String(WordText(option ? CommandWord::SBack : CommandWord::Back)), 0); break;
      case KeyCode::Right: PCommand(String(WordText(option ? CommandWord::SNext : CommandWord::Next)), 0); break;
      default: break;
    }
  }
  return false;
}
