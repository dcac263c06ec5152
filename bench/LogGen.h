#pragma once
// Synthetic engine logs in every format the importers read: plausible, slowly
// varying engine data, the same bytes for the same number of lines. Used by the
// benchmarks, by the tests and by telvane-make-log.
#include "platform/Types.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace loggen {

enum class Kind { Logger, LoggerOld, User, Dealer };

// "logger", "logger-old", "user", "dealer".
const char* KindName(Kind kind);
// False when name is none of KindName's words.
bool ParseKind(std::string_view name, Kind* kind);

// Streams a log of `lines` data lines to sink, in pieces of about 1 MB.
void WriteLog(Kind kind, Int64 lines, const std::function<void(std::string_view)>& sink);
// The whole log as one text.
std::string MakeLog(Kind kind, Int64 lines);
// The same by format name; throws std::invalid_argument for an unknown name.
std::string MakeLog(std::string_view kindName, Int64 lines);
// Writes the log to path (replacing it); false when it cannot be written.
bool WriteLogFile(Kind kind, Int64 lines, const std::string& path);

// What an importer must read back, for tests: the item names in order (the time
// channel "Time" first) and, for data line `line` (from 0) of a log of `lines`
// lines, every item's sample as the importer computes it.
std::vector<std::string> ItemNames(Kind kind);
std::vector<Double> LineValues(Kind kind, Int64 line, Int64 lines);

// Milliseconds between two data lines: 20, less for logs too long to fit in
// the hours left of the day they start on (a user log's clock would wrap).
Int64 IntervalMs(Int64 lines);

}  // namespace loggen
