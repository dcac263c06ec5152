// The format choice by a text's beginning, then the importer it chose, and the
// same text read in parallel and from a file.
#include "fuzz/ImportChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LogFormat format = DetectLogFormat(text);
  // Only the beginning counts: the longest head has 36 bytes.
  FUZZ_CHECK(DetectLogFormat(text.substr(0, 36)) == format);
  fuzz::CheckImport(format, text);
  fuzz::CheckReadingWays(format, text);
  return 0;
}
