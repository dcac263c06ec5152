#include "zip/ZipArchive.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/Thread.h"
#include "zip/ZipFormat.h"

using namespace zipformat;

namespace {
constexpr const char* kUnexpected = "Unexpected error (exception)";
constexpr const char* kNoFile = "No file specified";
constexpr const char* kCreateFailed = "Creating the archive file failed";
constexpr const char* kOpenFailed = "Opening the archive file failed";
constexpr const char* kNotZip = "File does not appear to by a Zip file ('PK' header missing)";
constexpr const char* kNoDirectory = "Central Directory not found; probably a damaged Zip file";
constexpr const char* kMultiSegment =
    "This is part of a multi-segment archive, which is not supported by the ZipArchive class";
constexpr const char* kDirSizeCorrupted = "Central Directory is corrupted.";
constexpr const char* kDirCorrupted = "Central Directory is corrupted";
constexpr const char* kNoMemory = "There is not enough memory available to read the archive directory";
constexpr const char* kNewerFormat =
    "Archive was written in a newer format than what this software supports (it supports up to v2.0 archives)";

// The end record's signature as it stands in the file.
constexpr char kEndSignatureBytes[] = "PK\x05\x06";
// The end record search reaches 65,560 bytes before the last place a record
// can start: the longest comment and a little more.
constexpr Int64 kSearchWindow = 65582;
}  // namespace

ZipArchive::ZipArchive() { z_setup(); }

void ZipArchive::z_setup() {
  d = New<ZipArchiveData>();
  d->copyChunkSize = 16384;
  maxIntPlus1 = 2147483648.0;
}

ZipArchive::~ZipArchive() {
  try {
    const bool fresh = d && d->zipStream && justCreated;
    if (!Close() && fresh && d->theFile) d->theFile->Delete();
  } catch (...) {
    // Destruction never fails.
  }
}

void ZipArchive::forgetArchive() {
  if (d->zipStream) d->zipStream->Close();
  d->zipStream = nil;
  d->entries_1 = NewList<Ref<ZipEntry>>();
  d->dirty = false;
  d->dittoFormat = false;
  entriesRead = false;
  justCreated = false;
  marked = false;
  writeMode = false;
  comment_.clear();
  startOfDirInArchive = 0;
  centralDirCorrupted = false;
  directoryFolded = false;
}

Boolean ZipArchive::Open(const Ref<FolderItem>& file, Boolean writable) {
  return Open(file, writable, EncodedAsUnicode());
}

Boolean ZipArchive::Open(const Ref<FolderItem>& file, Boolean writable, const Ref<TextEncoding>& encoding) {
  errmsg.clear();
  if (entriesRead) {
    errmsg = kUnexpected;
    return false;
  }
  if (!file) {
    errmsg = kNoFile;
    return false;
  }
  Boolean result = false;
  try {
    forgetArchive();
    d->theFile = file;
    d->setArchiveEncoding(encoding);
    if (writable && !file->Exists()) {
      Ref<BinaryStream> s = file->CreateBinaryFile("application/zip");
      if (!s) {
        errmsg = kCreateFailed;
      } else {
        s->LittleEndian = true;
        d->zipStream = s;
        entriesRead = true;
        justCreated = true;
        result = true;
      }
    } else {
      Ref<BinaryStream> s = file->OpenAsBinaryFile(writable);
      if (!s) {
        errmsg = kOpenFailed;
      } else {
        s->LittleEndian = true;
        d->zipStream = s;
        z_readDirectory();
        result = entriesRead;
      }
    }
    writeMode = writable && result && !centralDirCorrupted && !directoryFolded;
    if (writeMode) d->dirty = true;
  } catch (const ThreadEndException&) {
    forgetArchive();
    throw;
  } catch (const std::exception&) {
    errmsg = kUnexpected;
    result = false;
  }
  // A failed Open leaves nothing of the archive behind: no stream, no entries.
  if (!result) forgetArchive();
  return result;
}

namespace {
// The end record: where its signature stands, its 22 bytes (little-endian),
// and the archive comment that follows it.
struct EndRecord {
  Int64 at = 0;
  Ref<MemoryBlock> fields;
  String comment;
};

// Looks for the end record from the last place one can start back across the
// longest comment; nil, else why there is none.
const char* FindEndRecord(BinaryStream& s, Int64 length, EndRecord& end) {
  // Offsets in the records are 32-bit: a file of 2 GiB or more has no
  // directory this reader can take.
  const Int64 last = length - kEndRecordSize;
  const Int64 lowest = std::max<Int64>(0, length - kSearchWindow);
  if (last < lowest || length > std::numeric_limits<Int32>::max()) return kNoDirectory;
  s.SetPosition(lowest);
  const String tail = s.Read(length - lowest);
  if (static_cast<Int64>(tail.size()) != length - lowest) return kNoDirectory;
  Int64 p = last;
  for (;; --p) {
    if (p < lowest) return kNoDirectory;
    YieldToNextThread();
    if (tail.compare(static_cast<size_t>(p - lowest), 4, kEndSignatureBytes, 4) == 0) break;
  }
  end.at = p;
  end.fields = NewMemoryBlock(kEndRecordSize);
  end.fields->LittleEndian = true;
  end.fields->SetStringValue(4, std::string_view(tail).substr(static_cast<size_t>(p - lowest + 4), 18));
  const Int64 commentLength = end.fields->UInt16Value(20);
  if (commentLength != 0) {
    // A comment that runs past the end of the file makes this no end record.
    if (p + kEndRecordSize + commentLength > length) return kNoDirectory;
    end.comment = tail.substr(static_cast<size_t>(p - lowest + kEndRecordSize), static_cast<size_t>(commentLength));
  }
  return nullptr;
}

// Where the central directory starts, how many entries and bytes it holds:
// nil, else why the end record cannot say.
const char* DirectoryOf(const EndRecord& end, Int64& dirStart, Int64& count, Int64& size) {
  const MemoryBlock& f = *end.fields;
  if (f.UInt16Value(4) != 0 || f.UInt16Value(6) != 0 || f.UInt16Value(8) != f.UInt16Value(10)) return kMultiSegment;
  dirStart = f.UInt32Value(16);
  count = f.UInt16Value(8);
  size = f.UInt32Value(12);
  if (size < kCentralHeaderSize * count) return kDirSizeCorrupted;
  // The directory lies between the members and the end record.
  if (dirStart + size > end.at) return kDirCorrupted;
  return nullptr;
}
}  // namespace

void ZipArchive::z_readDirectory() {
  BinaryStream& s = *d->zipStream;
  const Int64 length = s.Length();

  s.SetPosition(0);
  if (length < 4 || s.ReadUInt32() != kLocalSignature) {
    errmsg = kNotZip;
    return;
  }
  EndRecord end;
  if (const char* missing = FindEndRecord(s, length, end)) {
    errmsg = missing;
    return;
  }
  if (!end.comment.empty()) comment_ = end.comment;
  Int64 dirStart = 0, count = 0, size = 0;
  if (const char* bad = DirectoryOf(end, dirStart, count, size)) {
    errmsg = bad;
    return;
  }
  startOfDirInArchive = static_cast<Int32>(dirStart);

  Dictionary<Ref<ZipEntry>> table;
  const Int32 entriesBefore = d->entries_1.Ubound();
  Int32 entriesMade = 0;
  if ((count > 0 || size > 0) && !readCentralDirectory(dirStart, size, count, length, table, entriesMade)) return;
  d->checkDirectory(table);
  directoryFolded = d->entries_1.Ubound() != entriesBefore + entriesMade;
  entriesRead = true;
}

Boolean ZipArchive::readCentralDirectory(Int64 dirStart, Int64 size, Int64 count, Int64 length,
                                         Dictionary<Ref<ZipEntry>>& table, Int32& entriesMade) {
  const Int64 dirEnd = dirStart + size;
  Int64 pos = dirStart;
  try {
    do {
      Ref<ZipEntry> entry;
      String name;
      if (const char* bad = readCentralRecord(pos, length, entry, name)) {
        errmsg = bad;
        return false;
      }
      d->entries_1.Append(entry);
      ++entriesMade;
      table.SetValue(ZipArchiveData::nameKey(name), entry);
      if (count == 0) centralDirCorrupted = true;
      else --count;
      YieldToNextThread();
      pos = d->zipStream->Position();
    } while (pos < dirEnd);
  } catch (const std::bad_alloc&) {
    errmsg = kNoMemory;
    return false;
  }
  return true;
}

const char* ZipArchive::readCentralRecord(Int64 pos, Int64 length, Ref<ZipEntry>& entry, String& name) {
  BinaryStream& s = *d->zipStream;
  if (pos + kCentralHeaderSize > length) return kDirCorrupted;
  s.SetPosition(pos);
  Ref<MemoryBlock> header = NewMemoryBlock(kCentralHeaderSize);
  header->LittleEndian = true;
  header->SetStringValue(0, s.Read(kCentralHeaderSize));
  if (header->UInt32Value(0) != kCentralSignature) return kDirCorrupted;
  if (header->UInt16Value(6) > 20) return kNewerFormat;
  const Int64 nameLength = header->UInt16Value(28);
  const Int64 extraLength = header->UInt16Value(30);
  const Int64 commentLength = header->UInt16Value(32);
  // Name, extra field and comment must lie whole inside the file.
  if (pos + kCentralHeaderSize + nameLength + extraLength + commentLength > length) return kDirCorrupted;
  name = nameLength > 0 ? s.Read(nameLength) : String();
  Ref<ZipExtraField> extra = MakeZipExtraField(s.Read(extraLength));
  extra->Lock();
  const String comment = commentLength > 0 ? s.Read(commentLength) : String();
  entry = New<ZipEntry>(d, header, name, extra, comment);
  return nullptr;
}

Int32 ZipArchive::EntryCount() {
  if (!entriesRead) throw RuntimeException();
  return d->entries_1.Ubound();
}

Ref<ZipEntry> ZipArchive::Entry(Int32 index) {
  if (!entriesRead) throw RuntimeException();
  if (index < 1) throw OutOfBoundsException();
  return d->entries_1(index);
}

Boolean ZipArchive::Close() {
  if (!d || !d->zipStream) return true;
  // An archive opened for reading is never written: changes made to its
  // entries stay in memory.
  Boolean ok = writeMode ? z_writeDirectory() : true;
  if (!d->zipStream->Close() && writeMode && ok) {
    ok = false;
    errmsg = kDirWriteException;
  }
  d->zipStream = nil;
  d->entries_1 = NewList<Ref<ZipEntry>>();
  entriesRead = false;
  justCreated = false;
  marked = false;
  return ok;
}

String ZipArchive::ErrorMessage() { return errmsg; }
String ZipArchive::Comment() { return comment_; }
void ZipArchive::SetProgressMonitor(const Ref<ZipProgressNotifier>& monitor) { d->monitor = monitor; }
Ref<ZipProgressNotifier> ZipArchive::ProgressMonitor() { return d->monitor; }
Boolean ZipArchive::IsOpen() { return static_cast<bool>(d->zipStream); }
Boolean ZipArchive::IsWritable() { return d->zipStream && writeMode; }

Ref<TextEncoding> ZipArchive::EncodedAsWinLatin1() { return GetTextEncoding(0x0500); }
Ref<TextEncoding> ZipArchive::EncodedAsUnicode() { return Encodings::UTF8(); }
// This system has no "System" font encoding: Mac OS Roman.
Ref<TextEncoding> ZipArchive::EncodedAsMacDefault() { return Encodings::MacRoman(); }
Ref<TextEncoding> ZipArchive::EncodedAsDOSLatinUS() { return GetTextEncoding(0x0400); }
