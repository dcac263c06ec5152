// Val, ParseDouble and Str, and the importers' field readers: every reader of
// a number gives what Val gives, Val gives what the C library reads from the
// same decimal, and Str's text reads back to the value rounded to 15
// significant digits.
#include "fuzz/FuzzSupport.h"
#include "import/FieldReader.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// The decimal at the front of s after spaces and tabs, as Text.h describes
// it: [sign] digits [. digits] [e|E [sign] digits], at least one digit
// before the exponent. Sets begin and end (end == begin: none).
void Decimal(std::string_view s, size_t& begin, size_t& end) {
  size_t i = s.find_first_not_of(" \t");
  if (i == s.npos) i = s.size();
  begin = end = i;
  size_t j = i, digits = 0;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  for (; j < s.size() && Digit(s[j]); ++j) ++digits;
  if (j < s.size() && s[j] == '.')
    for (++j; j < s.size() && Digit(s[j]); ++j) ++digits;
  if (digits == 0) return;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && Digit(s[k])) {
      while (k < s.size() && Digit(s[k])) ++k;
      j = k;
    }
  }
  end = j;
}

void CheckStr(Double d) {
  const String s = Str(d);
  if (std::isnan(d)) {
    FUZZ_CHECK(s == "NAN");
  } else if (std::isinf(d)) {
    FUZZ_CHECK(s == (d > 0 ? "INF" : "-INF"));
  } else {
    char rounded[40];
    std::snprintf(rounded, sizeof rounded, "%.14e", d);
    FUZZ_CHECK(Val(s) == std::strtod(rounded, nullptr));
    FUZZ_CHECK(s.size() <= 22);
    if (d == std::trunc(d) && std::fabs(d) < 1e15) FUZZ_CHECK(s.find_first_of(".e") == s.npos);
  }
}

// The field readers on the field that starts the text, up to sep.
void CheckFieldReaders(std::string_view s, char sep) {
  const size_t cut = s.find(sep);
  const std::string_view field = s.substr(0, cut);
  const Double want = Val(field);
  const char* p = s.data();
  FUZZ_CHECK(fuzz::Same(fieldreader::ReadField(p, s.data() + s.size(), sep), want));
  FUZZ_CHECK(p == s.data() + field.size());
  p = s.data();
  FUZZ_CHECK(fieldreader::ReadWord(p, s.data() + s.size(), sep) == ToUInt32(want));
  FUZZ_CHECK(p == s.data() + field.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view s(reinterpret_cast<const char*>(data), size);
  const Double v = Val(s);
  FUZZ_CHECK(!std::isnan(v));
  CheckStr(v);

  size_t begin, end;
  Decimal(s, begin, end);
  size_t used = 1;
  const Double parsed = ParseDouble(s, &used);
  FUZZ_CHECK(used == (begin == end ? 0 : end));
  if (begin == end) {
    FUZZ_CHECK(parsed == 0);
  } else {
    const std::string text(s.substr(begin, end - begin));
    const Double want = std::strtod(text.c_str(), nullptr);
    FUZZ_CHECK(parsed == want);
  }
  const bool radix =
      begin + 1 < s.size() && s[begin] == '&' && s[begin + 1] != '\0' && std::strchr("hHoObB", s[begin + 1]);
  if (radix) {
    FUZZ_CHECK(v >= 0 && std::isfinite(v));
  } else {
    FUZZ_CHECK(v == parsed);
  }

  FUZZ_CHECK(fuzz::Same(fieldreader::ReadValue(s), v));
  for (char sep : {',', '\t', '\0'}) CheckFieldReaders(s, sep);

  if (size >= sizeof(Double)) {
    Double raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckStr(raw);
  }
  return 0;
}
