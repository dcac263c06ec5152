// The template file's reader: whatever it reads, the writer writes as a file
// that reads back the same; a refusal says why, and a file with the head is
// refused only as damaged; no page has more graphs than a page shows; the records of a graph merge
// by name as a graph keeps them; an item made from a record gives the record
// back.
#include "fuzz/TemplateChecks.h"
#include "model/Item.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TemplateFile::Reading r = TemplateFile::Decode(bytes);
  if (!r.Ok()) {
    FUZZ_CHECK(!r.Error.empty());
    FUZZ_CHECK((r.Result == TemplateFile::Reading::Status::OtherHead) == !TemplateFile::HasHead(bytes));
    return 0;
  }
  FUZZ_CHECK(TemplateFile::HasHead(bytes));
  FUZZ_CHECK(r.Value.Graphs.Count() <= TemplateFile::kMaxCount);

  String encoded;
  FUZZ_CHECK(TemplateFile::Encode(r.Value, &encoded));
  const TemplateFile::Reading again = TemplateFile::Decode(encoded);
  FUZZ_CHECK(again.Ok() && fuzz::SamePage(again.Value, r.Value) && again.Value.Version == TemplateFile::kVersion);
  String twice;
  FUZZ_CHECK(TemplateFile::Encode(again.Value, &twice) && twice == encoded);
  FUZZ_CHECK(encoded.size() <= size);

  for (const TemplateFile::GraphRecord& g : r.Value.Graphs) {
    const TemplateFile::GraphRecord merged = TemplateFile::Merged(g);
    std::set<String> names;
    for (const auto& item : merged.Items) FUZZ_CHECK(names.insert(item.Name).second);
    for (const auto& item : g.Items) FUZZ_CHECK(names.count(item.Name));
    // Each name holds what its last record says.
    for (const auto& held : merged.Items) {
      const TemplateFile::ItemRecord* last = nullptr;
      for (const auto& item : g.Items)
        if (item.Name == held.Name) last = &item;
      FUZZ_CHECK(last && fuzz::SameRecord(*last, held));
    }
    for (const auto& item : g.Items)
      FUZZ_CHECK(fuzz::SameRecord(TemplateFile::RecordOf(*TemplateFile::NewItem(item)), item));
  }
  return 0;
}
