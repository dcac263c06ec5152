// Format: any pattern on any Double ends with a text of bounded length; a
// number pattern of digits, point, thousands, sign place, percent and
// exponent gives a text that reads back to the value as rounded.
#include "fuzz/FuzzSupport.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A number pattern drawn from the bytes, and what it asks for.
struct NumberPattern {
  String text;
  int minInt = 0, minFrac = 0, maxFrac = 0;
  bool point = false, thousands = false, percent = false, sign = false, sci = false;
};

NumberPattern Draw(std::string_view b) {
  NumberPattern p;
  auto take = [&](int mod) {
    if (b.empty()) return 0;
    const int v = static_cast<unsigned char>(b[0]) % mod;
    b.remove_prefix(1);
    return v;
  };
  const int flags = take(32);
  p.sign = flags & 1, p.thousands = flags & 2, p.point = flags & 4, p.percent = flags & 8, p.sci = flags & 16;
  if (p.sign) p.text += '-';
  // A digit place before the exponent, and before the percent sign (one
  // before all digit places is text before the number).
  const int ints = std::max(take(25), p.sci || !p.point ? 1 : 0), zeros = std::min(take(25), ints);
  for (int i = 0; i < ints; ++i) p.text += i >= ints - zeros ? '0' : '#';
  if (p.thousands && ints == 0) p.text += '#';
  if (p.thousands) p.text.insert(p.text.size() - (ints > 0), ",");
  p.minInt = zeros;
  if (p.point) {
    p.text += '.';
    p.maxFrac = take(25);
    p.minFrac = std::min(take(25), p.maxFrac);
    for (int i = 0; i < p.maxFrac; ++i) p.text += i < p.minFrac ? '0' : '#';
  }
  if (p.sci) p.text += "e+00";
  if (p.percent) p.text += '%';
  return p;
}

// The text of a number pattern read back: the sign place only for a negative
// value that shows a digit, groups of three, as many decimals as asked.
void CheckNumber(Double d, const NumberPattern& p) {
  const Double x = std::fabs(d) * (p.percent ? 100 : 1);
  const String out = Format(d, p.text);
  if (std::isnan(d)) {
    FUZZ_CHECK(out.find("NAN") != out.npos);
    return;
  }
  if (!std::isfinite(x)) {
    FUZZ_CHECK(out.find("INF") != out.npos);
    return;
  }
  std::string_view t = out;
  const bool minus = !t.empty() && t[0] == '-';
  if (minus) t.remove_prefix(1);
  FUZZ_CHECK(!minus || (p.sign && d < 0));
  if (p.percent) {
    FUZZ_CHECK(!t.empty() && t.back() == '%');
    t.remove_suffix(1);
  }
  const size_t e = t.find('e');
  FUZZ_CHECK(p.sci == (e != t.npos));
  int exponent = 0;
  if (p.sci) {
    std::string_view ex = t.substr(e + 1);
    FUZZ_CHECK(!ex.empty() && (ex[0] == '+' || ex[0] == '-'));
    FUZZ_CHECK(ex.size() >= 3);
    exponent = static_cast<int>(Val(ex));
    t = t.substr(0, e);
  }
  const size_t dot = t.find('.');
  FUZZ_CHECK(p.point == (dot != t.npos));
  const std::string_view ip = t.substr(0, dot);
  const std::string_view fp = dot == t.npos ? std::string_view() : t.substr(dot + 1);
  FUZZ_CHECK(fp.find_first_not_of("0123456789") == fp.npos);
  FUZZ_CHECK(static_cast<int>(fp.size()) >= p.minFrac && static_cast<int>(fp.size()) <= p.maxFrac);
  String digits;
  for (size_t k = 0; k < ip.size(); ++k) {
    if (ip[k] == ',') {
      FUZZ_CHECK(p.thousands && k > 0 && (ip.size() - k - 1) % 4 == 3);
      continue;
    }
    FUZZ_CHECK(ip[k] >= '0' && ip[k] <= '9');
    digits += ip[k];
  }
  FUZZ_CHECK(static_cast<int>(digits.size()) >= p.minInt);
  if (p.thousands && !p.sci && !digits.empty())
    FUZZ_CHECK(std::count(ip.begin(), ip.end(), ',') == static_cast<long>((digits.size() - 1) / 3));
  if (p.sci && x != 0) FUZZ_CHECK(digits.size() == static_cast<size_t>(std::max(p.minInt, 1)) && digits[0] != '0');
  if (digits.empty() && fp.empty()) return;  // nothing shown to read back

  // Read as one decimal, so that no power of ten rounds on its own.
  const Double shown = Val(digits + "." + String(fp) + "e" + std::to_string(exponent));
  if (!std::isfinite(shown)) return;
  const Double step = Val("0.5e" + std::to_string(exponent - p.maxFrac));
  // Each of the three Doubles is off its decimal by half a step of its own.
  const Double slack = 1e-12 * std::max(x, shown) + 4 * std::numeric_limits<Double>::denorm_min();
  FUZZ_CHECK(std::fabs(shown - x) <= step + slack);
  FUZZ_CHECK(minus == (p.sign && d < 0 && shown != 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Double d = 0;
  std::memcpy(&d, data, std::min(size, sizeof d));
  const std::string_view rest =
      size > sizeof d ? std::string_view(reinterpret_cast<const char*>(data) + sizeof d, size - sizeof d) : "";

  const String out = Format(d, rest);
  FUZZ_CHECK(out.size() <= 2 * rest.size() + 600);
  if (std::isnan(d)) FUZZ_CHECK(out.find("NAN") != out.npos);
  if (std::isinf(d)) FUZZ_CHECK(out.find("INF") != out.npos);

  CheckNumber(d, Draw(rest));
  return 0;
}
