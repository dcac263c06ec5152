#pragma once
// An open file of the streams. An atomic save writes a temporary file beside
// the target and renames it over the target only when the writer closes it
// without an error; until then the target keeps its old content.
#include "platform/Types.h"

#include <memory>

namespace file_detail {

enum class OpenMode { Read, ReadWrite, Create, CreateAtomic };

class FileHandle {
public:
  // nullptr with err set (an errno value) when the file cannot be opened.
  static std::unique_ptr<FileHandle> Open(const String& path, OpenMode mode, Int32& err);
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int fd() const { return fd_; }
  bool Readable() const { return readable_; }
  bool Writable() const { return writable_; }
  bool Atomic() const { return !tempPath_.empty(); }
  // Closes the file. An atomic save replaces its target when commit is true
  // and is dropped otherwise. False (err set) when closing or replacing failed.
  bool Close(bool commit, Int32& err);

private:
  FileHandle() = default;
  int fd_ = -1;
  bool readable_ = false, writable_ = false;
  String tempPath_, targetPath_;
};

// Writes all of n bytes at offset; false (err set) on failure.
bool WriteAll(int fd, const char* p, size_t n, Int64 offset, Int32& err);

}  // namespace file_detail
