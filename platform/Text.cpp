/*
 * Parses and formats numbers, and cuts, searches and converts UTF-8 strings. Positions count from
 * 1, and 0 means not found; functions ending in B count bytes, while their counterparts count
 * characters through charOffset and Len. Number parsing first finds the extent of the text and
 * then converts it. Format picks a pattern section, parses it, rounds a string of decimal digits
 * and lays those digits out, so that binary rounding does not show. Apart from the random-free
 * tables and patterns passed in, no state is kept between calls.
 */
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Extent of a decimal number at the front of s (after blanks): returns the
// start and end offsets, or start == end when there is none.
void scanNumber(std::string_view s, size_t& begin, size_t& end) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  begin = i;
  size_t j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  size_t digits = 0;
  while (j < s.size() && isDigit(s[j])) ++j, ++digits;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && isDigit(s[j])) ++j, ++digits;
  }
  // A sign or a point alone is no number, but ".5" and "5." both are.
  if (digits == 0) {
    end = begin;
    return;
  }
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    // The exponent is looked at through k and taken into the extent once it has a digit. Thus
    // "12e" and "12e+" both end after "12".
    size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && isDigit(s[k])) {
      while (k < s.size() && isDigit(s[k])) ++k;
      j = k;
    }
  }
  end = j;
}

Double parseExtent(std::string_view s, size_t begin, size_t end) {
  const char* b = s.data() + begin;
  const char* e = s.data() + end;
  bool neg = false;
  // std::from_chars does not accept a leading '+', so the sign is handled here and the magnitude
  // is parsed without it.
  if (*b == '+' || *b == '-') {
    neg = *b == '-';
    ++b;
  }
  double v = 0;
  auto r = std::from_chars(b, e, v);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves v untouched: the decimal's size decides between
    // overflow and underflow. Written as 0.DIGITS x 10^(point + exponent),
    // the first digit not 0, it is at least 1 exactly when that power is above 0.
    Int64 point = 0;
    bool seenPoint = false, seenDigit = false;
    const char* p = b;
    for (; p < e && *p != 'e' && *p != 'E'; ++p) {
      if (*p == '.') {
        seenPoint = true;
      } else if (seenDigit || *p != '0') {
        seenDigit = true;
        // Counts digits before the decimal point, starting at the first that is not 0; the other
        // branch counts zeros between the point and that digit downwards. "123e-400" gives 3 and
        // "0.001e400" gives -2, so the sums with the exponent are -397 and 398: zero and infinity.
        point += !seenPoint;
      } else {
        point -= seenPoint;
      }
    }
    Int64 exponent = 0;
    bool negativeExponent = false;
    if (p < e) {
      ++p;
      if (p < e && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
      // Capped far beyond any Double, and far within Int64.
      for (; p < e; ++p) exponent = std::min<Int64>(exponent * 10 + (*p - '0'), Int64{1} << 40);
    }
    v = seenDigit && point + (negativeExponent ? -exponent : exponent) > 0 ? HUGE_VAL : 0.0;
  }
  return neg ? -v : v;
}

Double parseRadix(std::string_view s, size_t i, int radix) {
  UInt64 v = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    // A digit too large for the radix ends the number like a foreign character does: "&b102" reads
    // "10" and gives 2.
    if (d >= radix) break;
    v = v * UInt64(radix) + UInt64(d);
    any = true;
  }
  return any ? static_cast<Double>(v) : 0.0;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of the character at 0-based index n (or s.size()).
size_t charOffset(std::string_view s, Int64 n) {
  // Steps over one lead byte and the continuation bytes behind it per character. An n past the end
  // stops at s.size(), which lets callers pass the result straight to substr.
  size_t i = 0;
  while (n > 0 && i < s.size()) {
    ++i;
    while (i < s.size() && isContinuation(static_cast<unsigned char>(s[i]))) ++i;
    --n;
  }
  return i;
}

// The shortest decimal digits of v > 0 that read back as v, without leading
// or trailing zeros: v = 0.DIGITS x 10^point.
void shortestDigits(double v, std::string& digits, int& point) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sv(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = sv.find('e');
  int exp10 = 0;
  const char* ex = sv.data() + e + 1;
  // std::from_chars would reject the '+' of an exponent such as "e+03".
  if (*ex == '+') ++ex;
  std::from_chars(ex, sv.data() + sv.size(), exp10);
  digits.clear();
  for (size_t k = 0; k < e; ++k)
    if (sv[k] != '.') digits += sv[k];
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Scientific form has one digit before its point and 0.DIGITS has none, hence the 1. For 1234.5
  // the text is "1.2345e+03", giving digits "12345" and point 4.
  point = exp10 + 1;
}

// Keeps the first `keep` digits, rounding half away from zero; a carry may add
// a leading digit. Empty digits stand for zero.
void roundDigits(std::string& digits, int& point, int keep) {
  if (keep >= static_cast<int>(digits.size())) return;
  // A negative keep means that the first digit lies at least one place below the rounding place,
  // so the value is under half a unit: 0.04 to no decimals has point -1 and becomes zero.
  if (keep < 0) {
    digits.clear();
    return;
  }
  const bool up = digits[static_cast<size_t>(keep)] >= '5';
  digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    // The digits were nines throughout, or keep was 0. 9.95 to one decimal has digits "995", point
    // 1 and keep 2: "99" turns to "00", gains a 1 and moves point to 2. With the zeros stripped,
    // "1" at point 2 is 10.
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    } else {
      ++digits[static_cast<size_t>(i)];
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

}  // namespace

Double ParseDouble(std::string_view s, size_t* used) {
  size_t b, e;
  scanNumber(s, b, e);
  // The count starts at the front of s and so includes the skipped blanks: " 12x" gives 3. A
  // result of 0 tells a missing number from a parsed zero.
  if (used) *used = (b == e) ? 0 : e;
  if (b == e) return 0.0;
  return parseExtent(s, b, e);
}

Double Val(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  // The prefix must come first after the blanks; a sign before it leads to ParseDouble, which
  // finds no digits and gives 0.
  if (i + 1 < s.size() && s[i] == '&') {
    char k = s[i + 1];
    if (k == 'h' || k == 'H') return parseRadix(s, i + 2, 16);
    if (k == 'o' || k == 'O') return parseRadix(s, i + 2, 8);
    if (k == 'b' || k == 'B') return parseRadix(s, i + 2, 2);
  }
  return ParseDouble(s);
}

String Str(Int64 i) { return std::to_string(i); }

String Str(Double d) {
  if (std::isnan(d)) return "NAN";
  if (std::isinf(d)) return d > 0 ? "INF" : "-INF";
  if (d == 0) return "0";
  // Below 1e15 a whole Double converts exactly to Int64, so it needs no rounding or exponent.
  if (std::fabs(d) < 1e15 && d == std::trunc(d)) return std::to_string(static_cast<Int64>(d));
  char buf[64];
  // Fifteen significant digits, rounded; the exponent is the rounded value's.
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 14);
  std::string sci(buf, r.ptr);
  // sci: [-]D.DDDDDDDDDDDDDDe[+-]XX
  bool neg = sci[0] == '-';
  std::string body = neg ? sci.substr(1) : sci;
  size_t epos = body.find('e');
  int exp10 = std::atoi(body.c_str() + epos + 1);
  std::string digits;
  for (size_t k = 0; k < epos; ++k)
    if (body[k] != '.') digits += body[k];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  // The exponent was read after rounding, which matters at the edge: 999999999999999.875 rounds to
  // 1.00000000000000e+15 and is therefore written "1e+15", not in plain form.
  if (exp10 >= -5 && exp10 < 15) {
    if (exp10 < 0) {
      // For 0.000012345 exp10 is -5, so four zeros go between the point and the digits.
      out = "0." + std::string(size_t(-exp10 - 1), '0') + digits;
    } else if (size_t(exp10) + 1 >= digits.size()) {
      out = digits + std::string(size_t(exp10) + 1 - digits.size(), '0');
    } else {
      out = digits.substr(0, size_t(exp10) + 1) + "." + digits.substr(size_t(exp10) + 1);
    }
  } else {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char eb[16];
    // Writes the sign and at least two digits, as in "1e-07".
    std::snprintf(eb, sizeof eb, "e%+03d", exp10);
    out += eb;
  }
  return neg ? "-" + out : out;
}

namespace {

// The section of a pattern "positive;negative;zero" that formats d, and
// whether it is the negative one (which then carries its own sign).
std::string_view FormatSection(Double d, std::string_view pattern, bool* explicitNegative) {
  std::string_view sections[3];
  int nsec = 0;
  size_t start = 0;
  for (size_t i = 0; i <= pattern.size() && nsec < 3; ++i) {
    // The end of the pattern closes the last section as a semicolon would, and a semicolon after a
    // backslash is literal text. Splitting stops at three sections, so what follows a third
    // separator is ignored.
    if (i == pattern.size() || (pattern[i] == ';' && (i == 0 || pattern[i - 1] != '\\'))) {
      sections[nsec++] = pattern.substr(start, i - start);
      start = i + 1;
    }
  }
  *explicitNegative = false;
  // The test uses d before rounding. Under "0.0;(0.0)" the value -2.5 takes "(0.0)" and prints
  // "(2.5)", the parentheses standing in for the minus. NaN fails both comparisons and falls to
  // the first section.
  if (d < 0 && nsec >= 2) {
    *explicitNegative = true;
    return sections[1];
  }
  if (d == 0 && nsec >= 3) return sections[2];
  return sections[0];
}

// What a section's placeholders ask for. The text before and after the
// digits holds \x01 where the sign goes.
struct NumberPattern {
  // minInt counts the '0' placeholders before the point. After it, maxFrac is the rounding place
  // and minFrac the number of digits kept even when they are zeros.
  int minInt = 0, minFrac = 0, maxFrac = 0;
  bool point = false, thousands = false, percent = false, sci = false;
  int expMin = 0;
  bool expPlus = false;
  bool plusSign = false;
  std::string prefix, suffix;

  // The prefix or suffix with the sign in place.
  std::string Place(std::string text, bool negative) const {
    // The sign appears just where the pattern has '-' or '+': -5 under "0" prints "5", and under
    // "-0" it prints "-5". A '-' leaves nothing for a positive number, while '+' shows a plus.
    const std::string sign = negative ? "-" : (plusSign ? "+" : "");
    size_t p;
    while ((p = text.find('\x01')) != std::string::npos) text.replace(p, 1, sign);
    return text;
  }
};

NumberPattern ParsePattern(std::string_view pat) {
  NumberPattern f;
  bool seenDigit = false;
  for (size_t i = 0; i < pat.size(); ++i) {
    const char c = pat[i];
    // Literal text goes to the suffix once a placeholder or the point has been met, so text
    // written between digits comes out after the number.
    std::string& text = seenDigit ? f.suffix : f.prefix;
    if (c == '\\' && i + 1 < pat.size()) {
      text += pat[++i];
    } else if (c == '#' || c == '0') {
      if (!f.point) {
        if (c == '0') ++f.minInt;
      } else {
        ++f.maxFrac;
        // Takes the position of the last '0', so a '#' before it is forced as well: ".0#0" asks
        // for at least three decimals.
        if (c == '0') f.minFrac = f.maxFrac;
      }
      seenDigit = true;
    } else if (c == '.' && !f.point) {
      f.point = true;
      seenDigit = true;
    } else if (c == ',' && !f.point) {
      f.thousands = true;
    } else if ((c == 'e' || c == 'E') && seenDigit && !f.sci && i + 1 < pat.size() &&
               (pat[i + 1] == '+' || pat[i + 1] == '-' || pat[i + 1] == '0' || pat[i + 1] == '#')) {
      // Without a digit placeholder before it, or a sign or placeholder after it, an 'e' is
      // ordinary text. The inner loop consumes the exponent's placeholders, which would otherwise
      // count as digits of the number.
      f.sci = true;
      if (pat[i + 1] == '+' || pat[i + 1] == '-') {
        f.expPlus = pat[i + 1] == '+';
        ++i;
      }
      while (i + 1 < pat.size() && (pat[i + 1] == '0' || pat[i + 1] == '#')) {
        if (pat[i + 1] == '0') ++f.expMin;
        ++i;
      }
    } else if (c == '-' || c == '+') {
      f.plusSign = c == '+';
      // The real sign is not known while parsing; Place later puts it where this mark stands.
      text += '\x01';
    } else if (c == '%') {
      f.percent = true;
      text += '%';
    } else {
      text += c;
    }
  }
  return f;
}

// The integer and fraction digits of the rounded decimal digits with the
// point after `point` of them, padded and grouped as the pattern asks.
void LayOutDigits(const NumberPattern& f, const std::string& digits, int point, std::string* ip, std::string* fp) {
  // Empty digits stand for zero. Otherwise point splits the digits: "12345" with point 4 becomes
  // "1234" and "5", while "4" with point -1 becomes "0" and "04". The fraction is appended to what
  // fp holds, so the caller passes it in empty.
  if (digits.empty()) {
    *ip = "0";
  } else {
    const int len = static_cast<int>(digits.size());
    if (point <= 0) {
      *ip = "0";
      *fp = std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= len) {
      *ip = digits + std::string(static_cast<size_t>(point - len), '0');
    } else {
      *ip = digits.substr(0, static_cast<size_t>(point));
      *fp = digits.substr(static_cast<size_t>(point));
    }
  }
  while (static_cast<int>(fp->size()) < f.minFrac) *fp += '0';
  // A pattern without a '0' before the point drops the lone zero: 0.5 under "#.0" prints ".5".
  if (*ip == "0" && f.minInt == 0) ip->clear();
  while (static_cast<int>(ip->size()) < f.minInt) ip->insert(ip->begin(), '0');
  // Grouping comes after padding so that padded zeros are grouped too: 12 under "0,000" prints
  // "0,012". The k > 0 test prevents a comma before the first digit.
  if (f.thousands && ip->size() > 3) {
    std::string t;
    int n = 0;
    for (size_t k = ip->size(); k-- > 0;) {
      t.insert(t.begin(), (*ip)[k]);
      if (++n % 3 == 0 && k > 0) t.insert(t.begin(), ',');
    }
    *ip = t;
  }
}

}  // namespace

String Format(Double d, std::string_view pattern) {
  bool explicitNegative = false;
  const std::string_view pat = FormatSection(d, pattern, &explicitNegative);
  if (std::isnan(d)) return "NAN";
  const NumberPattern f = ParsePattern(pat);
  // The magnitude alone is laid out; the sign comes back through Place at the end.
  double v = std::fabs(d);
  if (f.percent) v *= 100;
  // A percentage can overflow where the value did not.
  if (std::isinf(v)) {
    const bool negative = d < 0 && !explicitNegative;
    return f.Place(f.prefix, negative) + "INF" + f.Place(f.suffix, negative);
  }

  // Rounded on the shortest decimal form, halves away from zero: 0.15 with
  // one decimal is 0.2, as the user reads it, not 0.1 from its binary value.
  std::string digits;
  int point = 0;
  if (v != 0) shortestDigits(v, digits, point);
  int exponent = 0;
  const int intDigits = std::max(f.minInt, 1);
  if (f.sci && !digits.empty()) {
    // Moves the point so that intDigits digits stand before it and puts the difference into the
    // exponent. For 12345 under "0.00e+00", point 5 becomes 1 and the exponent 4, which prints
    // "1.23e+04".
    exponent = point - intDigits;
    point = intDigits;
    roundDigits(digits, point, point + f.maxFrac);
    // Rounding carried into a new leading digit. 9.996 under "0.00e+00" rounds to "1" with point
    // 2; shifting it back raises the exponent to 1 and prints "1.00e+01" instead of two integer
    // digits.
    if (point > intDigits) {
      exponent += point - intDigits;
      point = intDigits;
    }
  } else {
    roundDigits(digits, point, point + f.maxFrac);
  }

  std::string ip, fp;
  LayOutDigits(f, digits, point, &ip, &fp);
  std::string out = ip;
  // The point follows the pattern, not the digits: 5 under "0.#" prints "5.".
  if (f.point) out += "." + fp;
  if (f.sci) {
    std::string ed = std::to_string(std::abs(exponent));
    while (static_cast<int>(ed.size()) < f.expMin) ed.insert(ed.begin(), '0');
    out += "e";
    out += exponent < 0 ? "-" : (f.expPlus ? "+" : "");
    out += ed;
  }
  // A value that rounds to zero shows no sign.
  const bool negative = d < 0 && !explicitNegative && !digits.empty();
  return f.Place(f.prefix, negative) + out + f.Place(f.suffix, negative);
}

// Counts separators without overlap and adds one, so "a,,b" has three fields, the middle one
// empty. An empty string has none, though an empty separator leaves other text as a single field.
Int32 CountFields(std::string_view s, std::string_view sep) {
  if (s.empty()) return 0;
  if (sep.empty()) return 1;
  Int32 n = 1;
  size_t pos = 0;
  while ((pos = s.find(sep, pos)) != std::string_view::npos) {
    ++n;
    pos += sep.size();
  }
  return n;
}

// The result points into s and must not outlive it. A field number beyond the last gives an empty
// view, the same as an empty field; CountFields tells them apart.
std::string_view NthFieldView(std::string_view s, std::string_view sep, Int32 n) {
  if (n < 1) return {};
  if (sep.empty()) return n == 1 ? s : std::string_view{};
  size_t start = 0;
  for (Int32 k = 1; k < n; ++k) {
    size_t p = s.find(sep, start);
    if (p == std::string_view::npos) return {};
    start = p + sep.size();
  }
  size_t p = s.find(sep, start);
  return s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
}

String NthField(std::string_view s, std::string_view sep, Int32 n) { return String(NthFieldView(s, sep, n)); }

Int32 InStrB(Int32 start, std::string_view s, std::string_view find) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > s.size() + 1) return 0;
  if (find.empty()) return 0;
  // The byte search counts from 0, so start loses one here and the result gains one.
  size_t p = s.find(find, static_cast<size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<Int32>(p + 1);
}
Int32 InStrB(std::string_view s, std::string_view find) { return InStrB(1, s, find); }

Int32 InStr(Int32 start, std::string_view s, std::string_view find) {
  if (start < 1) start = 1;
  size_t off = charOffset(s, start - 1);
  if (find.empty() || off > s.size()) return 0;
  size_t p = s.find(find, off);
  if (p == std::string_view::npos) return 0;
  // Turns the byte offset back into a character position. For "a" in "éa" the match is at byte 2,
  // one character precedes it, and the result is 2.
  return Len(s.substr(0, p)) + 1;
}
Int32 InStr(std::string_view s, std::string_view find) { return InStr(1, s, find); }

Int32 LenB(std::string_view s) { return static_cast<Int32>(s.size()); }
Int32 Len(std::string_view s) {
  Int32 n = 0;
  for (unsigned char c : s)
    if (!isContinuation(c)) ++n;
  return n;
}

std::string_view LeadingChars(std::string_view s, size_t maxChars) {
  // A UTF-8 character has at most four bytes, so the scan need not go further than that, however
  // long s is. Comparing with s.size() / 4 first keeps maxChars * 4 from overflowing.
  const size_t cap = std::min(s.size(), maxChars > s.size() / 4 ? s.size() : maxChars * 4);
  size_t chars = 0;
  // Stops at the start of the character after the last wanted one, so that the continuation bytes
  // of the last one are included.
  for (size_t i = 0; i < cap; ++i)
    if (!isContinuation(static_cast<unsigned char>(s[i])) && chars++ == maxChars) return s.substr(0, i);
  if (cap == s.size()) return s;
  // At the byte bound: back to the start of the character that it cuts.
  size_t end = cap;
  for (int k = 0; k < 3 && end > 0 && isContinuation(static_cast<unsigned char>(s[end])); ++k) --end;
  // Three steps back without a lead byte mean that the bytes are not valid UTF-8; then the cut
  // stays at the byte bound.
  return s.substr(0, isContinuation(static_cast<unsigned char>(s[end])) ? cap : end);
}

String LeftB(std::string_view s, Int32 n) {
  // A negative n would become a huge size_t and return the whole string. A count beyond the end is
  // clamped by substr.
  if (n <= 0) return {};
  return String(s.substr(0, static_cast<size_t>(n)));
}
String RightB(std::string_view s, Int32 n) {
  if (n <= 0) return {};
  size_t k = std::min(s.size(), static_cast<size_t>(n));
  return String(s.substr(s.size() - k));
}
String MidB(std::string_view s, Int32 start) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > s.size()) return {};
  return String(s.substr(static_cast<size_t>(start - 1)));
}
String MidB(std::string_view s, Int32 start, Int32 length) {
  if (length <= 0) return {};
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > s.size()) return {};
  return String(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
}
String Left(std::string_view s, Int32 n) {
  if (n <= 0) return {};
  return String(s.substr(0, charOffset(s, n)));
}
String Right(std::string_view s, Int32 n) {
  if (n <= 0) return {};
  Int32 total = Len(s);
  // Returning here also keeps total - n from going negative.
  if (n >= total) return String(s);
  return String(s.substr(charOffset(s, total - n)));
}
String Mid(std::string_view s, Int32 start) {
  if (start < 1) start = 1;
  size_t b = charOffset(s, start - 1);
  return String(s.substr(std::min(b, s.size())));
}
String Mid(std::string_view s, Int32 start, Int32 length) {
  if (length <= 0) return {};
  if (start < 1) start = 1;
  size_t b = charOffset(s, start - 1);
  std::string_view rest = s.substr(std::min(b, s.size()));
  // Length is counted in characters from the start of rest, not of s.
  return String(rest.substr(0, charOffset(rest, length)));
}

static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

String LTrim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && isBlank(s[b])) ++b;
  return String(s.substr(b));
}
String RTrim(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && isBlank(s[e - 1])) --e;
  return String(s.substr(0, e));
}
// LTrim reads a view of the temporary that RTrim returns and copies its result out before that
// temporary is destroyed.
String Trim(std::string_view s) { return LTrim(RTrim(s)); }

String Uppercase(std::string_view s) {
  String r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}
String Lowercase(std::string_view s) {
  String r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

String Replace(std::string_view s, std::string_view find, std::string_view with) {
  if (find.empty()) return String(s);
  size_t p = s.find(find);
  if (p == std::string_view::npos) return String(s);
  String r(s.substr(0, p));
  r += with;
  r += s.substr(p + find.size());
  return r;
}
String ReplaceAll(std::string_view s, std::string_view find, std::string_view with) {
  if (find.empty()) return String(s);
  String r;
  size_t start = 0, p;
  while ((p = s.find(find, start)) != std::string_view::npos) {
    r += s.substr(start, p - start);
    r += with;
    // Continues after the match in the source, so inserted text is not searched again; replacing
    // "a" with "aa" ends.
    start = p + find.size();
  }
  r += s.substr(start);
  return r;
}

Int32 AscB(std::string_view s) { return s.empty() ? 0 : static_cast<unsigned char>(s[0]); }
Int32 Asc(std::string_view s) {
  if (s.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return c;
  // The lead byte tells how many continuation bytes follow.
  int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // A stray continuation byte or a character cut short yields the value of the first byte.
  if (n == 0 || s.size() < size_t(n) + 1) return c;
  // Keeps the payload bits of the lead byte. For "é", bytes C3 A9, the mask 0x1F leaves 3, and 3 *
  // 64 + 41 gives 233.
  Int32 cp = c & (0x3F >> n);
  for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[size_t(k)]) & 0x3F);
  return cp;
}
String ChrB(Int32 code) { return String(1, static_cast<char>(code & 0xFF)); }
// The reverse of Asc: six bits go into each continuation byte and the rest into the lead byte, so
// 233 becomes C3 A9. A negative code becomes a single NUL byte.
String Chr(Int32 cp) {
  String r;
  if (cp < 0) cp = 0;
  if (cp < 0x80) {
    r += static_cast<char>(cp);
  } else if (cp < 0x800) {
    r += static_cast<char>(0xC0 | (cp >> 6));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    r += static_cast<char>(0xE0 | (cp >> 12));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    r += static_cast<char>(0xF0 | ((cp >> 18) & 0x07));
    r += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    r += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    r += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return r;
}
String Hex(Int64 v) {
  char buf[32];
  // A negative value prints as its 64-bit two's complement, so -1 gives sixteen F digits.
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

bool BeginsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The index of a character is its six-bit value; encoding and decoding both rely on this order.
static const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

String EncodeBase64(std::string_view data, Int32 lineLength) {
  String out;
  Int32 col = 0;
  auto put = [&](char c) {
    // The break is written before the next character rather than after a full line, so the output
    // does not end in a line break.
    if (lineLength > 0 && col == lineLength) {
      out += "\r\n";
      col = 0;
    }
    out += c;
    ++col;
  };
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    UInt32 n = (UInt32(UInt8(data[i])) << 16) | (UInt32(UInt8(data[i + 1])) << 8) | UInt8(data[i + 2]);
    put(kB64[n >> 18]);
    put(kB64[(n >> 12) & 63]);
    put(kB64[(n >> 6) & 63]);
    put(kB64[n & 63]);
  }
  // One or two bytes remain. The missing ones count as zero bits and '=' fills the group to four
  // characters: "M" becomes "TQ==".
  if (i < data.size()) {
    UInt32 n = UInt32(UInt8(data[i])) << 16;
    if (i + 1 < data.size()) n |= UInt32(UInt8(data[i + 1])) << 8;
    put(kB64[n >> 18]);
    put(kB64[(n >> 12) & 63]);
    put(i + 1 < data.size() ? kB64[(n >> 6) & 63] : '=');
    put('=');
  }
  return out;
}

String DecodeBase64(std::string_view text) {
  String out;
  UInt32 acc = 0;
  int bits = 0;
  for (char c : text) {
    const char* p = std::strchr(kB64, c);
    // std::strchr also finds the terminating NUL, which would pass as value 64, so NUL is tested
    // separately. Line breaks, '=' and other characters outside the alphabet are skipped.
    if (c == '\0' || p == nullptr) continue;
    acc = (acc << 6) | UInt32(p - kB64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Bits above the byte being taken were already written and are masked off. In "TQ==" two
      // characters give 12 bits: one byte is written and the 4 left over are dropped.
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}
