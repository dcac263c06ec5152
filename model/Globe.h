#pragma once
// The program's global state, and its helpers that need no window.
#include "model/LogView.h"
#include "platform/Array.h"
#include "platform/Ref.h"

class File;
class FolderItem;

namespace Globe {
// The global state with its start values.
struct State {
  Array<Ref<File>> Files = NewList<Ref<File>>();  // the loaded logs, from 1; element 0 stays nil
  Int32 CurFile = 1;
  Int32 MaxTime = 20000;
  Int32 Start = 0;
  Boolean Zoom = false;
  Boolean Play = false;
  Boolean Quitting = false;
  Boolean PrefsSaved = false;
  Boolean DirectCheck = false;
  Boolean DownloadUpdate = false;
  Boolean IgnoreNew = false;
  Int32 WinTop = 0, WinLeft = 0, WinHeight = 0, WinWidth = 0;
  Boolean Agreed = false;
};

// The module's properties, by their names.
extern Array<Ref<File>>& Files;
extern Int32& CurFile;
extern Int32& MaxTime;
extern Int32& Start;
extern Boolean& Zoom;
extern Boolean& Play;
extern Boolean& Quitting;
extern Boolean& PrefsSaved;
extern Boolean& DirectCheck;
extern Boolean& DownloadUpdate;
extern Boolean& IgnoreNew;
extern Int32 &WinTop, &WinLeft, &WinHeight, &WinWidth;
extern Boolean& Agreed;

// The visible span as it stands, and the loaded logs with it (Longest 0: the
// window that hands them on knows the longest log).
SpanView Span();
LogView Logs();

// File.Apply on every loaded log, in order, yielding after each.
void CutAllLogs();
// Length in ms of the longest loaded log, as a whole number; 0 with none.
// Yields once per log.
Int32 LongestLog();

// The data folder "Telvane" in the application-data folder, and its folders
// "Templates" and "Logs"; each is created when missing. Nil when the
// application-data folder is unknown.
Ref<FolderItem> TelvaneFolder();
Ref<FolderItem> TemplateFolder();
Ref<FolderItem> LogFolder();

// A time as text: 125 gives "2m:5.0s", 30 gives "30.0s".
String SecToMin(Double seconds);

// Back to the start values (for tests).
void ResetState();

// Absolute pressure in mbar to gauge pressure in psi, one decimal; negative
// below 1013 mbar.
Double ConvertmBar(Int32 mbar);
// The conversion for 1013 mbar and more (ConvertmBar's inner step).
Double mBarToPSI(Int32 mbar);
}  // namespace Globe
