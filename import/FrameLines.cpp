// The frame's reading of lines: the count of line ends, the line-by-line scan
// and the workers' reading of the settled rest of a log.
#include "import/ImportFrame.h"
#include "platform/Workers.h"

#include <atomic>

namespace importframe {

namespace {

// Texts smaller than this are counted on the calling thread.
constexpr size_t kParallelCountBytes = size_t{4} << 20;
// Bytes of a file read at a time.
constexpr size_t kPieceBytes = size_t{32} << 10;

constexpr size_t MarkerBytes(LineEnd marker) { return marker == LineEnd::LF ? 1 : 2; }

// Start of the first line end at or after pos: sets *next to the byte after
// it. Returns npos when none follows (a CR or LF outside a CR LF pair is an
// ordinary byte in CRLF texts).
template <LineEnd Marker>
[[gnu::always_inline]] inline size_t FindLineEnd(std::string_view text, size_t pos, size_t* next) {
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

// The lines of bytes [begin, end) of a text, one after the other. A file is
// read in pieces into buf, which holds the line being read and the rest of
// its piece; a text in memory is read in place.
template <LineEnd Marker>
class LineReader {
public:
  LineReader(const LogSource& source, size_t begin, size_t end, Buffer& buf)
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

  const LogSource& src_;
  size_t pos_, end_;
  size_t heldAt_, held_ = 0;  // bytes [heldAt_, heldAt_ + held_) of a file are in buf_
  Buffer& buf_;
  bool failed_ = false;
};

// Line ends of [from, to) of a text whose byte before `from` is prior.
void CountBlock(std::string_view text, char prior, LineEnd marker, size_t at, Int64* count, Int64* first) {
  Int64 c = 0, f = -1;
  const char* base = text.data();
  const size_t n = text.size();
  for (size_t q = 0; q < n;) {
    const void* hit = std::memchr(base + q, '\n', n - q);
    if (!hit) break;
    const size_t k = static_cast<size_t>(static_cast<const char*>(hit) - base);
    const char before = k ? base[k - 1] : prior;
    if (marker == LineEnd::LF || before == '\r') {
      if (f < 0) f = static_cast<Int64>(at + k);
      ++c;
    }
    q = k + 1;
  }
  *count = c;
  *first = f;
}

}  // namespace

bool IndexLines(const LogSource& source, LineEnd marker, size_t blockBytes, LineIndex* index) {
  const size_t n = source.Size();
  const size_t block = std::max<size_t>(blockBytes, 1);
  const size_t blocks = n == 0 ? 0 : (n - 1) / block + 1;
  index->BlockBytes = block;
  index->First.assign(blocks, -1);
  std::vector<Int64> counts(blocks, 0);
  std::atomic<bool> bad{false};
  auto count = [&](size_t b, Buffer& buf) {
    const size_t from = b * block, to = std::min(n, from + block);
    if (source.InMemory()) {
      const std::string_view text = source.Memory();
      CountBlock(text.substr(from, to - from), from ? text[from - 1] : '\0', marker, from, &counts[b],
                 &index->First[b]);
      return;
    }
    // The byte before the block tells whether an LF at its start ends a CR LF.
    char prior = '\0';
    if (from > 0 && !source.Read(from - 1, &prior, 1)) {
      bad = true;
      return;
    }
    for (size_t at = from; at < to;) {
      const size_t piece = std::min(kPieceBytes, to - at);
      char* p = buf.Make(piece);
      if (!source.Read(at, p, piece)) {
        bad = true;
        return;
      }
      Int64 c = 0, f = -1;
      CountBlock(std::string_view(p, piece), prior, marker, at, &c, &f);
      counts[b] += c;
      if (index->First[b] < 0) index->First[b] = f;
      prior = p[piece - 1];
      at += piece;
    }
  };
  if (n < kParallelCountBytes || workers::Count() == 1) {
    Buffer buf;
    for (size_t b = 0; b < blocks && !bad; ++b) count(b, buf);
  } else {
    std::vector<Buffer> buffers(static_cast<size_t>(workers::Count()));
    if (!source.InMemory())
      for (Buffer& b : buffers) b.Make(kPieceBytes);
    workers::ForEach(blocks, [&](size_t b, size_t worker) {
      if (!bad) count(b, buffers[worker]);
    });
  }
  if (bad) return false;
  index->Before.assign(blocks, 0);
  Int64 total = 0;
  for (size_t b = 0; b < blocks; ++b) {
    index->Before[b] = total;
    total += counts[b];
  }
  index->Total = total;
  return true;
}

void Frame::ReadLines(size_t from, LineHandler& handler) {
  size_t pos = from;
  if (!handler.Settled()) pos = Scan(pos, handler, true);
  pos = ReadInParallel(pos, handler);
  Scan(pos, handler, false);
}

size_t Frame::Scan(size_t from, LineHandler& handler, bool untilSettled) {
  return marker_ == LineEnd::LF ? ScanLines<LineEnd::LF>(from, handler, untilSettled)
                                : ScanLines<LineEnd::CRLF>(from, handler, untilSettled);
}

template <LineEnd Marker>
size_t Frame::ScanLines(size_t from, LineHandler& handler, bool untilSettled) {
  const size_t n = source_.Size();
  if (failed_ || from >= n) return n;
  LineReader<Marker> lines(source_, from, n, buf_);
  std::string_view line;
  bool ended = false;
  size_t at = from;
  while (!failed_ && lines.Next(&line, &ended, &at)) {
    ++lines_;
    lineStart_ = at;
    handler.Line(line, ended);
    if (!ended) return n;
    ++endsPassed_;
    YieldToNextThread();
    if (untilSettled && handler.Settled()) return at + line.size() + MarkerBytes(Marker);
  }
  if (lines.Failed()) Fail(ChangedMessage());
  return n;
}

size_t Frame::SkipLine(size_t from) {
  const size_t n = source_.Size();
  if (from >= n) return n;
  std::string_view line;
  bool ended = false, failed = false;
  size_t at = from;
  auto first = [&](auto&& lines) {
    const bool read = lines.Next(&line, &ended, &at);
    failed = lines.Failed();
    return read;
  };
  const bool read = marker_ == LineEnd::LF ? first(LineReader<LineEnd::LF>(source_, from, n, buf_))
                                           : first(LineReader<LineEnd::CRLF>(source_, from, n, buf_));
  if (!read || !ended) {
    if (failed) Fail(ChangedMessage());
    return n;
  }
  ++endsPassed_;
  return at + line.size() + MarkerBytes(marker_);
}

namespace {

// A part of the text that one worker reads: the lines `lines` from body line
// `ordinal` on (the last slice also the bytes after the last line end).
struct Slice {
  size_t begin = 0, end = 0;
  Int64 ordinal = 0, lines = 0;
  Int64 data = 0, seen = 0;
  bool stopped = false, bad = false;
  size_t stopAt = 0;
};

// Hands every line of slice k to the parser, its data lines to rows from
// `row` on, until a line that changes the layout (then firstStop becomes the
// first slice that holds one).
template <LineEnd Marker>
void ReadSlice(const LogSource& source, Slice& s, size_t k, bool last, size_t row, Buffer& buf, Slicer& parser,
               std::atomic<size_t>& firstStop) {
  LineReader<Marker> lines(source, s.begin, s.end, buf);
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
  parser.Flush();
  if (!s.stopped && !s.bad && endsSeen != s.lines) s.bad = true;
}

// Sets every array to n samples, new ones left uninitialised. Flattened: with
// the vector's growth inlined the compiler sees that it writes none of them
// and drops its loop over them, a pass over every sample of the log.
[[gnu::flatten]] void ResizeAll(const std::vector<Array<Double>*>& arrays, size_t n) {
  for (Array<Double>* a : arrays) a->ResizeUninitialized(n);
}

}  // namespace

size_t Frame::ReadInParallel(size_t from, LineHandler& handler) {
  const size_t n = source_.Size();
  if (failed_ || from >= n || n - from < CurrentTuning().MinParallelBytes || !handler.Settled()) return from;
  const LineIndex& idx = index_;
  const Int64 bodyEnds = idx.Total - endsPassed_;
  if (bodyEnds <= 0) return from;

  // Slices begin after the first line end of a block.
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
  std::vector<Array<Double>*> arrays{&time_->Vals};
  for (Array<Double>* a : handler.Channels()) arrays.push_back(a);
  if (!Affords(static_cast<size_t>(file_->Items.Ubound()), rows)) return n;
  ResizeAll(arrays, rows);
  std::vector<Double*> columns;
  for (Array<Double>* a : arrays) columns.push_back(a->data());
  Double* const* cols = columns.data();

  parallel_ = true;
  std::atomic<size_t> firstStop{slices.size()};
  // Each worker's scratch space is made here: the workers allocate nothing
  // (but room for a line longer than a piece).
  const size_t count = static_cast<size_t>(workers::Count());
  std::vector<Buffer> buffers(count);
  std::vector<std::unique_ptr<Slicer>> parsers;
  parsers.reserve(count);
  for (size_t w = 0; w < count; ++w) {
    if (!source_.InMemory()) buffers[w].Make(kPieceBytes);
    parsers.push_back(handler.MakeSlicer(cols));
  }
  const auto read = marker_ == LineEnd::LF ? &ReadSlice<LineEnd::LF> : &ReadSlice<LineEnd::CRLF>;
  workers::ForEach(slices.size(), [&](size_t k, size_t worker) {
    if (k > firstStop.load()) return;
    read(source_, slices[k], k, k + 1 == slices.size(), head + static_cast<size_t>(slices[k].ordinal), buffers[worker],
         *parsers[worker], firstStop);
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
  ResizeAll(arrays, dst);
  TakeTimes(head, dst);
  YieldToNextThread();
  if (stop == slices.size()) return n;
  // The line that changes the layout and every later one are read line by line.
  endsPassed_ += slices[stop].ordinal + slices[stop].seen;
  return slices[stop].stopAt;
}

void Frame::TakeTimes(size_t from, size_t to) {
  Double* t = time_->Vals.data();
  for (size_t i = from; i < to; ++i) {
    t[i] = timeBase_.Sample(t[i]);
    if ((i & 4095) == 0) YieldToNextThread();
  }
}

}  // namespace importframe
