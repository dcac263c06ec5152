#include "model/Globe.h"

#include "model/File.h"

namespace Globe {
Array<Ref<File>> Files = NewList<Ref<File>>();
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

void ResetState() {
  Files = NewList<Ref<File>>();
  CurFile = 1;
  MaxTime = 20000;
  Start = 0;
  Zoom = Play = Quitting = PrefsSaved = DirectCheck = DownloadUpdate = IgnoreNew = false;
  WinTop = WinLeft = WinHeight = WinWidth = 0;
  Agreed = false;
}
}  // namespace Globe
