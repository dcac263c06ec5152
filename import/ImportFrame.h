#pragma once
// The frame that every importer shares: the new log with its time channel, the
// progress window, the line scan with its yields, the log's length, the count
// of skipped lines, the memory the log may take, and the parallel reading of
// the part of a log whose layout no further line changes.
#include "import/Import.h"
#include "platform/FileSlices.h"
#include "platform/Thread.h"
#include "platform/Workers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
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

// Bytes that are not zero-filled when the buffer grows.
class Buffer {
public:
  // Room for n bytes; what it held is lost when it grows.
  char* Reserve(size_t n) {
    if (n > cap_) {
      p_.reset();
      p_.reset(new char[n]);
      cap_ = n;
    }
    return p_.get();
  }

private:
  std::unique_ptr<char[]> p_;
  size_t cap_ = 0;
};

// The bytes of a log: a text in memory, or a file read by slices (then only
// the slices being read are held).
class Source {
public:
  explicit Source(std::string_view text) : text_(text), size_(text.size()) {}
  explicit Source(const FileSlices& file) : file_(&file), size_(static_cast<size_t>(std::max<Int64>(file.Size(), 0))) {}

  size_t Size() const { return size_; }
  bool InMemory() const { return file_ == nullptr; }
  // The text, when it is in memory.
  std::string_view Memory() const { return text_; }
  // The bytes [from, from + n): in place for a text in memory, else read into
  // buf. False when the file no longer holds them.
  bool Get(size_t from, size_t n, Buffer& buf, std::string_view* out) const {
    if (from > size_ || n > size_ - from) return false;
    if (!file_) {
      *out = text_.substr(from, n);
      return true;
    }
    char* p = buf.Reserve(std::max<size_t>(n, 1));
    if (!file_->Read(static_cast<Int64>(from), p, n)) return false;
    *out = std::string_view(p, n);
    return true;
  }
  // False when the file has shrunk since it was opened.
  bool Whole() const { return !file_ || file_->SizeNow() >= file_->Size(); }

private:
  std::string_view text_;
  const FileSlices* file_ = nullptr;
  size_t size_;
};

// Where the line ends of a text lie, counted per block of bytes. A line end
// belongs to the block that holds its LF.
struct LineIndex {
  size_t BlockBytes = 1;
  std::vector<Int64> Before;  // line ends in the blocks before block b
  std::vector<Int64> First;   // position of block b's first LF that ends a line, -1 for none
  Int64 Total = 0;
  size_t Blocks() const { return First.size(); }
};

// What the parallel reading may be tuned to; tests cut logs into tiny slices.
struct Tuning {
  size_t BlockBytes = size_t{256} << 10;      // bytes per slice, about
  size_t MinParallelBytes = size_t{2} << 20;  // smaller rests are read line by line
};
Tuning& CurrentTuning();

// How a line read on a worker thread turned out.
enum class LineKind { Data, Skip, Stop };

class Frame {
public:
  // Creates the log, named after the file ("DemoFile.csv" without one), and
  // its time channel "Time" as item 1, and counts the text's line ends. Ok()
  // is false for an empty text and inside a running import: then nothing is
  // created; it is also false when the file could not be read (Message()
  // says so).
  Frame(const Source& source, const String* fileName, const ImportProgress& progress, LineEnd marker);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  bool Ok() const { return ok_; }
  const Source& Text() const { return source_; }
  File& Log() { return *file_; }
  // The time channel's samples; one per data line.
  Array<Double>& TimeVals() { return time_->Vals; }
  // Data lines read so far.
  size_t DataLines() const { return time_->Vals.size(); }
  // Counts a line that named channels: neither it nor a data line is skipped.
  void CountHeader() { ++headers_; }

  // Whether a log of `items` items (the time channel included) of `lines`
  // samples each, with `channels` channels still to make whose names take
  // nameBytes, fits in the memory the machine can give. When not, the import
  // fails with a message and reads no further.
  bool Affords(size_t items, size_t lines, size_t channels = 0, size_t nameBytes = 0);
  // Samples an item can hold when a header line being read makes the log's
  // items `items`.
  size_t SamplesAfterHeader(size_t items) const { return DataLines() + LinesAfterHeader(items); }
  // The text's line ends, plus one: no item holds more samples.
  size_t LineBound() const { return lineBound_; }
  // Appends a channel item to the log, its samples reserved for every line of
  // the text. A channel that appears after data lines were read gets a 0 for
  // each of them, so every item holds as many samples as the time channel.
  void AddChannel(const Ref<Item>& item) { AppendChannel(item, lineBound_); }
  // The same for a channel named by the header line being read: a data line
  // there has a separator or line end per item, so the text from the header
  // on holds at most (its bytes / items) more data lines.
  void AddHeaderChannel(const Ref<Item>& item, size_t items) { AppendChannel(item, LinesAfterHeader(items)); }
  // Whether `channels` more channels can be padded: all padding zeros
  // together stay within the text's size in bytes, so that a damaged log
  // cannot make the import's memory grow with the square of its size.
  bool CanPad(size_t channels) const { return DataLines() == 0 || channels <= padBudget_ / DataLines(); }
  // Notes a header line left out because its channels could not be padded.
  void NoteDroppedHeader(size_t channels);

  // Opens the progress window "Opening File" and lets pending events run once.
  void ShowProgress();

  // Hands every line from byte `from` to handle(line, ended), yielding once
  // after each, until settled() holds after a line. The bytes after the last
  // line end, when there are any, are handed over last with ended false: the
  // importer reads them only when they hold a whole line. Returns where the
  // next line starts (the text's size at its end).
  template <LineEnd Marker, class Handler, class Settled>
  size_t Scan(size_t from, Handler&& handle, Settled&& settled);
  template <LineEnd Marker, class Handler>
  size_t Scan(size_t from, Handler&& handle) {
    return Scan<Marker>(from, handle, [] { return false; });
  }
  // Passes over the line at `from` unread; returns where the next one starts
  // (the text's size when no line end follows).
  template <LineEnd Marker>
  size_t SkipLine(size_t from);

  // Reads every line from `from` on with the reader's workers, when the rest
  // is large enough and the reader's layout is settled (see ReadTextLog).
  // Returns where line-by-line reading goes on: at a line that the workers
  // left to it (one that changes the layout), or at the text's end.
  template <LineEnd Marker, class Reader>
  size_t ReadInParallel(size_t from, Reader& reader);

  // The import fails: no log, and the user is told why.
  void Fail(String message);
  bool Failed() const { return failed_; }

  // Closes the progress window; then, when some data line was read and
  // nothing failed, takes every item's statistics, sets the log's length and
  // returns the log.
  ImportResult Finish();

private:
  void AppendChannel(const Ref<Item>& item, size_t more);
  size_t LinesAfterHeader(size_t items) const {
    const size_t rest = source_.Size() - std::min(source_.Size(), lineStart_);
    return std::min(lineBound_, rest / std::max<size_t>(items, 1) + 1);
  }
  void closeProgress();
  // The line that starts at pos; false when the file could not be read.
  template <LineEnd Marker>
  bool NextLine(size_t pos, std::string_view* line, bool* ended, size_t* next);

  const Source& source_;
  const ImportProgress& progress_;
  Ref<File> file_;
  Ref<Item> time_;
  LineIndex index_;
  size_t lineBound_ = 0;
  size_t padBudget_ = 0;
  size_t lineStart_ = 0;  // where the line being handled starts
  Int64 lines_ = 0;
  Int64 endsPassed_ = 0;  // line ends that the scan has passed
  Int64 headers_ = 0;
  Int64 dropped_ = 0, droppedChannels_ = 0, droppedAt_ = 0;
  Int64 memoryBudget_ = -1;  // bytes; -1: no bound known
  Int64 memoryAvailable_ = -1;
  String message_;
  bool owns_ = false;  // this import set ImportRunning
  bool ok_ = false;
  bool failed_ = false;
  bool progressOpen_ = false;
  // Bytes of a file being read line by line, from byte bufAt_ on.
  Buffer buf_;
  std::string_view held_;
  size_t bufAt_ = 0;
};

// Counts the line ends of the whole text, per block; in parallel for a large
// one. False when the file could not be read whole.
bool IndexLines(const Source& source, LineEnd marker, size_t blockBytes, LineIndex* index);

// The message for a file that changed while it was read.
String ChangedMessage();

// Takes the statistics of every item's samples (Item::ValStats), in parallel
// for a large log.
void TakeItemStatistics(File& log);

template <LineEnd Marker>
bool Frame::NextLine(size_t pos, std::string_view* line, bool* ended, size_t* next) {
  const size_t n = source_.Size();
  if (source_.InMemory()) {
    const std::string_view text = source_.Memory();
    const size_t end = FindLineEnd<Marker>(text, pos, next);
    *ended = end != std::string_view::npos;
    *line = *ended ? text.substr(pos, end - pos) : text.substr(pos);
    if (!*ended) *next = n;
    return true;
  }
  for (;;) {
    size_t have = 0;
    if (pos >= bufAt_ && pos - bufAt_ <= held_.size()) {
      const std::string_view view = held_.substr(pos - bufAt_);
      size_t after = 0;
      const size_t end = FindLineEnd<Marker>(view, 0, &after);
      if (end != std::string_view::npos) {
        *line = view.substr(0, end);
        *ended = true;
        *next = pos + after;
        return true;
      }
      if (bufAt_ + held_.size() == n) {
        *line = view;
        *ended = false;
        *next = n;
        return true;
      }
      have = view.size();
    }
    // Read on from the line's start, at least twice what the line has shown.
    const size_t want = std::min(n - pos, std::max<size_t>(size_t{64} << 10, 2 * have + 1));
    held_ = {};
    if (!source_.Get(pos, want, buf_, &held_)) {
      Fail(ChangedMessage());
      return false;
    }
    bufAt_ = pos;
  }
}

template <LineEnd Marker, class Handler, class Settled>
size_t Frame::Scan(size_t from, Handler&& handle, Settled&& settled) {
  size_t pos = from;
  const size_t n = source_.Size();
  while (pos < n && !failed_) {
    std::string_view line;
    bool ended = false;
    size_t next = n;
    if (!NextLine<Marker>(pos, &line, &ended, &next)) break;
    ++lines_;
    lineStart_ = pos;
    handle(line, ended);
    pos = next;
    if (!ended) break;
    ++endsPassed_;
    YieldToNextThread();
    if (settled()) break;
  }
  return failed_ ? n : pos;
}

template <LineEnd Marker>
size_t Frame::SkipLine(size_t from) {
  std::string_view line;
  bool ended = false;
  size_t next = source_.Size();
  if (from >= source_.Size() || !NextLine<Marker>(from, &line, &ended, &next) || !ended) return source_.Size();
  ++endsPassed_;
  return next;
}

template <LineEnd Marker, class Reader>
size_t Frame::ReadInParallel(size_t from, Reader& reader) {
  const size_t n = source_.Size();
  if (failed_ || from >= n || n - from < CurrentTuning().MinParallelBytes || !reader.Settled()) return from;
  const LineIndex& idx = index_;
  const Int64 bodyEnds = idx.Total - endsPassed_;
  if (bodyEnds <= 0) return from;

  // Slices begin after the first line end of a block: slice k holds the
  // lines `lines` from body line `ordinal` on, the last one also the bytes
  // after the last line end.
  struct Slice {
    size_t begin = 0, end = 0;
    Int64 ordinal = 0, lines = 0;
    Int64 data = 0, seen = 0;
    bool stopped = false, bad = false;
    size_t stopAt = 0;
  };
  std::vector<Slice> slices;
  {
    Slice s;
    s.begin = from;
    for (size_t b = from / idx.BlockBytes + 1; b < idx.Blocks(); ++b) {
      if (idx.First[b] < 0) continue;
      const Int64 ordinal = idx.Before[b] + 1 - endsPassed_;
      s.end = static_cast<size_t>(idx.First[b]) + 1;
      s.lines = ordinal - s.ordinal;
      slices.push_back(s);
      s = Slice{};
      s.begin = static_cast<size_t>(idx.First[b]) + 1;
      s.ordinal = ordinal;
    }
    s.end = n;
    s.lines = bodyEnds - s.ordinal;
    slices.push_back(s);
  }

  // Every array sized once, for a sample per line; the workers fill them.
  const size_t head = DataLines();
  const size_t rows = head + static_cast<size_t>(bodyEnds) + 1;
  std::vector<Array<Double>*> arrays = reader.Arrays();
  if (!Affords(static_cast<size_t>(file_->Items.Ubound()), rows)) return n;
  for (Array<Double>* a : arrays) a->ResizeUninitialized(rows);
  std::vector<Double*> columns;
  for (Array<Double>* a : arrays) columns.push_back(a->data());
  Double* const* cols = columns.data();

  std::atomic<size_t> firstStop{slices.size()};
  std::vector<Buffer> buffers(static_cast<size_t>(workers::Count()));
  workers::ForEach(slices.size(), [&](size_t k, size_t worker) {
    Slice& s = slices[k];
    if (k > firstStop.load()) return;
    std::string_view text;
    if (!source_.Get(s.begin, s.end - s.begin, buffers[worker], &text)) {
      s.bad = true;
      return;
    }
    auto parser = reader.MakeSlicer(cols);
    size_t row = head + static_cast<size_t>(s.ordinal);
    const bool last = k + 1 == slices.size();
    Int64 endsSeen = 0;
    for (size_t p = 0; p < text.size();) {
      size_t next = 0;
      const size_t end = FindLineEnd<Marker>(text, p, &next);
      const bool ended = end != std::string_view::npos;
      if (!ended && !last) {
        s.bad = true;  // the text differs from what was counted
        break;
      }
      if (ended && endsSeen == s.lines) {
        s.bad = true;
        break;
      }
      const LineKind kind = parser.Parse(ended ? text.substr(p, end - p) : text.substr(p), ended, row);
      if (kind == LineKind::Stop) {
        s.stopped = true;
        s.stopAt = s.begin + p;
        size_t seenBefore = firstStop.load();
        while (k < seenBefore && !firstStop.compare_exchange_weak(seenBefore, k)) {
        }
        break;
      }
      ++s.seen;
      if (kind == LineKind::Data) ++row, ++s.data;
      if (!ended) break;
      ++endsSeen;
      p = next;
    }
    parser.Flush(row);
    if (!s.stopped && !s.bad && endsSeen != s.lines) s.bad = true;
  });

  size_t stop = slices.size();
  for (size_t k = 0; k < slices.size() && k <= stop; ++k) {
    if (slices[k].bad) {
      Fail(ChangedMessage());
      return n;
    }
    if (slices[k].stopped) stop = k;
  }
  // The slices' samples closed up behind each other, as line-by-line reading
  // would have appended them.
  size_t dst = head;
  for (size_t k = 0; k < slices.size() && k <= stop; ++k) {
    const Slice& s = slices[k];
    const size_t src = head + static_cast<size_t>(s.ordinal);
    if (src != dst && s.data > 0) {
      for (Double* c : columns) std::memmove(c + dst, c + src, static_cast<size_t>(s.data) * sizeof(Double));
    }
    dst += static_cast<size_t>(s.data);
    lines_ += s.seen;
    YieldToNextThread();
  }
  for (Array<Double>* a : arrays) a->ResizeUninitialized(dst);
  reader.TakeTimes(head, dst);
  YieldToNextThread();
  if (stop == slices.size()) return n;
  // The line that changes the layout and every later one are read line by line.
  endsPassed_ += slices[stop].ordinal + slices[stop].seen;
  return slices[stop].stopAt;
}

// Reads a text log whose Reader takes every line with Line(line, ended): the
// progress window around the scan of every line from the text's start. Once
// the reader's layout is settled (Settled()), the rest is read by workers:
//   Arrays(): the time channel's samples, then every channel's;
//   MakeSlicer(columns): a parser for one worker, whose Parse(line, ended,
//     row) writes a data line's raw time and samples at row of the columns
//     (as Arrays() lists them) and tells what the line was, Stop for one that
//     changes the layout; Flush(rowEnd) ends its slice;
//   TakeTimes(from, to): turns the raw times of rows [from, to) into the
//     time channel's samples, as line-by-line reading computes them.
template <LineEnd Marker, class Reader>
ImportResult ReadTextLog(const Source& text, const String* fileName, const ImportProgress& progress) {
  Frame frame(text, fileName, progress, Marker);
  if (!frame.Ok()) return frame.Finish();
  frame.ShowProgress();
  Reader reader(frame);
  auto line = [&](std::string_view l, bool ended) { reader.Line(l, ended); };
  size_t pos = frame.Scan<Marker>(0, line, [&] { return reader.Settled(); });
  pos = frame.ReadInParallel<Marker>(pos, reader);
  frame.Scan<Marker>(pos, line);
  return frame.Finish();
}

}  // namespace importframe
