#pragma once
// The program's global state, and its helpers that need no window.
#include "platform/Array.h"
#include "platform/Ref.h"

class File;
class FolderItem;

namespace Globe {
extern Array<Ref<File>> Files;  // the loaded logs, from 1; element 0 stays nil
extern Int32 CurFile;
extern Int32 MaxTime;
extern Int32 Start;
extern Boolean Zoom;
extern Boolean Play;
extern Boolean Quitting;
extern Boolean PrefsSaved;
extern Boolean DirectCheck;
extern Boolean DownloadUpdate;
extern Boolean IgnoreNew;
extern Int32 WinTop, WinLeft, WinHeight, WinWidth;
extern Boolean Agreed;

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
