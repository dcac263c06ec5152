/*
 * Moves bytes between callers and the forks of a file, each class keeping its own open handle and
 * error state. Open has to succeed before Write, Read or Skip, which raise RuntimeException on a
 * stream that is not open; the resource-fork classes look at their stored error code first and
 * return early if it is set. FileWriter and AppleDoubleWriter detect lost bytes by comparing the
 * stream's length with their own count, while the resource-fork classes go by MacFS result codes.
 * AppleDoubleWriter fills a temporary sibling, which Place closes, completes and renames.
 */
#include "zip/FileStreams.h"

#include <new>

#include "platform/SafeFiles.h"
#include "zip/MacFileServices.h"

namespace {
constexpr const char* kWriteError = "open or write error";
constexpr const char* kReadError = "open or read error";
// Negative like the service's own failures, so the r < 0 tests catch it too.
constexpr Int32 kShortTransfer = -1;

// Byte counts add in the wrapping arithmetic of a 32-bit count.
Int32 plus(Int32 a, Int64 b) { return static_cast<Int32>(static_cast<UInt32>(a) + static_cast<UInt32>(b)); }

Ref<MemoryBlock> newBlock(Int64 size) {
  try {
    return NewMemoryBlock(size);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryException();
  }
}

// The number is stored big-endian: bytes 1 and 2 read as 258. Working on a copy leaves the byte
// order setting of the caller's block alone.
Int32 refNumIn(const MemoryBlock& block) {
  MemoryBlock copy = block;
  copy.LittleEndian = false;
  return copy.Int16Value(0);
}
}  // namespace

// ---------------------------------------------------------------------------
// FileWriter

FileWriter::FileWriter(const Ref<FolderItem>& f_) : f(f_) {}

FileWriter::~FileWriter() {
  try {
    Close();
  } catch (const RuntimeException&) {
    // A writer let go of closes quietly.
  }
}

Boolean FileWriter::Open() {
  // A writer that is already open keeps its contents; truncation happens only on a fresh open.
  if (bs) return true;
  bs = f->Exists() ? f->OpenAsBinaryFile(true) : f->CreateBinaryFile("");
  if (bs) bs->SetLength(0);
  error = !bs || bs->Length() != 0;
  return !error;
}

Boolean FileWriter::Write(std::string_view data) {
  if (!bs) throw RuntimeException();
  // Counted before the stream is called, so bytes the stream fails to store show up as a length
  // mismatch in Flush or Close.
  written = plus(written, static_cast<Int64>(data.size()));
  bs->Write(data);
  return true;
}

// The outcome is reported once: a second call finds no stream and returns True whatever the first
// one found.
Boolean FileWriter::Close() {
  if (!bs) return true;
  if (bs->Length() != written) error = true;
  if (!bs->Close()) error = true;
  bs = nil;
  return !error;
}

void FileWriter::GetErrorDescription(Int32& code, String& message) {
  code = error ? -1 : 0;
  message = error ? kWriteError : "";
}

Boolean FileWriter::Skip(Int32 count) {
  if (!bs) throw RuntimeException();
  written = plus(written, count);
  // The file only grows here: after 10 bytes written and a Skip of 5, both the count and the
  // length are 15.
  if (bs->Length() < written) bs->SetLength(written);
  return true;
}

void FileWriter::ClearError() { error = false; }

Boolean FileWriter::Flush() {
  if (!bs) throw RuntimeException();
  // A mismatch is kept in error, so a later Close also returns False unless ClearError comes
  // between.
  if (bs->Length() != written) error = true;
  return !error;
}

// ---------------------------------------------------------------------------
// RsrcForkWriter

RsrcForkWriter::RsrcForkWriter(const Ref<FolderItem>& f_) : f(f_) {}

RsrcForkWriter::~RsrcForkWriter() {
  try {
    Close();
  } catch (const RuntimeException&) {
  }
}

// Returning nil makes Open stop before its first MacFS call; a subclass that overrides this lets
// it go on.
Ref<MemoryBlock> RsrcForkWriter::FSSpecOfFolderItem(const Ref<FolderItem>&) { return nil; }

Boolean RsrcForkWriter::Open() {
  if (refnum != 0) return true;
  ClearError();
  refnum = 0;
  Ref<MemoryBlock> fsSpec = FSSpecOfFolderItem(f);
  if (!fsSpec) {
    // This failure carries no code, so GetErrorDescription gives 0 and an empty message; the
    // caller has to go by the False result.
    errCode = 0;
    return false;
  }
  Ref<MemoryBlock> ref = newBlock(2);
  const Int32 r = MacFS::FSpOpenRF(fsSpec, 4, ref);
  if (r != MacFS::noErr) {
    errCode = r;
    return false;
  }
  const Int32 num = refNumIn(*ref);
  // refnum is set only after the old contents are cut off, so a fork that could not be emptied
  // never counts as open.
  if (MacFS::SetEOF(num, 0) == MacFS::noErr) {
    refnum = num;
    return true;
  }
  errCode = MacFS::FSClose(num);
  return false;
}

Boolean RsrcForkWriter::Write(std::string_view data) {
  // Tested before the open check: after a failed transfer further calls return False instead of
  // raising.
  if (errCode != 0) return false;
  if (refnum == 0) throw RuntimeException();
  const Int32 n = static_cast<Int32>(data.size());
  Ref<MemoryBlock> block = newBlock(n);
  block->SetStringValue(0, data);
  // Passed by reference: it goes in as the bytes wanted and comes back as the bytes written.
  Int32 count = n;
  Int32 r = MacFS::FSWrite(refnum, count, block);
  // Success with fewer bytes is still a failure here: 500 of 512 written stores kShortTransfer.
  if (r == MacFS::noErr && count != n) r = kShortTransfer;
  if (r < 0) {
    errCode = r;
    return false;
  }
  return true;
}

Boolean RsrcForkWriter::Close() {
  Int32 r = MacFS::noErr;
  if (refnum != 0) {
    r = MacFS::FSClose(refnum);
    // Zeroing the number keeps a second Close, such as the destructor's, from closing it again.
    refnum = 0;
  }
  // An error left by an earlier Write or Skip makes the result False even if the fork closes well.
  return errCode == 0 && r == MacFS::noErr;
}

void RsrcForkWriter::GetErrorDescription(Int32& code, String& message) {
  code = errCode;
  message = errCode != 0 ? kWriteError : "";
}

Boolean RsrcForkWriter::Skip(Int32 count) {
  if (errCode != 0) return false;
  if (refnum == 0) throw RuntimeException();
  Int32 position = 0;
  Int32 r = MacFS::GetFPos(refnum, position);
  if (r != MacFS::noErr) {
    errCode = r;
    return false;
  }
  // The target is an absolute position, the current one plus count.
  r = MacFS::SetFPos(refnum, 1, plus(position, count));
  if (r != MacFS::noErr) {
    errCode = r;
    return false;
  }
  return true;
}

void RsrcForkWriter::ClearError() { errCode = 0; }

Boolean RsrcForkWriter::Flush() {
  if (refnum == 0) throw RuntimeException();
  return errCode == 0;
}

// ---------------------------------------------------------------------------
// AppleDoubleWriter

namespace {
constexpr UInt32 kAppleDoubleMagic = 0x00051607;
constexpr UInt32 kAppleDoubleVersion = 0x00020000;
constexpr UInt32 kFinderInfoId = 9, kResourceForkId = 2;
constexpr Int64 kFinderInfoAt = 50, kFinderInfoLength = 32, kForkAt = 82;
// The resource fork entry's length field.
constexpr Int64 kForkLengthAt = 46;
}  // namespace

AppleDoubleWriter::AppleDoubleWriter(const Ref<FolderItem>& companion_) : companion(companion_) {}

AppleDoubleWriter::~AppleDoubleWriter() {
  try {
    // The stream is closed before its file is deleted. After a successful Place part is nil, so
    // the finished companion is left alone.
    Close();
    if (part) part->Delete();
  } catch (const RuntimeException&) {
  }
}

Boolean AppleDoubleWriter::Open() {
  if (bs) return true;
  // A temporary file left by an earlier Open is removed first, or it would be orphaned when part
  // is replaced.
  if (part) part->Delete();
  part = companion ? CreateTemporarySibling(*companion) : nil;
  bs = part ? part->OpenAsBinaryFile(true) : nil;
  error = !bs;
  if (error) return false;
  // AppleDouble header fields are big-endian, so this has to precede the first number written.
  bs->LittleEndian = false;
  bs->WriteUInt32(kAppleDoubleMagic);
  bs->WriteUInt32(kAppleDoubleVersion);
  bs->Write(String(16, '\0'));
  bs->WriteUInt16(2);
  bs->WriteUInt32(kFinderInfoId);
  bs->WriteUInt32(static_cast<UInt32>(kFinderInfoAt));
  bs->WriteUInt32(static_cast<UInt32>(kFinderInfoLength));
  bs->WriteUInt32(kResourceForkId);
  bs->WriteUInt32(static_cast<UInt32>(kForkAt));
  // A placeholder for the fork's length, which is not known yet; Close overwrites it at
  // kForkLengthAt.
  bs->WriteUInt32(0);
  bs->Write(String(static_cast<size_t>(kFinderInfoLength), '\0'));
  forkLength = 0;
  // The header adds up to 4 + 4 + 16 + 2 + 12 + 12 = 50 bytes, and 32 of Finder information bring
  // the position to 82, where the fork begins.
  error = bs->WriteError() || bs->Position() != kForkAt;
  return !error;
}

Boolean AppleDoubleWriter::Write(std::string_view data) {
  if (!bs) throw RuntimeException();
  bs->Write(data);
  forkLength += static_cast<Int64>(data.size());
  if (bs->WriteError()) error = true;
  return !error;
}

Boolean AppleDoubleWriter::Close() {
  // Unlike FileWriter, a repeated call returns the earlier outcome, which Place relies on when the
  // caller has already closed.
  if (!bs) return !error;
  // A fork of 1000 bytes needs a file of 1082. The check comes before the length field is patched.
  if (bs->Length() != kForkAt + forkLength) error = true;
  bs->SetPosition(kForkLengthAt);
  bs->WriteUInt32(static_cast<UInt32>(forkLength));
  if (bs->WriteError() || !bs->Close()) error = true;
  bs = nil;
  return !error;
}

void AppleDoubleWriter::GetErrorDescription(Int32& code, String& message) {
  code = error ? -1 : 0;
  message = error ? kWriteError : "";
}

Boolean AppleDoubleWriter::Skip(Int32 count) {
  if (!bs) throw RuntimeException();
  if (count <= 0) return !error;
  forkLength += count;
  bs->SetLength(kForkAt + forkLength);
  // The position moves to the new end so that the next Write continues after the gap instead of
  // filling it.
  bs->SetPosition(kForkAt + forkLength);
  return !error;
}

void AppleDoubleWriter::ClearError() { error = false; }

Boolean AppleDoubleWriter::Flush() {
  if (!bs) throw RuntimeException();
  return !error;
}

Boolean AppleDoubleWriter::Place(const Ref<MemoryBlock>& macHeader) {
  // Closing first records the fork's length and releases the file before it is opened again below.
  if (!Close()) return false;
  if (!part) return true;
  // The highest header byte read below is 107, hence at least 108 bytes; with a shorter header the
  // Finder information stays zero.
  if (macHeader && macHeader->Size() >= 108) {
    MemoryBlock h = *macHeader;
    h.LittleEndian = false;
    // Type, creator, Finder flags, location and folder, then the script of
    // the name and the extended flags, where the archive reader takes them
    // from.
    String info = h.StringValue(65, 16);
    // Index 9 came from header byte 74; the low byte of the Finder flags is kept apart, at 101,
    // and takes its place beside the high byte from 73.
    info[9] = static_cast<char>(h.UInt8Value(101));
    // Grows the 16 copied bytes to the full 32 with zeros, which also makes indexes 24 and 25
    // valid.
    info.resize(static_cast<size_t>(kFinderInfoLength), '\0');
    info[24] = static_cast<char>(h.UInt8Value(106));
    info[25] = static_cast<char>(h.UInt8Value(107));
    Ref<BinaryStream> s = part->OpenAsBinaryFile(true);
    if (!s) return false;
    s->SetPosition(kFinderInfoAt);
    s->Write(info);
    const Boolean written = !s->WriteError();
    if (!s->Close() || !written) return false;
  }
  // On failure part stays set, so the destructor still removes the temporary file.
  if (RenameReplacing(*part, *companion) != 0) return false;
  part = nil;
  return true;
}

// ---------------------------------------------------------------------------
// FileReader

FileReader::FileReader(const Ref<FolderItem>& f_) : f(f_) {}

FileReader::~FileReader() { Close(); }

Boolean FileReader::Open() {
  if (bs) return true;
  bs = f->OpenAsBinaryFile(false);
  error = !bs;
  return !error;
}

String FileReader::Read(Int32 count) {
  if (!bs) throw RuntimeException();
  return bs->Read(count);
}

// A reader that is not open counts as at its end, so a loop that tests Eof first never reaches the
// exception in Read.
Boolean FileReader::Eof() { return !bs || bs->Eof(); }

Boolean FileReader::HadError() { return error; }

void FileReader::Close() {
  if (!bs) return;
  bs->Close();
  bs = nil;
}

void FileReader::GetErrorDescription(Int32& code, String& message) {
  code = error ? -1 : 0;
  message = error ? kReadError : "";
}

Boolean FileReader::Skip(Int32 count) {
  if (!bs) throw RuntimeException();
  const Int32 target = plus(static_cast<Int32>(bs->Position()), count);
  bs->SetPosition(target);
  // Reading the position back shows whether the stream accepted the move.
  if (bs->Position() != target) error = true;
  return !error;
}

void FileReader::ClearError() { error = false; }

// ---------------------------------------------------------------------------
// RsrcForkReader

RsrcForkReader::RsrcForkReader(const Ref<FolderItem>& f_) : f(f_) {}

RsrcForkReader::~RsrcForkReader() { Close(); }

Ref<MemoryBlock> RsrcForkReader::FSSpecOfFolderItem(const Ref<FolderItem>&) { return nil; }

Boolean RsrcForkReader::Open() {
  if (refnum != 0) return true;
  ClearError();
  refnum = length = bytesRead = 0;
  Ref<MemoryBlock> fsSpec = FSSpecOfFolderItem(f);
  if (!fsSpec) return false;
  Ref<MemoryBlock> ref = newBlock(2);
  Int32 r = MacFS::FSpOpenRF(fsSpec, 0, ref);
  if (r == MacFS::noErr) {
    const Int32 num = refNumIn(*ref);
    Int32 eof = 0;
    if (MacFS::GetEOF(num, eof) == MacFS::noErr) {
      // The length is taken once, here; Read, Skip and Eof measure against this value and do not
      // ask again.
      length = eof;
      refnum = num;
      return true;
    }
    r = MacFS::FSClose(num);
  }
  errCode = r;
  return false;
}

String RsrcForkReader::Read(Int32 count) {
  if (errCode != 0) return {};
  if (refnum == 0) throw RuntimeException();
  Int64 n = count;
  // Clamps to what is left: at 90 of 100 bytes, a request for 20 becomes 10.
  if (static_cast<Int64>(bytesRead) + count > length) n = static_cast<Int64>(length) - bytesRead;
  // At the end, or for a count of zero or less, the result is empty and no error is stored.
  if (n < 1) return {};
  Ref<MemoryBlock> buffer = newBlock(n);
  Int32 got = static_cast<Int32>(n);
  Int32 r = MacFS::FSRead(refnum, got, buffer);
  // The request was already clamped to the fork's length, so a shorter transfer is an error and
  // not a normal end.
  if (r == MacFS::noErr && got < n) r = kShortTransfer;
  if (r < 0) {
    errCode = r;
    return {};
  }
  bytesRead = plus(bytesRead, got);
  return buffer->StringValue(0, got);
}

Boolean RsrcForkReader::Eof() { return bytesRead >= length || refnum == 0; }

Boolean RsrcForkReader::HadError() { return errCode != 0; }

void RsrcForkReader::Close() {
  if (refnum == 0) return;
  MacFS::FSClose(refnum);
  refnum = 0;
}

void RsrcForkReader::GetErrorDescription(Int32& code, String& message) {
  code = errCode;
  message = errCode != 0 ? String(kReadError) + " (" + std::to_string(errCode) + ")" : String();
}

Boolean RsrcForkReader::Skip(Int32 count) {
  if (errCode != 0) return false;
  if (refnum == 0) throw RuntimeException();
  // Skipping past the end stops at the end: at 90 of 100, a Skip of 20 leaves bytesRead at 100. It
  // returns False without setting errCode, so HadError does not change.
  if (static_cast<Int64>(bytesRead) + count > length) {
    MacFS::SetFPos(refnum, 1, length);
    bytesRead = length;
    return false;
  }
  bytesRead = plus(bytesRead, count);
  const Int32 r = MacFS::SetFPos(refnum, 1, bytesRead);
  if (r < 0) {
    errCode = r;
    return false;
  }
  return true;
}

void RsrcForkReader::ClearError() { errCode = 0; }
