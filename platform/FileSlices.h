#pragma once
// A file read by byte ranges, from any number of operating-system threads at
// once: nothing of it is held in memory but what a caller reads. A file that
// shrinks while it is read gives a failed read, never a fault.
#include "platform/Types.h"

#include <memory>

class FileSlices {
public:
  // nullptr with err set (an errno value) when path is not a regular file
  // that can be opened for reading.
  static std::unique_ptr<FileSlices> Open(const String& path, Int32& err);
  ~FileSlices();
  FileSlices(const FileSlices&) = delete;
  FileSlices& operator=(const FileSlices&) = delete;

  // The size when the file was opened.
  Int64 Size() const { return size_; }
  // Reads n bytes at offset into out. False when the file holds fewer bytes
  // there now, or cannot be read.
  bool Read(Int64 offset, char* out, size_t n) const;
  // The file's size now; -1 when it cannot be known.
  Int64 SizeNow() const;

private:
  FileSlices() = default;
  int fd_ = -1;
  Int64 size_ = 0;
};
