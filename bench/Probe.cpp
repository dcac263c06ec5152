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
    const ChartArray s(item.Vals);
    out += "item\t" + std::to_string(i) + "\t" + EscapeName(item.Name) + "\t" + (item.Active ? "1" : "0") + "\t" +
           std::to_string(item.Vals.Count()) + "\t" + Number(s.min()) + "\t" + Number(s.avg()) + "\t" +
           Number(s.max()) + "\n";
  }
  return out;
}

}  // namespace probe
