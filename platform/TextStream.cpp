/*
 * Buffers file input and output in chunks over a FileHandle that each stream owns until Close. On
 * input, fill appends a chunk to buf_ and at_ marks the first byte not yet handed out; ReadLine,
 * ReadAll and Eof all draw on that pair. On output, Write collects text that flushBuffer puts at
 * offset_, and a failed write is remembered until Close reports it.
 */
#include "platform/TextStream.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/Exceptions.h"
#include "platform/FileHandle.h"

namespace {
constexpr size_t kChunk = 64 * 1024;
}

TextInputStream::TextInputStream(std::unique_ptr<file_detail::FileHandle> file) : file_(std::move(file)) {}

TextInputStream::~TextInputStream() { Close(); }

void TextInputStream::Close() {
  if (!file_) return;
  Int32 err;
  file_->Close(false, err);
  file_.reset();
}

bool TextInputStream::fill() {
  if (!file_) throw IOException("The stream is closed.");
  if (atEnd_) return false;
  // Dropping the consumed front shifts the buffer, so callers must keep positions relative to at_
  // across this call.
  if (at_ > 0) {
    buf_.erase(0, at_);
    at_ = 0;
  }
  const size_t old = buf_.size();
  buf_.resize(old + kChunk);
  for (;;) {
    ssize_t r = read(file_->fd(), buf_.data() + old, kChunk);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      // An error ends the stream just as end of file does; only readError_ tells them apart.
      if (r < 0) readError_ = true;
      buf_.resize(old);
      atEnd_ = true;
      return false;
    }
    buf_.resize(old + static_cast<size_t>(r));
    return true;
  }
}

String TextInputStream::ReadLine() {
  size_t scanned = at_;
  for (;;) {
    size_t p = buf_.find_first_of("\r\n", scanned);
    if (p == String::npos) {
      const size_t rel = buf_.size() - at_;
      if (!fill()) {
        String line = buf_.substr(at_);
        at_ = buf_.size();
        return line;
      }
      // Only new bytes are searched: with at_ 10 and 30 bytes buffered, rel is 20 and the search
      // resumes at 20 once at_ is 0.
      scanned = at_ + rel;
      continue;
    }
    // A CR at the end of what is read so far may be the first half of CR LF.
    if (buf_[p] == '\r' && p + 1 == buf_.size() && !atEnd_) {
      const size_t rel = p - at_;
      fill();
      p = at_ + rel;
    }
    String line = buf_.substr(at_, p - at_);
    size_t next = p + 1;
    if (buf_[p] == '\r' && next < buf_.size() && buf_[next] == '\n') ++next;
    at_ = next;
    return line;
  }
}

String TextInputStream::ReadAll() {
  if (!file_) throw IOException("The stream is closed.");
  if (!atEnd_) {
    struct stat st;
    // The size is only a hint for reserving memory; the loop below reads until fill reports the
    // end.
    if (fstat(file_->fd(), &st) == 0 && st.st_size > 0) {
      off_t here = lseek(file_->fd(), 0, SEEK_CUR);
      if (here >= 0 && st.st_size > here) buf_.reserve(buf_.size() + static_cast<size_t>(st.st_size - here) + 1);
    }
    while (fill()) {
    }
  }
  String all = buf_.substr(at_);
  buf_.clear();
  at_ = 0;
  return all;
}

Boolean TextInputStream::Eof() {
  if (at_ < buf_.size()) return false;
  // May read from the file, since the end shows only when a read brings nothing.
  return !fill();
}

TextOutputStream::TextOutputStream(std::unique_ptr<file_detail::FileHandle> file) : file_(std::move(file)) {}

TextOutputStream::~TextOutputStream() {
  // An atomic file is not closed here, so its buffered text is written out only by an explicit
  // Flush or Close.
  if (file_ && !file_->Atomic()) Close();
}

void TextOutputStream::checkOpen() const {
  if (!file_) throw IOException("The stream is closed.");
}

void TextOutputStream::flushBuffer() {
  if (buf_.empty() || !file_) return;
  Int32 err = 0;
  if (!file_detail::WriteAll(file_->fd(), buf_.data(), buf_.size(), offset_, err)) {
    writeError_ = true;
    lastError_ = err;
  } else {
    offset_ += static_cast<Int64>(buf_.size());
  }
  // Cleared after a failure too: the text is not retried, and writeError_ stays set.
  buf_.clear();
}

void TextOutputStream::Write(std::string_view text) {
  checkOpen();
  buf_ += text;
  if (buf_.size() >= kChunk) flushBuffer();
}

void TextOutputStream::WriteLine(std::string_view text) {
  Write(text);
  Write("\n");
}

void TextOutputStream::Flush() {
  checkOpen();
  flushBuffer();
}

bool TextOutputStream::Close() {
  if (!file_) return true;
  flushBuffer();
  Int32 err = 0;
  // An earlier write error makes the result false even if the handle closes well.
  bool ok = file_->Close(!writeError_, err) && !writeError_;
  if (err != 0) lastError_ = err;
  file_.reset();
  return ok;
}
