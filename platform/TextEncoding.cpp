/*
 * Maps numeric encoding codes to iconv names and converts byte strings between two such encodings.
 * GetTextEncoding pairs codes with names, and the Encodings functions call it with fixed codes.
 * ConvertEncoding runs iconv over the text, enlarging the output when it fills up, and writes a
 * question mark wherever iconv stops at bad input, with characterLength deciding how far to skip.
 */
#include "platform/TextEncoding.h"

#include <iconv.h>
#include <cerrno>

TextEncoding::TextEncoding(Int32 base, Int32 variant, Int32 format, String iconvName)
    : base_(base), variant_(variant), format_(format), iconvName_(std::move(iconvName)) {}

Ref<TextEncoding> GetTextEncoding(Int32 base, Int32 variant, Int32 format) {
  const char* name = nullptr;
  switch (base) {
    case 0x0000: name = "MACINTOSH"; break;
    // Any Unicode format other than 0 or 2 leaves name null, so the caller gets nil.
    case 0x0100: name = format == 2 ? "UTF-8" : format == 0 ? "UTF-16BE" : nullptr; break;
    case 0x0400: name = "CP437"; break;
    case 0x0500: name = "CP1252"; break;
    case 0x0600: name = "ASCII"; break;
    default: break;
  }
  if (!name) return nil;
  return New<TextEncoding>(base, variant, format, name);
}

namespace Encodings {
Ref<TextEncoding> UTF8() { return GetTextEncoding(0x100, 0, 2); }
Ref<TextEncoding> UTF16() { return GetTextEncoding(0x100, 0, 0); }
Ref<TextEncoding> MacRoman() { return GetTextEncoding(0x0000); }
Ref<TextEncoding> WindowsLatin1() { return GetTextEncoding(0x0500); }
Ref<TextEncoding> WindowsANSI() { return WindowsLatin1(); }
Ref<TextEncoding> DOSLatinUS() { return GetTextEncoding(0x0400); }
Ref<TextEncoding> ASCII() { return GetTextEncoding(0x0600); }
Ref<TextEncoding> SystemDefault() { return UTF8(); }
}  // namespace Encodings

namespace {
// Bytes of the character at the front of in, as far as `from` tells.
size_t characterLength(const TextEncoding& from, const char* in, size_t left) {
  // Needs left >= 1. The result is then between 1 and left, so the conversion loop always
  // advances.
  if (from.Base() == 0x100 && from.Format() == 2) {
    const auto c = static_cast<unsigned char>(*in);
    const size_t n = c >= 0xF8 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (n > left) return left;
    // A broken sequence ends before the first byte that does not continue it: E2 82 41 gives 2,
    // and 41 is still converted.
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(in[k]) & 0xC0) != 0x80) return k;
    return n;
  }
  if (from.Base() == 0x100) {
    if (left < 2) return left;
    const auto hi = static_cast<unsigned char>(in[0]);
    return hi >= 0xD8 && hi < 0xDC && left >= 4 ? 4 : 2;
  }
  return 1;
}
}  // namespace

String ConvertEncoding(std::string_view text, const TextEncoding& from, const TextEncoding& to) {
  if (from == to || text.empty()) return String(text);
  iconv_t cd = iconv_open(to.InternetName().c_str(), from.InternetName().c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return String(text);
  // UTF-16 needs the mark as two bytes, 00 3F; one byte would misalign all that follows. The
  // explicit length keeps the leading zero.
  const String question = to.Base() == 0x100 && to.Format() == 0 ? String("\0?", 2) : String("?");
  String out;
  out.resize(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  size_t used = 0;
  while (inLeft > 0) {
    // Recomputed each round because a resize can move the buffer; in and inLeft already stand past
    // what was converted.
    char* dst = out.data() + used;
    size_t outLeft = out.size() - used;
    const size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    used = out.size() - outLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL: a character that cannot be read or written.
    const size_t skip = characterLength(from, in, inLeft);
    in += skip;
    inLeft -= skip;
    if (out.size() - used < question.size()) out.resize(out.size() * 2);
    out.replace(used, question.size(), question);
    used += question.size();
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv_close(cd);
  out.resize(used);
  return out;
}
