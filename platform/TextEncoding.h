#pragma once
// Text encodings by their base codes, and conversion between them. Strings
// carry no encoding of their own: the caller says what the bytes are.
#include "platform/Ref.h"

class TextEncoding {
public:
  TextEncoding(Int32 base, Int32 variant, Int32 format, String iconvName);
  // 0 Mac OS Roman, 0x100 Unicode (format 0 UTF-16, 2 UTF-8), 0x400 DOS Latin
  // US, 0x500 Windows Latin 1, 0x600 ASCII.
  Int32 Base() const { return base_; }
  Int32 Variant() const { return variant_; }
  Int32 Format() const { return format_; }
  // The name the system's converter knows it by ("UTF-8", "CP1252", ...).
  const String& InternetName() const { return iconvName_; }
  bool operator==(const TextEncoding& o) const { return base_ == o.base_ && format_ == o.format_; }

private:
  Int32 base_, variant_, format_;
  String iconvName_;
};

// nil for an encoding this system does not know.
Ref<TextEncoding> GetTextEncoding(Int32 base, Int32 variant = 0, Int32 format = 0);

namespace Encodings {
Ref<TextEncoding> UTF8();
Ref<TextEncoding> UTF16();  // big-endian, no byte-order mark
Ref<TextEncoding> MacRoman();
Ref<TextEncoding> WindowsLatin1();
Ref<TextEncoding> WindowsANSI();  // Windows Latin 1
Ref<TextEncoding> DOSLatinUS();
Ref<TextEncoding> ASCII();
// The system's own encoding: UTF-8.
Ref<TextEncoding> SystemDefault();
}  // namespace Encodings

// The bytes of text, read in `from`, written in `to`. A character that `to`
// cannot hold, or bytes that are no character of `from`, become "?".
String ConvertEncoding(std::string_view text, const TextEncoding& from, const TextEncoding& to);
