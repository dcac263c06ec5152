#pragma once
// The probe's records: what a loaded log holds, one tab-separated record a
// line. Outside checks read this format; keep it stable.
#include "model/File.h"

#include <string>
#include <string_view>

namespace probe {

// Backslash, TAB, CR and LF written as \\, \t, \r and \n; other bytes as they stand.
std::string EscapeName(std::string_view name);
// The zip records' form: EscapeName, and NUL written as \0.
std::string EscapeZipText(std::string_view text);
// A number as text that reads back to the same double.
std::string Number(Double v);

// "file" with the log's MaxBottom, then per item from 1: "item", its index,
// Name, Active (0 or 1), its number of samples, and the minimum, average and
// maximum of all its samples as the graph panel computes them. For a nil log
// the one record "file\tnone".
std::string DescribeLog(const File* log);

}  // namespace probe
