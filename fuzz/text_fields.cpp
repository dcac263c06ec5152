// CountFields, NthField and NthFieldView: the fields of a text, joined by
// their separator, give the text back; past the last there is none.
#include "fuzz/FuzzSupport.h"
#include "platform/Text.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte: the separator's length (0 to 3); then the separator, then the text.
  const size_t sepLen = std::min<size_t>(data[0] % 4, size - 1);
  const std::string_view sep(reinterpret_cast<const char*>(data) + 1, sepLen);
  const std::string_view s(reinterpret_cast<const char*>(data) + 1 + sepLen, size - 1 - sepLen);

  const Int32 n = CountFields(s, sep);
  if (s.empty()) {
    FUZZ_CHECK(n == 0);
  } else if (sep.empty()) {
    FUZZ_CHECK(n == 1);
    FUZZ_CHECK(NthField(s, sep, 1) == s);
  } else {
    size_t found = 0;
    for (size_t p = s.find(sep); p != s.npos; p = s.find(sep, p + sep.size())) ++found;
    FUZZ_CHECK(static_cast<size_t>(n) == found + 1);
  }
  for (Int32 k : {std::numeric_limits<Int32>::min(), -1, 0, n + 1, n + 2, std::numeric_limits<Int32>::max()}) {
    if (k >= 1 && k <= n) continue;
    FUZZ_CHECK(NthField(s, sep, k).empty());
    FUZZ_CHECK(NthFieldView(s, sep, k).empty());
  }
  if (s.empty() || sep.empty()) return 0;

  // Each field is a view into the text, right after the one before and its separator.
  String joined;
  size_t at = 0;
  const Int32 last = std::min<Int32>(n, 512);
  for (Int32 k = 1; k <= last; ++k) {
    const std::string_view f = NthFieldView(s, sep, k);
    FUZZ_CHECK(NthField(s, sep, k) == f);
    FUZZ_CHECK(f.find(sep) == f.npos);
    FUZZ_CHECK(f.data() == s.data() + at);
    if (k > 1) joined += sep;
    joined += f;
    at += f.size() + sep.size();
  }
  if (last == n) FUZZ_CHECK(joined == s);
  FUZZ_CHECK(s.substr(0, joined.size()) == joined);
  const std::string_view tail = NthFieldView(s, sep, n);
  FUZZ_CHECK(tail.data() + tail.size() == s.data() + s.size());
  return 0;
}
