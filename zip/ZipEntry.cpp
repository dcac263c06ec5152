#include "zip/ZipEntry.h"

#include <ctime>

#include "platform/Thread.h"
#include "zip/ZipFormat.h"

using namespace zipformat;

ZipEntry::ZipEntry(const Ref<ZipArchiveData>& d_, const Ref<MemoryBlock>& header_, std::string_view name,
                   const Ref<ZipExtraField>& extra_, std::string_view comment)
    : zipEncName(name), header(header_), extra(extra_), d(d_), zipEncComment(comment) {
  sysEncName = d->decodeFromZip(zipEncName);
  sysEncComment = d->decodeFromZip(zipEncComment);
  if (!extra) {
    extra = New<ZipExtraField>(d, "");
    extra->Lock();
  }
  z_checkRawPath();
  z_setup();
}

void ZipEntry::z_setup() {
  maxIntPlus1 = 2147483648.0;
  zlib_prefix = NewMemoryBlock(10);
  zlib_prefix->LittleEndian = true;
  zlib_prefix->SetUInt8Value(0, 0x1F);
  zlib_prefix->SetUInt8Value(1, 0x8B);
  zlib_prefix->SetUInt8Value(2, 0x08);
  zlib_prefix->SetUInt8Value(3, 0x00);
  zlib_prefix->SetInt32Value(4, 0);
  zlib_prefix->SetUInt8Value(8, 0x00);
  zlib_prefix->SetUInt8Value(9, 0x07);
  if (!header) {
    header = NewMemoryBlock(46);
    header->LittleEndian = true;
  }
}

void ZipEntry::z_checkRawPath() {
  path.Redim(-1);
  isFolder = false;
  String current;
  const size_t n = sysEncName.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = sysEncName[i];
    if (c == ':') {
      current += '-';
    } else if (c == '/') {
      if (i + 1 == n) isFolder = true;
      if (current != ".") path.Append(current);
      current.clear();
    } else {
      current += c;
    }
    YieldToNextThread();
  }
  if (!current.empty()) path.Append(current);
  if (current.size() >= 2 && current.compare(0, 2, "._") == 0) z_hasDittoName = true;
  else if (path.Count() > 0 && path(0) == "__MACOSX") z_hasDittoName = true;
}

Int32 ZipEntry::CompressedSize() { return header->Int32Value(20); }
Int32 ZipEntry::Size() { return header->Int32Value(24); }
Int32 ZipEntry::CompressionMethod() { return header->UInt16Value(10); }
Boolean ZipEntry::IsEncrypted() { return (header->UInt16Value(8) & 1) != 0; }
Boolean ZipEntry::IsTextFile() { return (header->UInt16Value(36) & 1) != 0; }
Int32 ZipEntry::OSMadeBy() { return header->UInt8Value(5); }
Int32 ZipEntry::ExternalFileAttributes() { return header->Int32Value(38); }
String ZipEntry::RawPath() { return sysEncName; }
String ZipEntry::Comment() { return sysEncComment; }
String ZipEntry::z_origEncodedName() { return zipEncName; }
String ZipEntry::z_origEncodedComment() { return zipEncComment; }
Ref<MemoryBlock> ZipEntry::z_Header() { return header; }
Boolean ZipEntry::IsDirectory() { return isFolder; }
String ZipEntry::ErrorMessage() { return errmsg; }

void ZipEntry::GetPath(Array<String>& out) {
  out.Redim(path.Ubound());
  for (Int32 i = 0; i <= path.Ubound(); ++i) {
    out(i) = path(i);
    YieldToNextThread();
  }
}

String ZipEntry::Name() { return path(path.Ubound()); }

Ref<Date> ZipEntry::Time() {
  const Int32 t = header->UInt16Value(12);
  const Int32 e = header->UInt16Value(14);
  if (t == 0 && e == 0) return nil;
  Ref<Date> date = New<Date>();
  date->SetDay(e & 31);
  date->SetMonth((e & 0x1E0) / 32);
  date->SetYear((e & 0xFE00) / 512 + 1980);
  date->SetHour((t & 0xF800) / 2048);
  date->SetMinute((t & 0x7E0) / 32);
  date->SetSecond((t & 31) * 2);
  return date;
}

Boolean ZipEntry::CanExtract() {
  const Int32 m = CompressionMethod();
  if (m != 0 && m != 8) return false;
  if (IsEncrypted()) return false;
  return !IsDirectory();
}

Boolean ZipEntry::SameRawPath(std::string_view text) { return d->encodeForZip(text) == zipEncName; }

void ZipEntry::SetComment(std::string_view comment) {
  sysEncComment = String(comment);
  zipEncComment = d->encodeForZip(comment);
  d->dirty = true;
}

void ZipEntry::SetExtraFieldInCentralDir(const Ref<ZipExtraField>& field) {
  Ref<ZipExtraField> f = field ? field : New<ZipExtraField>(d, "");
  f->Lock();
  extra = f;
  header->SetUInt16Value(30, static_cast<UInt16>(f->AsData().size()));
  d->dirty = true;
}

void ZipEntry::SetTextFileFlag(Boolean on) {
  const Int32 v = header->UInt16Value(36);
  header->SetUInt16Value(36, static_cast<UInt16>(on ? (v | 1) : (v & 0xFFFE)));
}

void ZipEntry::SetOSMadeBy(Int32 os) { header->SetUInt8Value(5, static_cast<UInt8>(os & 0xFF)); }

void ZipEntry::SetExternalFileAttributes(Int32 value) { header->SetInt32Value(38, value); }

Ref<ZipExtraField> ZipEntry::ExtraFieldInCentralDir() {
  if (!extra->IsLocked()) throw RuntimeException();
  return extra;
}

Ref<ZipExtraField> ZipEntry::ExtraField() {
  Ref<BinaryStream> s = d->zipStream;
  if (!s) {
    errmsg = kClosed;
    return nil;
  }
  const Int64 saved = s->Position();
  const Int64 offset = header->Int32Value(42);
  const Int64 length = s->Length();
  // A header offset outside the file, or a name or field cut short by its
  // end, is no local header.
  if (offset < 0 || offset + kLocalHeaderSize > length) {
    errmsg = kBadLocal;
    return nil;
  }
  s->SetPosition(offset);
  if (s->ReadUInt32() != kLocalSignature) {
    s->SetPosition(saved);
    errmsg = kBadLocal;
    return nil;
  }
  s->SetPosition(offset + 26);
  const Int64 n = s->ReadUInt16();
  const Int64 m = s->ReadUInt16();
  if (offset + kLocalHeaderSize + n + m > length) {
    s->SetPosition(saved);
    errmsg = kBadLocal;
    return nil;
  }
  s->SetPosition(offset + kLocalHeaderSize + n);
  Ref<ZipExtraField> field = New<ZipExtraField>(d, s->Read(m));
  field->Lock();
  s->SetPosition(saved);
  return field;
}

void ZipEntry::z_setAppleDoubleEntry(const Ref<ZipEntry>& companion) {
  appleDoubleEntry = companion;
  companion->thisIsTheAppleDoubleEntry = true;
}

Int32 ZipEntry::UTCOffsetInMinutes() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<Int32>(local.tm_gmtoff / 60);
}

Boolean ZipEntry::IsSymbolicLink() {
  // Whatever the host: Info-ZIP restores links also from hosts whose modes
  // this package does not honour (OpenVMS, Atari ST, AtheOS).
  return (d->shiftRight16(ExternalFileAttributes()) & 0170000) == 0120000;
}

Ref<ZipEntry> ZipEntry::AppleDoubleEntry() { return appleDoubleEntry; }
