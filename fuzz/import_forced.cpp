// One importer on any text, without the format choice: FUZZ_FORMAT names it.
#include "fuzz/ImportChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckImport(LogFormat::FUZZ_FORMAT, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
