#pragma once
// The open-log step: what becomes of a log once an importer has read it. Used
// by the main window's import methods, the "Open" command and the probe.
#include "import/Import.h"

// Halves Globe::MaxTime, one yield per halving, until the visible span is
// shorter than a log of the given length (or 1 ms), when that length is above
// 0 and below the span.
void FitSpan(Double logLength);

// Fits the visible span to the log, cuts the span into its items (File.Apply)
// and appends it to Globe::Files, in that order. Nil: nothing.
void PublishLog(const Ref<File>& log);

// Reads text with the importer of the format and publishes the log it made.
// Returns whether a log was added.
bool OpenLog(LogFormat format, std::string_view text, const String* fileName, const ImportProgress& progress = {});
