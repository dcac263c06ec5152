/*
 * Encode appends the fields one after another with no padding or offsets, so Decode can find a
 * field just by having read those before it. Decode walks a Cursor over the bytes in the same
 * order, and its flags tell the caller how far it came. A change of field order or width has to be
 * made on both sides, with the version deciding which fields are expected.
 */
#include "app/PrefsFile.h"

#include <algorithm>

#include "platform/FolderItem.h"

namespace PrefsFile {
namespace {
// Clamping comes before the narrowing: 40000 is stored as 32767, where a bare cast would give
// -25536.
void putInt16(String& out, Int32 v) {
  const auto s = static_cast<UInt16>(static_cast<Int16>(std::clamp<Int32>(v, -32768, 32767)));
  out += static_cast<char>(s >> 8);
  out += static_cast<char>(s & 0xFF);
}

// The text may hold at most 255 bytes: 256 would write a length of 0 with the text still behind
// it.
void putPString(String& out, std::string_view s) {
  out += static_cast<char>(static_cast<UInt8>(s.size()));
  out += s;
}

// Reads from the front of the bytes; every read fails once it would pass the end.
class Cursor {
public:
  explicit Cursor(std::string_view b) : b_(b) {}
  bool byte(UInt8& v) {
    if (pos_ + 1 > b_.size()) return false;
    v = static_cast<UInt8>(b_[pos_++]);
    return true;
  }
  bool int16(Int32& v) {
    if (pos_ + 2 > b_.size()) return false;
    const auto hi = static_cast<UInt8>(b_[pos_]), lo = static_cast<UInt8>(b_[pos_ + 1]);
    pos_ += 2;
    // FF FE must come back as -2, so the sign is taken from 16 bits before widening.
    v = static_cast<Int16>(static_cast<UInt16>((hi << 8) | lo));
    return true;
  }
  bool pstring(String& s) {
    UInt8 n;
    if (!byte(n)) return false;
    if (pos_ + n > b_.size()) return false;
    s.assign(b_.substr(pos_, n));
    pos_ += n;
    return true;
  }

private:
  std::string_view b_;
  size_t pos_ = 0;
};
}  // namespace

String Encode(const Contents& c) {
  String out;
  putPString(out, kTag);
  putInt16(out, kVersion);
  putInt16(out, c.Top);
  putInt16(out, c.Left);
  putInt16(out, c.Height);
  putInt16(out, c.Width);
  Array<String> names;
  // Filtered before counting, so the count byte matches the names that follow.
  for (const String& n : c.TabNames)
    if (n.size() <= kMaxNameBytes && names.size() < kMaxTabs) names.Append(n);
  out += static_cast<char>(static_cast<UInt8>(names.size()));
  for (const String& n : names) putPString(out, n);
  out += static_cast<char>(c.Agreed ? 1 : 0);
  return out;
}

Reading Decode(std::string_view bytes) {
  Reading r;
  Cursor in(bytes);
  String tag;
  if (!in.pstring(tag)) return r;
  if (tag == kTag) {
    Int32 version;
    if (!in.int16(version)) return r;
    r.Version = version;
    // Locals first, so that a rectangle cut short leaves all four start values.
    Int32 top, left, height, width;
    if (!in.int16(top) || !in.int16(left) || !in.int16(height) || !in.int16(width)) return r;
    r.Values.Top = top;
    r.Values.Left = left;
    r.Values.Height = height;
    r.Values.Width = width;
    r.HasRect = true;
  }
  // Version 1, and a file with another tag (version 0), go straight on to the acceptance byte.
  if (r.Version > 1) {
    UInt8 n;
    if (!in.byte(n)) return r;
    for (UInt8 i = 0; i < n; ++i) {
      String name;
      if (!in.pstring(name)) return r;
      r.Values.TabNames.Append(std::move(name));
    }
  }
  UInt8 agreed;
  if (!in.byte(agreed)) return r;
  r.Values.Agreed = agreed != 0;
  r.HasAgreed = true;
  r.Complete = true;
  return r;
}
Ref<FolderItem> TemplateFile(const Ref<FolderItem>& templates, const String& name) {
  return templates ? templates->Child(name + ".tvt") : nil;
}
}  // namespace PrefsFile
