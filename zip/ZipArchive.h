#pragma once
// One ZIP archive file: opened for reading or writing (a missing file is
// created), its central directory held as a list of entries counted from 1,
// members added from files, folders and streams, entries removed, replaced
// and duplicated, the members compacted, and closed, with the directory
// written back when it changed. Failures are reported by the result, with a
// fixed text in ErrorMessage; entries of a closed archive and indexes out of
// range raise.
#include <vector>

#include "zip/SeqDataStreams.h"
#include "zip/ZipArchiveData.h"
#include "zip/ZipEntry.h"
#include "zip/ZipExtraField.h"
#include "zip/ZipProgressNotifier.h"

class ZipArchive {
public:
  ZipArchive();
  virtual ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Opens file, names and comments in UTF-8.
  virtual Boolean Open(const Ref<FolderItem>& file, Boolean writable);
  // Opens file for reading, or for reading and writing (a missing file is
  // then created empty), and reads its central directory; names and comments
  // are taken in encoding (nil: UTF-8). Every Open starts from a clean state.
  virtual Boolean Open(const Ref<FolderItem>& file, Boolean writable, const Ref<TextEncoding>& encoding);
  // Raise RuntimeException while the archive is not open, and
  // OutOfBoundsException for an index outside 1 to EntryCount.
  virtual Ref<ZipEntry> Entry(Int32 index);
  virtual Int32 EntryCount();
  // Writes the directory of an archive open for writing, closes the file and
  // forgets the entries. True when nothing failed; closing again is harmless.
  // An archive opened for reading is never written.
  virtual Boolean Close();
  virtual String ErrorMessage();
  // The archive comment's bytes, with no encoding applied.
  virtual String Comment();
  virtual void SetProgressMonitor(const Ref<ZipProgressNotifier>& monitor);
  virtual Ref<ZipProgressNotifier> ProgressMonitor();
  virtual Boolean IsOpen();
  virtual Boolean IsWritable();

  // Writes the directory now; the archive stays open. Raises on a closed
  // archive.
  virtual Boolean Flush();
  // The comment's bytes are written as they are, at most 65,535 of them.
  virtual Boolean SetComment(std::string_view comment);
  // Remembers the end of the members and the entry count; Rollback forgets
  // the entries added since, and the next directory write drops their data.
  virtual void Mark();
  virtual Boolean Rollback();
  // Take an entry out of the list, or put another in its place; the member's
  // bytes stay in the file until Compact. Raise on a closed archive and for
  // an index outside 1 to EntryCount.
  virtual Boolean RemoveEntry(Int32 index);
  virtual Ref<ZipEntry> ReplaceEntry(Int32 index, const Ref<ZipEntry>& entry);
  // Moves the listed members together from offset 0 on. Nothing moves when a
  // local header is damaged or members overlap. Raises on a closed archive.
  virtual Boolean Compact();

  // Add one file or folder under its own name at the top ("Docs/" for a
  // folder), or under rawPath; the result is the new entry's index, else 0
  // or a negative code with the reason in ErrorMessage. A FIFO, device or
  // socket is refused.
  virtual Int32 AddItemToRoot(const Ref<FolderItem>& item, Int32 mbMode);
  virtual Int32 AddItemWithRawPath(const Ref<FolderItem>& item, std::string_view rawPath, Int32 mbMode);
  // Adds everything inside folder, depth first, under path (normalised to
  // end in one "/"); the folder itself gets no member, nor does the archive's
  // own file. Only files and folders are taken: FIFOs, devices and sockets
  // are passed over.
  virtual Boolean AddFolderContents(const Ref<FolderItem>& folder, std::string_view path, Int32 mbMode,
                                    Boolean followAliases);
  // One member from the caller's streams (unopened); a resource fork only
  // behind a MacBinary header, else RuntimeException.
  virtual Int32 AddItemByStreams(const Ref<SeqDataInputStream>& dataStream, Int32 dataLen,
                                 const Ref<SeqDataInputStream>& rsrcStream, Int32 rsrcLen,
                                 const Ref<MemoryBlock>& macBinaryHeader, std::string_view rawPath,
                                 const Ref<ZipExtraField>& extra, const Ref<Date>& modDate);
  // A second entry, under rawPath, for entry's member, written with the next
  // directory; its extra field (given, else entry's local one) must be as
  // long as entry's central one. Other readers refuse such entries.
  virtual Int32 AddFakeDuplicate(const Ref<ZipEntry>& entry, std::string_view rawPath, const Ref<Date>& date,
                                 const Ref<ZipExtraField>& extra);
  // item's path below base, "/"-separated, "" when it is not below base.
  virtual String RawPath(const Ref<FolderItem>& base, const Ref<FolderItem>& item);
  // The names cleaned and joined by "/".
  virtual String RawPath(const Array<String>& names);
  // The name holds neither "/" nor a backslash.
  virtual Boolean IsValidName(std::string_view name);

  // MacBinary III headers (128 bytes, big-endian) and ZipIt extra fields.
  virtual Ref<MemoryBlock> MakeMacBinaryHeader(const Ref<FolderItem>& item);
  virtual Ref<MemoryBlock> MakeMacBinaryHeader(const Ref<FolderItem>& item, Int32 dataLength, Int32 rsrcLength,
                                               std::string_view name);
  virtual Ref<MemoryBlock> MakeMacBinaryHeader(Int32 dataLength, Int32 rsrcLength, std::string_view name,
                                               std::string_view type, std::string_view creator,
                                               const Ref<Date>& created, const Ref<Date>& modified);
  virtual Ref<ZipExtraField> MakeZipExtraField(const Ref<FolderItem>& item);
  // nil for a folder with an empty name.
  virtual Ref<ZipExtraField> MakeZipExtraField(const Ref<FolderItem>& item, std::string_view name);
  virtual Ref<ZipExtraField> MakeZipExtraField(std::string_view type, std::string_view creator, std::string_view name);
  // A field over the given extra-field bytes.
  virtual Ref<ZipExtraField> MakeZipExtraField(std::string_view raw);

  virtual Ref<TextEncoding> EncodedAsWinLatin1();
  virtual Ref<TextEncoding> EncodedAsUnicode();
  virtual Ref<TextEncoding> EncodedAsMacDefault();
  virtual Ref<TextEncoding> EncodedAsDOSLatinUS();

  virtual Int32 MacBinaryNever() { return 0; }
  virtual Int32 MacBinarySmart() { return 1; }
  virtual Int32 MacBinaryAlways() { return 2; }
  // Bytes that adding the item, or a folder's contents, will store; for a
  // folder -1 when that is 2^31 or more or the walk was stopped.
  virtual Int32 CalcItemSize(const Ref<FolderItem>& item, Int32 mbMode);
  virtual Int32 CalcFolderSize(const Ref<FolderItem>& folder, Boolean followAliases, Int32 mbMode);
  virtual String CleanName(std::string_view name);
  virtual void SetDefaultOSMadeBy(Int32 os);
  virtual Int32 DefaultOSMadeBy();
  // The item's 16-bit Unix mode (file type and permission bits).
  virtual Boolean GetUnixPermissions(const Ref<FolderItem>& item, Int32& mode);
  virtual void PreserveUnixPermissions(Boolean on);
  virtual Boolean PreservingUnixPermissions();
  virtual Double Version() { return 1.3; }
  // The first entry from startIndex on stored under rawPath (a leading "/"
  // dropped), 0 when none.
  virtual Int32 EntryIdxByRawPath(std::string_view rawPath, Int32 startIndex);
  virtual Boolean UsesAppleDittoFormat();
  virtual Array<String> AllEntriesAsRawPaths();

protected:
  virtual void z_setup();
  virtual void z_readDirectory();
  virtual Int32 z_addItem(const Ref<FolderItem>& item, std::string_view rawPath, Int32 mbMode, Boolean addUnixPerm,
                          Boolean sizeOnly);
  virtual Int32 z_addFolder(const Ref<FolderItem>& folder, std::string_view rawPath, Boolean followAliases,
                            Int32 mbMode, Boolean addUnixPerm, Boolean sizeOnly);
  virtual Boolean z_abort(const Ref<FolderItem>& item, Int32 code, const String& message, Boolean mayContinue);
  virtual Int32 z_zip(const Ref<SeqDataInputStream>& dataStream, Int32 dataLen,
                      const Ref<SeqDataInputStream>& rsrcStream, Int32 rsrcLen, const Ref<MemoryBlock>& macBinaryHeader,
                      std::string_view rawPath, const Ref<Date>& modDate, const Ref<ZipExtraField>& extra);
  virtual void z_noWriteMsg();
  virtual Boolean z_writeDirectory();
  virtual void z_ArrayQuickSort(Int32 lo, Int32 hi);
  virtual Int32 z_partition(Int32 lo, Int32 hi);
  virtual Int32 z_Compare(Int32 a, Int32 b);
  virtual void z_Swap(Int32 a, Int32 b);
  // Copies count bytes of the archive from one offset down to another.
  virtual void z_copy(Int32 from, Int32 to, Int32 count);
  // The same file-system object (links followed).
  virtual Boolean z_sameFolderItem(const Ref<FolderItem>& a, const Ref<FolderItem>& b);
  virtual Ref<MemoryBlock> z_makeMBHdr(Int32 dataLength, Int32 rsrcLength, std::string_view name, std::string_view type,
                                       std::string_view creator, const Ref<Date>& created, const Ref<Date>& modified,
                                       const Ref<FolderItem>& item);
  virtual Int32 z_dblToLong(Double value);
  virtual String z_pathToEncName(std::string_view path);
  virtual Ref<MemoryBlock> z_cloneMB(const Ref<MemoryBlock>& block);

  Boolean entriesRead = false;
  String errmsg;
  String comment_;
  Double maxIntPlus1 = 0;
  Boolean writeMode = false;
  Int32 startOfDirInArchive = 0;
  Boolean justCreated = false;
  Boolean marked = false;
  Int32 markEntries = 0;
  Int32 markDirStart = 0;
  Array<Ref<MemoryBlock>> compactEntries;
  Array<Int32> compactOffset;
  Ref<ZipArchiveData> d;
  Boolean centralDirCorrupted = false;
  // Reading attached AppleDouble companions or dropped "__MACOSX/" folders:
  // a directory written from the entry list would lose them, so such an
  // archive opens for reading only.
  Boolean directoryFolded = false;

private:
  void forgetArchive();
  // The central directory's records from dirStart on, count of them as the
  // end record says, each entry in table by its stored name; False with
  // errmsg set.
  Boolean readCentralDirectory(Int64 dirStart, Int64 size, Int64 count, Int64 length, Dictionary<Ref<ZipEntry>>& table,
                               Int32& entriesMade);
  // One central header at pos, with its name, extra field and comment, all
  // inside the file; nil, else why not.
  const char* readCentralRecord(Int64 pos, Int64 length, Ref<ZipEntry>& entry, String& name);
  // The steps of Compact: compactEntries and compactOffset filled and sorted
  // by offset; every member's local header read and checked against its
  // central one, False with errmsg set; the members moved down in order and
  // the offsets set.
  struct CompactMember;
  void sortByOffset();
  Boolean checkMembers(std::vector<CompactMember>& members);
  void moveMembers(const std::vector<CompactMember>& members);
  // item is the open archive's own file.
  bool isArchiveFile(const Ref<FolderItem>& item);
};
