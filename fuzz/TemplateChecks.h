#pragma once
// Comparing template records: the same, or both NaN, for the range; pages
// by their graphs (the writer writes its own version).
#include "commands/TemplateFile.h"
#include "fuzz/FuzzSupport.h"

namespace fuzz {

inline bool SameRecord(const TemplateFile::ItemRecord& a, const TemplateFile::ItemRecord& b) {
  return a.Name == b.Name && a.Active == b.Active && Same(a.Min, b.Min) && Same(a.Max, b.Max) && a.Col == b.Col &&
         a.FilterCount == b.FilterCount;
}

inline bool SamePage(const TemplateFile::Page& a, const TemplateFile::Page& b) {
  if (a.Graphs.size() != b.Graphs.size()) return false;
  for (size_t g = 0; g < a.Graphs.size(); ++g) {
    const auto &x = a.Graphs[g].Items, &y = b.Graphs[g].Items;
    if (x.size() != y.size()) return false;
    for (size_t k = 0; k < x.size(); ++k)
      if (!SameRecord(x[k], y[k])) return false;
  }
  return true;
}

}  // namespace fuzz
