#pragma once
// The log importers, the format choice and the progress hook. Nothing here
// needs a window: the "Open" command, the tests and the probe call it directly.
//
// Every importer takes the whole text of a log and the name of the file it
// came from (nil: the shipped demo log, named "DemoFile.csv"). It appends at
// most one finished File to Globe::Files, already cut to the visible span, may
// shorten Globe::MaxTime before that, and returns whether it added a log (an
// empty text, a text without any data line, or a call made inside a running
// import adds none). Importers report nothing to the user.
#include "platform/Types.h"

#include <functional>

bool ImportKorvelUser(std::string_view text, const String* fileName);
bool ImportKorvelDealer(std::string_view text, const String* fileName);
// Logger recordings in the current channel layout.
bool ImportKorvelLogger(std::string_view text, const String* fileName);
// Logger recordings in the old channel layout.
bool ImportKorvelLoggerOld(std::string_view text, const String* fileName);

// Which importer a text's beginning selects.
enum class LogFormat { Unknown, LoggerOld, Logger, User, Dealer };
LogFormat DetectLogFormat(std::string_view text);
// Runs the importer of the format; false for Unknown.
bool ImportLog(LogFormat format, std::string_view text, const String* fileName);

// True while an import runs. The import lets pending events run once (its
// DoEvents); a command that opens or closes a log must not start then. A
// nested import call is refused (returns false).
bool ImportRunning();

// The progress window around an import: open(title) shows it with a bar that
// moves without measuring progress, doEvents() lets pending events run once,
// close() closes it. No-ops until the shell installs its own.
namespace ImportProgress {
struct Hooks {
  std::function<void(const String& title)> open;
  std::function<void()> close;
  std::function<void()> doEvents;
};
void SetHooks(Hooks hooks);
}  // namespace ImportProgress
