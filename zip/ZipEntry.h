#pragma once
// One member of an archive as its central directory describes it: the 46-byte
// central header, the name and comment as stored and as text, the central
// extra field, and the path components of the name.
#include "platform/Date.h"
#include "zip/ZipArchiveData.h"
#include "zip/ZipExtraField.h"

class ZipEntry {
public:
  // header: the 46-byte central header, little-endian, kept itself (nil: a
  // new zeroed one); name and comment: the stored bytes; extra: the central
  // extra field (nil: an empty locked one).
  ZipEntry(const Ref<ZipArchiveData>& d, const Ref<MemoryBlock>& header, std::string_view name,
           const Ref<ZipExtraField>& extra, std::string_view comment);
  virtual ~ZipEntry() = default;
  ZipEntry(const ZipEntry&) = delete;
  ZipEntry& operator=(const ZipEntry&) = delete;

  virtual Int32 CompressedSize();
  // The name as text, "/"-separated; a folder's ends in "/".
  virtual String RawPath();
  // Fills path with the path components, outermost first.
  virtual void GetPath(Array<String>& path);
  virtual Boolean IsDirectory();
  // The DOS time and date as a local date; nil when both are 0.
  virtual Ref<Date> Time();
  virtual Boolean IsEncrypted();
  // Stored or deflated, not encrypted, not a folder.
  virtual Boolean CanExtract();
  virtual Int32 CompressionMethod();
  virtual String Comment();
  virtual String ErrorMessage();
  virtual Int32 Size();
  // Keeps the comment for the next directory write and marks the archive
  // changed.
  virtual void SetComment(std::string_view comment);
  // The central extra field; raises RuntimeException while it is not locked.
  virtual Ref<ZipExtraField> ExtraFieldInCentralDir();
  virtual Ref<MemoryBlock> z_Header();
  virtual String z_origEncodedName();
  virtual String z_origEncodedComment();
  // text, in its stored form, is this entry's stored name.
  virtual Boolean SameRawPath(std::string_view text);
  virtual Boolean IsTextFile();
  virtual void SetTextFileFlag(Boolean on);
  virtual Int32 OSMadeBy();
  virtual void SetOSMadeBy(Int32 os);
  virtual void SetExtraFieldInCentralDir(const Ref<ZipExtraField>& field);
  // The member's local extra field, read from the open archive; nil with the
  // reason in ErrorMessage.
  virtual Ref<ZipExtraField> ExtraField();
  // The last path component; raises OutOfBoundsException when there is none.
  virtual String Name();
  virtual Int32 ExternalFileAttributes();
  virtual void SetExternalFileAttributes(Int32 value);
  // Attaches this entry's AppleDouble companion.
  virtual void z_setAppleDoubleEntry(const Ref<ZipEntry>& companion);
  // The local time zone's offset from UTC now, in minutes east.
  virtual Int32 UTCOffsetInMinutes();

  // The last path component begins with "._" or the first is "__MACOSX".
  Boolean z_hasDittoName = false;

protected:
  virtual void z_setup();
  virtual void z_checkRawPath();

  String sysEncComment;
  String zipEncName;
  Ref<MemoryBlock> header;
  Ref<ZipExtraField> extra;
  // The gzip member header put before raw deflate data when it is decoded.
  Ref<MemoryBlock> zlib_prefix;
  String errmsg;
  Array<String> path;
  Boolean isFolder = false;
  Double maxIntPlus1 = 0;
  Ref<ZipArchiveData> d;
  String sysEncName;
  String zipEncComment;
  Boolean supportMB1 = false;
  Boolean lockFiles = false;
  Ref<ZipEntry> appleDoubleEntry;
  Boolean thisIsTheAppleDoubleEntry = false;
};
