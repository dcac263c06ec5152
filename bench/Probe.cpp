/*
 * Turns a loaded log into tab-separated text records. DescribeLog builds them, passing names
 * through EscapeName so that a tab or line break inside one cannot split a record, and figures
 * through Number.
 */
#include "bench/Probe.h"

#include "platform/chart/Chart.h"

#include <cstdio>

namespace probe {

std::string EscapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string EscapeZipText(std::string_view text) {
  std::string out;
  // NUL is replaced after EscapeName, which would otherwise double the new backslash; one already
  // in the text is doubled by then, so \0 stays unambiguous.
  for (const char c : EscapeName(text)) {
    if (c == '\0') out += "\\0";
    else out += c;
  }
  return out;
}

std::string Number(Double v) {
  char buf[40];
  // Seventeen significant digits identify a double exactly: 0.1 prints as 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string DescribeLog(const File* log) {
  if (!log) return "file\tnone\n";
  std::string out = "file\t" + Number(log->MaxBottom) + "\n";
  for (Int64 i = 1; i <= log->Items.Ubound(); ++i) {
    const Item& item = *log->Items(i);
    const Array<Double>& vals = item.Vals;
    // The figures the importer took, when they are of these samples.
    const Item::Statistics& taken = item.ValStats;
    // Stored figures count only if taken from this very buffer at its present length; otherwise
    // the samples are measured again.
    const bool fresh = taken.Valid && taken.Of == vals.data() && taken.Count == vals.Count();
    const ChartArray s = fresh ? ChartArray(nullptr, 0) : ChartArray(vals);
    const Double mn = fresh ? taken.Min : s.min(), avg = fresh ? taken.Avg : s.avg(), mx = fresh ? taken.Max : s.max();
    out += "item\t" + std::to_string(i) + "\t" + EscapeName(item.Name) + "\t" + (item.Active ? "1" : "0") + "\t" +
           std::to_string(vals.Count()) + "\t" + Number(mn) + "\t" + Number(avg) + "\t" + Number(mx) + "\n";
  }
  return out;
}

}  // namespace probe
