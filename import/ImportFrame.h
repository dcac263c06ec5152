#pragma once
// The frame that every importer shares: the new log with its time channel, the
// progress window, the line scan with its yields, the log's length and the
// count of skipped lines.
#include "import/Import.h"
#include "platform/Thread.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace importframe {

enum class LineEnd { LF, CRLF };

// Start of the first line end at or after pos: sets *next to the byte after
// it. Returns npos when none follows (a CR or LF outside a CR LF pair is an
// ordinary byte in CRLF texts).
template <LineEnd Marker>
size_t FindLineEnd(std::string_view text, size_t pos, size_t* next) {
  const char* base = text.data();
  const size_t n = text.size();
  for (size_t q = pos; q < n;) {
    const void* f = std::memchr(base + q, '\n', n - q);
    if (!f) break;
    const size_t k = static_cast<size_t>(static_cast<const char*>(f) - base);
    if constexpr (Marker == LineEnd::LF) {
      *next = k + 1;
      return k;
    } else {
      if (k > pos && base[k - 1] == '\r') {
        *next = k + 1;
        return k - 1;
      }
      q = k + 1;
    }
  }
  return std::string_view::npos;
}

class Frame {
public:
  // Creates the log, named after the file ("DemoFile.csv" without one), and
  // its time channel "Time" as item 1. Ok() is false for an empty text and
  // inside a running import: then nothing is created.
  Frame(std::string_view text, const String* fileName, const ImportProgress& progress);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  bool Ok() const { return ok_; }
  File& Log() { return *file_; }
  // The time channel's samples; one per data line.
  Array<Double>& TimeVals() { return time_->Vals; }
  // Data lines read so far.
  size_t DataLines() const { return time_->Vals.size(); }
  // Counts a line that named channels: neither it nor a data line is skipped.
  void CountHeader() { ++headers_; }

  // Appends a channel item to the log, its samples reserved for every line of
  // the text. A channel that appears after data lines were read gets a 0 for
  // each of them, so every item holds as many samples as the time channel.
  void AddChannel(const Ref<Item>& item) { AddChannel(item, lineBound_); }
  // The same for a channel named by a header line of a text log: a data line
  // there has a separator or line end per item, so the text after the header
  // holds at most (its bytes / items) more data lines.
  void AddChannel(const Ref<Item>& item, std::string_view header, size_t items) {
    const size_t rest = text_.size() - static_cast<size_t>(header.data() - text_.data());
    AddChannel(item, std::min(lineBound_, rest / std::max<size_t>(items, 1) + 1));
  }
  // Whether `channels` more channels can be padded: all padding zeros
  // together stay within the text's size in bytes, so that a damaged log
  // cannot make the import's memory grow with the square of its size.
  bool CanPad(size_t channels) const { return DataLines() == 0 || channels <= padBudget_ / DataLines(); }

  // Opens the progress window "Opening File" and lets pending events run once.
  void ShowProgress();

  // Hands every line from byte `from` to handle(line, ended), yielding once
  // after each. The bytes after the last line end, when there are any, are
  // handed over last with ended false: the importer reads them only when they
  // hold a whole line.
  template <LineEnd Marker, class Handler>
  void Scan(size_t from, Handler&& handle) {
    size_t pos = from, next = 0;
    const size_t n = text_.size();
    while (pos < n) {
      const size_t end = FindLineEnd<Marker>(text_, pos, &next);
      if (end == std::string_view::npos) break;
      ++lines_;
      handle(text_.substr(pos, end - pos), true);
      pos = next;
      YieldToNextThread();
    }
    if (pos < n) {
      ++lines_;
      handle(text_.substr(pos), false);
    }
  }

  // Closes the progress window; then, when some data line was read, sets the
  // log's length and returns the log.
  ImportResult Finish();

private:
  void AddChannel(const Ref<Item>& item, size_t more);
  void closeProgress();

  std::string_view text_;
  const ImportProgress& progress_;
  Ref<File> file_;
  Ref<Item> time_;
  size_t lineBound_ = 0;
  size_t padBudget_ = 0;
  Int64 lines_ = 0;
  Int64 headers_ = 0;
  bool ok_ = false;
  bool progressOpen_ = false;
};

// Reads a text log whose Reader takes every line with Line(line, ended): the
// progress window around the scan of every line from the text's start.
template <LineEnd Marker, class Reader>
ImportResult ReadTextLog(std::string_view text, const String* fileName, const ImportProgress& progress) {
  Frame frame(text, fileName, progress);
  if (!frame.Ok()) return {};
  frame.ShowProgress();
  Reader reader(frame);
  frame.Scan<Marker>(0, [&](std::string_view line, bool ended) { reader.Line(line, ended); });
  return frame.Finish();
}

}  // namespace importframe
