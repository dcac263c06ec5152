#pragma once
// The log importers and the format choice. Nothing here needs a window: the
// open-log step (commands/OpenLog.h), the tests and the probe call it directly.
//
// Every importer takes the bytes of a log (its whole text, or the file that
// holds it), the name of the file it came from (nil: the shipped demo log,
// named "DemoFile.csv") and the progress window's hooks, and returns the log it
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

// The bytes of a log: a text in memory, or a file read by slices (then only
// the slices being read are held). A view, as std::string_view is: the text
// or the file outlives it. Made from either without a word, so that every
// importer takes both.
class LogSource {
public:
  LogSource(std::string_view text) : text_(text), size_(text.size()) {}
  LogSource(const String& text) : LogSource(std::string_view(text)) {}
  LogSource(const char* text) : LogSource(std::string_view(text)) {}
  LogSource(const FileSlices& file);

  size_t Size() const { return size_; }
  bool InMemory() const { return file_ == nullptr; }
  // The text, when it is in memory.
  std::string_view Memory() const { return text_; }
  // Copies n bytes from `from` into out; false when the source no longer
  // holds them (a file that shrank, or could not be read).
  bool Read(size_t from, char* out, size_t n) const;

private:
  std::string_view text_;
  const FileSlices* file_ = nullptr;
  size_t size_;
};

// The progress window around an import: open(title) shows it with a bar that
// moves without measuring progress, doEvents() lets pending events run once,
// close() closes it. stopped() tells whether the events that ran have ended
// the program (it is quitting). An empty hook does nothing.
struct ImportProgress {
  std::function<void(const String& title)> open;
  std::function<void()> close;
  std::function<void()> doEvents;
  std::function<bool()> stopped = {};  // = {}: a list of the first three hooks may leave it out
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

ImportResult ImportKorvelUser(const LogSource& log, const String* fileName, const ImportProgress& progress = {});
ImportResult ImportKorvelDealer(const LogSource& log, const String* fileName, const ImportProgress& progress = {});
// Logger recordings in the current channel layout.
ImportResult ImportKorvelLogger(const LogSource& log, const String* fileName, const ImportProgress& progress = {});
// Logger recordings in the old channel layout.
ImportResult ImportKorvelLoggerOld(const LogSource& log, const String* fileName, const ImportProgress& progress = {});

// Which importer a log's beginning selects; Unknown when its first bytes
// cannot be read.
enum class LogFormat { Unknown, LoggerOld, Logger, User, Dealer };
LogFormat DetectLogFormat(const LogSource& log);
// Runs the importer of the format; no log for Unknown.
ImportResult ImportLog(LogFormat format, const LogSource& log, const String* fileName,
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
