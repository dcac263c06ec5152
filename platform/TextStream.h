#pragma once
// Text files read and written as bytes: no encoding is applied.
#include "platform/Types.h"

#include <memory>

namespace file_detail {
class FileHandle;
}

class TextInputStream {
public:
  explicit TextInputStream(std::unique_ptr<file_detail::FileHandle> file);
  ~TextInputStream();
  TextInputStream(const TextInputStream&) = delete;
  TextInputStream& operator=(const TextInputStream&) = delete;

  // The next line without its end (LF, CR LF or CR); "" at the end.
  String ReadLine();
  // Everything from the current place to the end.
  String ReadAll();
  Boolean Eof();
  Boolean ReadError() const { return readError_; }
  void Close();

private:
  bool fill();
  std::unique_ptr<file_detail::FileHandle> file_;
  String buf_;
  size_t at_ = 0;
  bool atEnd_ = false, readError_ = false;
};

class TextOutputStream {
public:
  explicit TextOutputStream(std::unique_ptr<file_detail::FileHandle> file);
  ~TextOutputStream();
  TextOutputStream(const TextOutputStream&) = delete;
  TextOutputStream& operator=(const TextOutputStream&) = delete;

  void Write(std::string_view text);
  // The text and a line feed.
  void WriteLine(std::string_view text);
  void Flush();
  Boolean WriteError() const { return writeError_; }
  Int32 LastErrorCode() const { return lastError_; }
  // Closes the stream; an atomic save replaces its target here. False when a
  // write or the replacement failed.
  bool Close();

private:
  void checkOpen() const;
  void flushBuffer();
  std::unique_ptr<file_detail::FileHandle> file_;
  String buf_;
  Int64 offset_ = 0;
  bool writeError_ = false;
  Int32 lastError_ = 0;
};
