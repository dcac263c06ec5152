#pragma once
// The frame that every importer shares: the new log with its time channel, the
// progress window, the line scan with its yields, the log's length, the count
// of skipped lines, the memory the log may take, and the parallel reading of
// the part of a log whose layout no further line changes.
#include "import/Import.h"
#include "platform/Exceptions.h"
#include "platform/FileSlices.h"
#include "platform/Memory.h"
#include "platform/Thread.h"
#include "platform/Workers.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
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
  char* Data() { return p_.get(); }
  // Room for n bytes, the `keep` bytes at `from` (inside the buffer) moved
  // to its start.
  char* Make(size_t n, const char* from = nullptr, size_t keep = 0) {
    if (n > cap_) {
      std::unique_ptr<char[]> q(new char[n]);
      if (keep) std::memcpy(q.get(), from, keep);
      p_ = std::move(q);
      cap_ = n;
    } else if (keep && from != p_.get()) {
      std::memmove(p_.get(), from, keep);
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
  // Reads n bytes of the file at `from` into out; false when the file no
  // longer holds them.
  bool Read(size_t from, char* out, size_t n) const { return file_ && file_->Read(static_cast<Int64>(from), out, n); }

private:
  std::string_view text_;
  const FileSlices* file_ = nullptr;
  size_t size_;
};

// Bytes of a file read at a time.
inline constexpr size_t kPieceBytes = size_t{32} << 10;

// The lines of bytes [begin, end) of a text, one after the other. A file is
// read in pieces into buf, which holds the line being read and the rest of
// its piece; a text in memory is read in place.
template <LineEnd Marker>
class LineReader {
public:
  LineReader(const Source& source, size_t begin, size_t end, Buffer& buf)
      : src_(source), pos_(begin), end_(end), heldAt_(begin), buf_(buf) {}

  // The next line (the bytes after the last line end come last, with ended
  // false) and where it starts. False at the end, and when the file could not
  // be read (Failed()).
  bool Next(std::string_view* line, bool* ended, size_t* at) {
    if (pos_ >= end_ || failed_) return false;
    *at = pos_;
    if (src_.InMemory()) return Cut(src_.Memory().substr(pos_, end_ - pos_), true, line, ended);
    for (;;) {
      const char* from = buf_.Data() + (pos_ - heldAt_);
      const size_t have = heldAt_ + held_ - pos_;
      if (Cut(std::string_view(from, have), heldAt_ + held_ == end_, line, ended)) return true;
      // The line goes on past what is held: keep it, and read on after it
      // (the buffer grows only for a line longer than half of it).
      const size_t room = std::max(kPieceBytes, 2 * have);
      const size_t piece = std::min(end_ - (heldAt_ + held_), room - have);
      const size_t next = heldAt_ + held_;
      char* p = buf_.Make(room, from, have);
      if (!src_.Read(next, p + have, piece)) {
        failed_ = true;
        return false;
      }
      heldAt_ = pos_;
      held_ = have + piece;
    }
  }
  bool Failed() const { return failed_; }

private:
  // The line at the start of view; with last, view runs to the end.
  bool Cut(std::string_view view, bool last, std::string_view* line, bool* ended) {
    size_t after = 0;
    const size_t e = FindLineEnd<Marker>(view, 0, &after);
    if (e != std::string_view::npos) {
      *line = view.substr(0, e);
      *ended = true;
      pos_ += after;
      return true;
    }
    if (!last) return false;
    *line = view;
    *ended = false;
    pos_ = end_;
    return true;
  }

  const Source& src_;
  size_t pos_, end_;
  size_t heldAt_, held_ = 0;  // bytes [heldAt_, heldAt_ + held_) of a file are in buf_
  Buffer& buf_;
  bool failed_ = false;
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
  // created; it is also false when the file could not be read (Finish()
  // tells why).
  Frame(const Source& source, const String* fileName, const ImportProgress& progress, LineEnd marker);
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
  Int64 memoryBudget_ = 0;      // bytes a log may take; below 0 none fits
  Int64 memoryAvailable_ = -1;  // -1: no bound known
  String message_;
  bool owns_ = false;      // this import set ImportRunning
  bool parallel_ = false;  // workers read part of the log
  bool ok_ = false;
  bool failed_ = false;
  bool progressOpen_ = false;
  Buffer buf_;  // a file's bytes being read line by line
};

// Counts the line ends of the whole text, per block; in parallel for a large
// one. False when the file could not be read whole.
bool IndexLines(const Source& source, LineEnd marker, size_t blockBytes, LineIndex* index);

// The message for a file that changed while it was read.
String ChangedMessage();
// The message for an import that a failure ended (what it said).
String FailureMessage(const char* what);

// Runs read(), an import: an exception that leaves it makes no log and a
// message, and the import's state is gone with its Frame. The end of a
// cooperative thread passes on.
template <class Read>
ImportResult Guarded(Read&& read) {
  try {
    return read();
  } catch (const ThreadEndException&) {
    throw;
  } catch (const std::bad_alloc&) {
    ImportResult r;
    r.Message = MemoryMessage(0, AvailableMemory());
    return r;
  } catch (const std::exception& e) {
    ImportResult r;
    r.Message = FailureMessage(e.what());
    return r;
  }
}

// Takes the statistics of every item's samples (Item::ValStats), in parallel
// for a large log.
void TakeItemStatistics(File& log);

template <LineEnd Marker, class Handler, class Settled>
size_t Frame::Scan(size_t from, Handler&& handle, Settled&& settled) {
  const size_t n = source_.Size();
  if (failed_ || from >= n) return n;
  LineReader<Marker> lines(source_, from, n, buf_);
  std::string_view line;
  bool ended = false;
  size_t at = from;
  while (!failed_ && lines.Next(&line, &ended, &at)) {
    ++lines_;
    lineStart_ = at;
    handle(line, ended);
    if (!ended) return n;
    ++endsPassed_;
    YieldToNextThread();
    if (settled()) return at + line.size() + (Marker == LineEnd::LF ? 1 : 2);
  }
  if (lines.Failed()) Fail(ChangedMessage());
  return n;
}

template <LineEnd Marker>
size_t Frame::SkipLine(size_t from) {
  const size_t n = source_.Size();
  if (from >= n) return n;
  LineReader<Marker> lines(source_, from, n, buf_);
  std::string_view line;
  bool ended = false;
  size_t at = from;
  if (!lines.Next(&line, &ended, &at) || !ended) {
    if (lines.Failed()) Fail(ChangedMessage());
    return n;
  }
  ++endsPassed_;
  return at + line.size() + (Marker == LineEnd::LF ? 1 : 2);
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

  parallel_ = true;
  std::atomic<size_t> firstStop{slices.size()};
  // Each worker's scratch space is made here: the workers allocate nothing
  // (but room for a line longer than a piece).
  const size_t count = static_cast<size_t>(workers::Count());
  std::vector<Buffer> buffers(count);
  std::vector<decltype(reader.MakeSlicer(cols))> parsers;
  parsers.reserve(count);
  for (size_t w = 0; w < count; ++w) {
    if (!source_.InMemory()) buffers[w].Make(kPieceBytes);
    parsers.push_back(reader.MakeSlicer(cols));
  }
  workers::ForEach(slices.size(), [&](size_t k, size_t worker) {
    Slice& s = slices[k];
    if (k > firstStop.load()) return;
    LineReader<Marker> lines(source_, s.begin, s.end, buffers[worker]);
    auto& parser = parsers[worker];
    size_t row = head + static_cast<size_t>(s.ordinal);
    const bool last = k + 1 == slices.size();
    Int64 endsSeen = 0;
    std::string_view line;
    bool ended = false;
    size_t at = 0;
    while (lines.Next(&line, &ended, &at)) {
      // Lines other than those counted: the text is not what was counted.
      if ((!ended && !last) || (ended && endsSeen == s.lines)) {
        s.bad = true;
        break;
      }
      const LineKind kind = parser.Parse(line, ended, row);
      if (kind == LineKind::Stop) {
        s.stopped = true;
        s.stopAt = at;
        size_t seenBefore = firstStop.load();
        while (k < seenBefore && !firstStop.compare_exchange_weak(seenBefore, k)) {
        }
        break;
      }
      ++s.seen;
      if (kind == LineKind::Data) ++row, ++s.data;
      if (ended) ++endsSeen;
    }
    if (lines.Failed()) s.bad = true;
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
  return Guarded([&] {
    Frame frame(text, fileName, progress, Marker);
    if (!frame.Ok()) return frame.Finish();
    frame.ShowProgress();
    Reader reader(frame);
    auto line = [&](std::string_view l, bool ended) { reader.Line(l, ended); };
    size_t pos = frame.Scan<Marker>(0, line, [&] { return reader.Settled(); });
    pos = frame.ReadInParallel<Marker>(pos, reader);
    frame.Scan<Marker>(pos, line);
    return frame.Finish();
  });
}

}  // namespace importframe
