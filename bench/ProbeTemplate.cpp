/*
 * Reads a template page, merges each graph's repeated items, prints the result and optionally
 * saves it. RunTemplate stops at the first failure, so nothing is saved unless the listing was
 * written out.
 */
#include "bench/ProbeTemplate.h"

#include "bench/Probe.h"
#include "platform/FolderItem.h"

#include <cstdio>

namespace probe {

std::string DescribeTemplate(const TemplateFile::Page& page) {
  std::string out;
  Int64 n = 0;
  for (const TemplateFile::GraphRecord& graph : page.Graphs) {
    out += "graph\t" + std::to_string(++n) + "\n";
    Int64 k = 0;
    for (const TemplateFile::ItemRecord& item : graph.Items) {
      char colour[8];
      // Zero padding keeps six digits, so 255 becomes 0000FF; with the ending NUL that takes seven
      // of the eight bytes.
      std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(item.Col.rgb()));
      out += "item\t" + std::to_string(++k) + "\t" + EscapeName(item.Name) + "\t" + (item.Active ? "1" : "0") + "\t" +
             Number(item.Min) + "\t" + Number(item.Max) + "\t" + colour + "\n";
    }
  }
  return out;
}

int RunTemplate(const char* path, const char* outPath) {
  Boolean unreadable = false;
  TemplateFile::Reading r = TemplateFile::Load(New<FolderItem>(path), &unreadable);
  // Tested before Ok, so a file that cannot be read gives 1 rather than the refusal's 2.
  if (unreadable) {
    std::fprintf(stderr, "telvane-probe: cannot read %s\n", path);
    return 1;
  }
  if (!r.Ok()) {
    std::fprintf(stderr, "telvane-probe: %s: refused: %s\n", path, r.Error.c_str());
    return 2;
  }
  // The page as OpenTemp builds it, each graph's records set one by one.
  for (TemplateFile::GraphRecord& graph : r.Value.Graphs) graph = TemplateFile::Merged(graph);
  // Built after the merge, so the listing and the saved file come from the same page.
  const std::string out = DescribeTemplate(r.Value);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (std::fflush(stdout) != 0) return 1;
  if (outPath && !TemplateFile::Save(New<FolderItem>(outPath), r.Value)) {
    std::fprintf(stderr, "telvane-probe: cannot write %s\n", outPath);
    return 1;
  }
  return 0;
}

}  // namespace probe
