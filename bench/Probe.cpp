#include "bench/Probe.h"

#include <cstdio>

namespace probe {
namespace {

struct Stats {
  Double min = 0, avg = 0, max = 0;
};

// The statistics the graph panel gives an item (its minimum, mean and maximum).
Stats StatsOf(const Array<Double>& vals) {
  Stats s;
  if (vals.Empty()) return s;
  s.min = s.max = vals(0);
  Double sum = 0;
  for (Double v : vals) {
    if (v < s.min) s.min = v;
    if (v > s.max) s.max = v;
    sum += v;
  }
  s.avg = sum / static_cast<Double>(vals.Count());
  return s;
}

}  // namespace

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

std::string Number(Double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string DescribeLog(const File* log) {
  if (!log) return "file\tnone\n";
  std::string out = "file\t" + Number(log->MaxBottom) + "\n";
  for (Int64 i = 1; i <= log->Items.Ubound(); ++i) {
    const Item& item = *log->Items(i);
    const Stats s = StatsOf(item.Vals);
    out += "item\t" + std::to_string(i) + "\t" + EscapeName(item.Name) + "\t" + (item.Active ? "1" : "0") +
           "\t" + std::to_string(item.Vals.Count()) + "\t" + Number(s.min) + "\t" + Number(s.avg) + "\t" +
           Number(s.max) + "\n";
  }
  return out;
}

}  // namespace probe
