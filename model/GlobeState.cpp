/*
 * Holds the program's global state in one object and exposes its fields as references, so other
 * code reads and writes them like plain variables. The span and log views are built from these on
 * request. The loops over the loaded logs start at element 1 and yield after each log.
 */
#include "model/File.h"
#include "model/Globe.h"
#include "platform/Numbers.h"
#include "platform/Thread.h"

namespace Globe {
namespace {
State g_state;
}  // namespace

Array<Ref<File>>& Files = g_state.Files;
Int32& CurFile = g_state.CurFile;
Int32& MaxTime = g_state.MaxTime;
Int32& Start = g_state.Start;
Boolean& Zoom = g_state.Zoom;
Boolean& Play = g_state.Play;
Boolean& Quitting = g_state.Quitting;
Boolean& PrefsSaved = g_state.PrefsSaved;
Boolean& DirectCheck = g_state.DirectCheck;
Boolean& DownloadUpdate = g_state.DownloadUpdate;
Boolean& IgnoreNew = g_state.IgnoreNew;
Int32& WinTop = g_state.WinTop;
Int32& WinLeft = g_state.WinLeft;
Int32& WinHeight = g_state.WinHeight;
Int32& WinWidth = g_state.WinWidth;
Boolean& Agreed = g_state.Agreed;

// Assigns into the same object, so the references above stay bound and show the start values at
// once.
void ResetState() { g_state = State{}; }

SpanView Span() { return {Start, MaxTime, Zoom}; }

LogView Logs() {
  LogView v;
  v.Files = &Files;
  v.Span = Span();
  return v;
}

void CutAllLogs() {
  for (Int32 k = 1; k <= Files.Ubound(); ++k) {
    Files(k)->Apply();
    YieldToNextThread();
  }
}

Int32 LongestLog() {
  Double longest = 0;
  for (Int32 k = 1; k <= Files.Ubound(); ++k) {
    if (Files(k)->MaxBottom > longest) longest = Files(k)->MaxBottom;
    YieldToNextThread();
  }
  return ToInt32(longest);
}
}  // namespace Globe
