#pragma once
// The open-log step: what becomes of a log once an importer has read it. Used
// by the main window's import methods, the "Open" command and the probe.
#include "import/Import.h"

class FolderItem;

// Halves Globe::MaxTime, one yield per halving, until the visible span is
// shorter than a log of the given length (or 1 ms), when that length is above
// 0 and below the span.
void FitSpan(Double logLength);

// Fits the visible span to the log, cuts the span into its items (File.Apply)
// and appends it to Globe::Files, in that order. Nil: nothing.
void PublishLog(const Ref<File>& log);

// Reads a log (a text, or a file by slices) with the importer of the format
// and publishes the log it made. Returns whether a log was added. *message,
// when given, gets what the user must be told about the log
// (ImportResult::Message; empty for nothing).
bool OpenLog(LogFormat format, const LogSource& log, const String* fileName, const ImportProgress& progress = {},
             String* message = nullptr);

// What opening a log file came to.
struct OpenedLogFile {
  bool Readable = false;                  // false: the file could not be opened for reading
  LogFormat Format = LogFormat::Unknown;  // chosen by the file's beginning; Unknown: nothing was imported
  bool Added = false;                     // a log was published
  bool Stopped = false;                   // the program quit while the file was read: nothing more was done
  String Message;                         // what the user must be told about the log, or empty
};

// Opens the log in a file as "Open" does with the file's text: the format
// chosen by its beginning, the importer run on it, the log published and
// named after the file. A regular file is read by slices and never held
// whole; any other file (a pipe, a device) is read whole first, without
// waiting for a writer, and only as far as the memory for a log goes and for
// at most ReadDeadlineMs (platform/WholeFile.h): past either it is refused
// with the memory message or the one of a file that did not end (Format as
// its beginning chose, nothing imported). While such a file is read the
// progress hooks' doEvents runs every few tens of milliseconds, and once
// their stopped says so the read ends with Stopped. No exception leaves it.
OpenedLogFile OpenLogFile(FolderItem& file, const ImportProgress& progress = {});

// True while OpenLogFile reads a pipe or a device, before any import: events
// run then, and a command that opens or closes a log must not start.
bool ReadingLogFile();
