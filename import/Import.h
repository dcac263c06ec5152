#pragma once
// The log importers and the format choice. Nothing here needs a window: the
// open-log step (commands/OpenLog.h), the tests and the probe call it directly.
//
// Every importer takes the whole text of a log, or the file that holds it,
// the name of the file it came from (nil: the shipped demo log, named
// "DemoFile.csv") and the progress window's hooks, and returns the log it
// read, its length and every item's statistics set and nothing else of the
// program touched: no span fitted, no cut, not yet in Globe::Files. An empty
// text, a text without any data line, or a call made inside a running import
// makes no log. Importers show nothing to the user: what the user must be
// told comes back in the result's Message. No exception leaves an importer:
// running out of memory, or any other failure, makes no log and a Message.
//
// A large log is read by worker threads once its layout is settled (the
// logger recordings after their header line, the text logs once a data line
// follows their headers); a line that changes the layout hands the rest back
// to line-by-line reading. Either way the log is the same, bit for bit. A
// file is read by slices and never held whole.
#include "model/File.h"

#include <functional>

class FileSlices;

// The progress window around an import: open(title) shows it with a bar that
// moves without measuring progress, doEvents() lets pending events run once,
// close() closes it. An empty hook does nothing.
struct ImportProgress {
  std::function<void(const String& title)> open;
  std::function<void()> close;
  std::function<void()> doEvents;
};

// What an importer read.
struct ImportResult {
  Ref<File> Log;           // nil when no log was made
  Int64 SkippedLines = 0;  // lines that added neither a sample nor a channel
  // What the user is told: why no log was made (the file changed while it
  // was read, the log needs more memory than the machine can give), or what
  // of a damaged log was left out. Empty when there is nothing to tell.
  String Message;
};

ImportResult ImportKorvelUser(std::string_view text, const String* fileName, const ImportProgress& progress = {});
ImportResult ImportKorvelDealer(std::string_view text, const String* fileName, const ImportProgress& progress = {});
// Logger recordings in the current channel layout.
ImportResult ImportKorvelLogger(std::string_view text, const String* fileName, const ImportProgress& progress = {});
// Logger recordings in the old channel layout.
ImportResult ImportKorvelLoggerOld(std::string_view text, const String* fileName, const ImportProgress& progress = {});
// The same, reading the log from a file.
ImportResult ImportKorvelUser(const FileSlices& file, const String* fileName, const ImportProgress& progress = {});
ImportResult ImportKorvelDealer(const FileSlices& file, const String* fileName, const ImportProgress& progress = {});
ImportResult ImportKorvelLogger(const FileSlices& file, const String* fileName, const ImportProgress& progress = {});
ImportResult ImportKorvelLoggerOld(const FileSlices& file, const String* fileName, const ImportProgress& progress = {});

// Which importer a text's beginning selects.
enum class LogFormat { Unknown, LoggerOld, Logger, User, Dealer };
LogFormat DetectLogFormat(std::string_view text);
// The same from a file's first bytes; Unknown when they cannot be read.
LogFormat DetectLogFormat(const FileSlices& file);
// Runs the importer of the format; no log for Unknown.
ImportResult ImportLog(LogFormat format, std::string_view text, const String* fileName,
                       const ImportProgress& progress = {});
ImportResult ImportLog(LogFormat format, const FileSlices& file, const String* fileName,
                       const ImportProgress& progress = {});

// Bytes a log may take when the machine can give `available` bytes: a share
// stays for everything else. -1 (no bound known) for an available of -1.
Int64 LogMemoryBudget(Int64 available);
// What the user is told of a log that needs about `need` bytes (0: an amount
// not known) when the machine can give `available` (-1: not known).
String MemoryMessage(Double need, Int64 available);

// True while an import runs. The import lets pending events run once (its
// doEvents); a command that opens or closes a log must not start then. A
// nested import call is refused (makes no log).
bool ImportRunning();
// The log that the running import is building, as far as it has got (its
// channels so far); nil while no import runs.
Ref<File> ImportingLog();
