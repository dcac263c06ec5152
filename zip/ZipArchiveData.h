#pragma once
// The state one archive shares with its entries and extra fields: the entry
// list, the archive file and its stream, the name encoding, the options, and
// the helpers the entries need of the archive.
#include "platform/Array.h"
#include "platform/Dictionary.h"
#include "platform/FolderItem.h"
#include "platform/MemoryBlock.h"
#include "platform/TextEncoding.h"

class ZipEntry;
class ZipProgressNotifier;

class ZipArchiveData {
public:
  ZipArchiveData();
  virtual ~ZipArchiveData() = default;

  // The central directory must be written back.
  Boolean dirty = false;
  Ref<ZipProgressNotifier> monitor;
  // Entries at 1 to Ubound; element 0 stays nil.
  Array<Ref<ZipEntry>> entries_1 = NewList<Ref<ZipEntry>>();
  Ref<FolderItem> theFile;
  // The open archive, little-endian; nil while none is open.
  Ref<BinaryStream> zipStream;
  Int32 copyChunkSize = 0;
  // Host-system byte of version made by for new central headers.
  Int32 defaultOSMadeBy = 0;
  Boolean addUnixPerm = false;
  // Reading attached an AppleDouble companion to its entry.
  Boolean dittoFormat = false;

  // name with every "/" and then every backslash replaced by "-".
  virtual String cleanName(std::string_view name);
  // The stored form of a text (UTF-8, as the program holds text) in the
  // archive's name encoding; DOS Latin US goes through Windows Latin 1 first.
  virtual String encodeForZip(std::string_view text);
  // The text of stored bytes, read in the archive's name encoding. A UTF-8
  // archive's bytes come back as they are, valid or not.
  virtual String decodeFromZip(std::string_view stored);
  // nil sets UTF-8.
  virtual void setArchiveEncoding(const Ref<TextEncoding>& encoding);
  // The central header describes a fake duplicate: its flags have bit 3 and
  // the local header's are the same without it. localFlags -1: read them
  // from the archive.
  virtual Boolean isFakeEntry(const MemoryBlock& header, Int32 localFlags);
  // 0 and the item's Unix mode, or a negative code and mode 0.
  virtual Int32 getUnixPermissionsFromFile(const Ref<MemoryBlock>& fsRef, Int32& mode);
  // The item's file reference, or nil when there is no such item.
  virtual Ref<MemoryBlock> makeFSRef(const Ref<FolderItem>& item);
  // Sets the item's permissions to (mode AND andMask) OR orMask, keeping only
  // the rwx bits (0777): never set-uid, set-gid or sticky, never through a
  // symbolic link. 0 or a negative code; nothing changes when reading failed.
  virtual Int32 updateUnixPermissions(const Ref<MemoryBlock>& fsRef, Int32 andMask, Int32 orMask);
  // The upper 16 bits as 0 to 65535.
  virtual Int32 shiftRight16(Int32 value);
  // The lower 16 bits moved up, read as a signed Int32.
  virtual Int32 shiftLeft16(Int32 value);
  // Attaches every AppleDouble companion to the entry it belongs to and takes
  // it, and the folders of a "__MACOSX/" tree, out of the entry list. table
  // maps nameKey of each stored name to its entry; used keys are removed.
  virtual void checkDirectory(Dictionary<Ref<ZipEntry>>& table);
  // Byte position (from 1) of the last occurrence of pattern, 0 when none.
  virtual Int32 lastInStr(std::string_view text, std::string_view pattern);
  // The first index from firstIndex (1 or more) whose entry's stored name is
  // storedName byte for byte, 0 when none.
  virtual Int32 lookup(std::string_view storedName, Int32 firstIndex);
  // This system makes no FSSpec: nil for every item.
  virtual Ref<MemoryBlock> FSSpecOfFolderItem(const Ref<FolderItem>& item);

  // The name-table key of a stored name: one trailing "/" removed, so that a
  // folder and a file of one path share it.
  static String nameKey(std::string_view storedName);

protected:
  friend class ZipArchive;  // the member writer marks names by their encoding

  virtual Ref<TextEncoding> findFileNameEncoding();
  virtual Ref<MemoryBlock> FSSpecOfFSRef(const Ref<MemoryBlock>& fsRef);
  virtual Ref<MemoryBlock> FSRefOfFolderItem(const Ref<FolderItem>& item);

  Ref<TextEncoding> archiveEncoding;
  Ref<TextEncoding> filenameEncoding;
  Ref<TextEncoding> dosLatinUS;
};
