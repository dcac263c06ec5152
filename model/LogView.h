#pragma once
// What a graph panel is handed to draw: the loaded logs and the visible span.
#include "platform/Array.h"
#include "platform/Ref.h"

class File;

// The visible span: MaxTime ms of the logs' time from Start (each log shifted
// by its Offset); Zoom while a zoom-in command has set it.
struct SpanView {
  Int32 Start = 0;
  Int32 MaxTime = 20000;
  Boolean Zoom = false;
};

struct LogView {
  // The loaded logs, from 1 (element 0 stays nil); nullptr while there are none.
  // The list itself, not a copy: a log appended meanwhile is seen.
  const Array<Ref<File>>* Files = nullptr;
  SpanView Span;
  // Length in ms of the longest loaded log, as a whole number; 0 with none.
  Int32 Longest = 0;
  // The span was just adopted from a build of this panel: no other is asked for.
  Boolean Adopted = false;

  // The number of loaded logs, and log k from 1.
  Int32 Count() const { return Files ? Files->Ubound() : 0; }
  const Ref<File>& Log(Int32 k) const { return (*Files)(k); }
};
