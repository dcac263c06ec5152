#include "zip/FileStreams.h"

#include <new>

#include "zip/MacFileServices.h"

namespace {
constexpr const char* kWriteError = "open or write error";
constexpr const char* kReadError = "open or read error";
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
  if (bs) return true;
  bs = f->Exists() ? f->OpenAsBinaryFile(true) : f->CreateBinaryFile("");
  if (bs) bs->SetLength(0);
  error = !bs || bs->Length() != 0;
  return !error;
}

Boolean FileWriter::Write(std::string_view data) {
  if (!bs) throw RuntimeException();
  written = plus(written, static_cast<Int64>(data.size()));
  bs->Write(data);
  return true;
}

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
  if (bs->Length() < written) bs->SetLength(written);
  return true;
}

void FileWriter::ClearError() { error = false; }

Boolean FileWriter::Flush() {
  if (!bs) throw RuntimeException();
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

Ref<MemoryBlock> RsrcForkWriter::FSSpecOfFolderItem(const Ref<FolderItem>&) { return nil; }

Boolean RsrcForkWriter::Open() {
  if (refnum != 0) return true;
  ClearError();
  refnum = 0;
  Ref<MemoryBlock> fsSpec = FSSpecOfFolderItem(f);
  if (!fsSpec) {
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
  if (MacFS::SetEOF(num, 0) == MacFS::noErr) {
    refnum = num;
    return true;
  }
  errCode = MacFS::FSClose(num);
  return false;
}

Boolean RsrcForkWriter::Write(std::string_view data) {
  if (errCode != 0) return false;
  if (refnum == 0) throw RuntimeException();
  const Int32 n = static_cast<Int32>(data.size());
  Ref<MemoryBlock> block = newBlock(n);
  block->SetStringValue(0, data);
  Int32 count = n;
  Int32 r = MacFS::FSWrite(refnum, count, block);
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
    refnum = 0;
  }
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
  if (static_cast<Int64>(bytesRead) + count > length) n = static_cast<Int64>(length) - bytesRead;
  if (n < 1) return {};
  Ref<MemoryBlock> buffer = newBlock(n);
  Int32 got = static_cast<Int32>(n);
  Int32 r = MacFS::FSRead(refnum, got, buffer);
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
