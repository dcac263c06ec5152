#pragma once
// One member of an archive as its central directory describes it: the 46-byte
// central header, the name and comment as stored and as text, the central
// extra field, and the path components of the name; its data decoded,
// checked, and extracted to a file or folder on disk.
#include <memory>

#include "platform/Date.h"
#include "zip/SeqDataStreams.h"
#include "zip/ZipArchiveData.h"
#include "zip/ZipExtraField.h"

class ZipEntry : public std::enable_shared_from_this<ZipEntry> {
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
  // Extract (dest, True).
  virtual Boolean Extract(const Ref<FolderItem>& dest);
  // Decodes and checks the whole member, keeping nothing.
  virtual Boolean Verify();
  virtual String Comment();
  virtual String ErrorMessage();
  // The item that the entry's path names under base, with the folders on the
  // way created; nil for a path that would leave base (a ".." component, a
  // NUL byte, a symbolic link on the way when followAliases is False).
  virtual Ref<FolderItem> MakeDestination(const Ref<FolderItem>& base, Boolean followAliases);
  // The member decoded into the two sinks (either may be nil; then its bytes
  // are dropped), with MacBinary and AppleDouble data split into forks when
  // decodeMacBinary is True; macHeader gets the header found, or nil.
  virtual Boolean Extract(Boolean decodeMacBinary, const Ref<SeqDataOutputStream>& dataOut,
                          const Ref<SeqDataOutputStream>& rsrcOut, Ref<MemoryBlock>& macHeader);
  virtual Int32 Size();
  // Keeps the comment for the next directory write and marks the archive
  // changed.
  virtual void SetComment(std::string_view comment);
  // The central extra field; raises RuntimeException while it is not locked.
  virtual Ref<ZipExtraField> ExtraFieldInCentralDir();
  virtual Ref<MemoryBlock> z_Header();
  // Extract (dest, decodeMacBinary, True).
  virtual Boolean Extract(const Ref<FolderItem>& dest, Boolean decodeMacBinary);
  // The MacBinary header of the member's data, or the one built from its
  // AppleDouble companion, without extracting anything.
  virtual Boolean GetMacBinaryHeader(Ref<MemoryBlock>& macHeader);
  // Gives an extracted item the header's dates, Mac name and lock.
  virtual void ApplyMacBinaryInformation(const Ref<FolderItem>& item, const Ref<MemoryBlock>& macHeader);
  virtual String z_origEncodedName();
  virtual String z_origEncodedComment();
  // text, in its stored form, is this entry's stored name.
  virtual Boolean SameRawPath(std::string_view text);
  // item's child named by one path component; nil for "..", a NUL byte, or
  // (followAliases False) an item that is a symbolic link.
  virtual Ref<FolderItem> MakeDestinationChild(const Ref<FolderItem>& item, std::string_view component,
                                               Boolean followAliases);
  virtual Boolean IsTextFile();
  virtual void SetTextFileFlag(Boolean on);
  virtual Int32 OSMadeBy();
  virtual void SetOSMadeBy(Int32 os);
  virtual void SetExtraFieldInCentralDir(const Ref<ZipExtraField>& field);
  // The member's local extra field, read from the open archive; nil with the
  // reason in ErrorMessage.
  virtual Ref<ZipExtraField> ExtraField();
  virtual void EnableMacBinary1Detection(Boolean on);
  virtual void EnableFileLocking(Boolean on);
  // The last path component; raises OutOfBoundsException when there is none.
  virtual String Name();
  virtual Int32 ExternalFileAttributes();
  virtual void SetExternalFileAttributes(Int32 value);
  // The stored Unix mode, when the external attributes hold one: bit 31, or
  // permission bits without a file type on a file entry.
  virtual Boolean ApplyUnixPermissions(const Ref<FolderItem>& item);
  // Writes the entry to dest: a folder, or a file written beside it and put
  // in its place only when the whole member decoded and checked, so that a
  // failure leaves nothing new and what was there intact. Then the entry's
  // time, Mac information and Unix permissions; execForBinaries adds the
  // execute bits to a binary file that brings no usable mode.
  virtual Boolean Extract(const Ref<FolderItem>& dest, Boolean decodeMacBinary, Boolean execForBinaries);
  // The permission bits (mode & 0777) of the high 16 bits of attributes;
  // never on a symbolic link, and not for a stored link mode.
  virtual Boolean ApplyUnixPermissions(const Ref<FolderItem>& item, Int32 attributes);
  // Attaches this entry's AppleDouble companion.
  virtual void z_setAppleDoubleEntry(const Ref<ZipEntry>& companion);
  // The local time zone's offset from UTC now, in minutes east.
  virtual Int32 UTCOffsetInMinutes();
  // The stored Unix mode says symbolic link, from whatever host. Extraction
  // writes such an entry as a plain file holding the link's text.
  virtual Boolean IsSymbolicLink();
  // The AppleDouble companion attached when the directory was read, or nil.
  virtual Ref<ZipEntry> AppleDoubleEntry();

  // The last path component begins with "._" or the first is "__MACOSX".
  Boolean z_hasDittoName = false;

protected:
  // The one decoder of a member's data; see the stream form of Extract.
  // headerOnly stops after the MacBinary or AppleDouble header. Run-time
  // errors pass to the caller.
  virtual Boolean z_unzip(const Ref<SeqDataOutputStream>& dataOut, const Ref<SeqDataOutputStream>& rsrcOut,
                          Boolean decodeMacBinary, Boolean headerOnly, Ref<MemoryBlock>& macHeader);
  virtual void z_setup();
  virtual void z_checkRawPath();
  virtual Boolean z_icMapFilename(std::string_view name, String& type, String& creator);
  // 0 (no MacBinary header) to 4, of a 128-byte big-endian block.
  virtual Int32 z_MBHdrLevel(const Ref<MemoryBlock>& header);
  // CRC-16 of the first length bytes, 0 to 65535.
  virtual Int32 z_CRC(const Ref<MemoryBlock>& block, Int32 length);
  virtual Double z_ulongToDouble(Int32 value);
  // Renames item to the Mac name when it still bears the name extraction
  // derived from it; the name's bytes are in the Mac encoding of script.
  virtual void z_adjustMacFilename(std::string_view name, Int32 script, const Ref<FolderItem>& item);
  // Recognises a MacBinary header in the first 128 bytes, or builds one from
  // the first 82 of an AppleDouble companion; rsrcOffset gets where the
  // resource fork begins in the member's data.
  virtual Boolean z_unzipMBHdr(Boolean isAppleDouble, std::string_view bytes, Ref<MemoryBlock>& macHeader,
                               Int64& rsrcOffset);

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

private:
  // One run of z_unzip, its steps.
  class Decoder;
};
