#pragma once
// The frame that every importer shares: the new log with its time channel, the
// progress window, the line scan with its yields, the log's length, the count
// of skipped lines, the memory the log may take, and the parallel reading of
// the part of a log whose layout no further line changes. An importer gives
// it a LineHandler, which reads a line, and, for the parallel reading, a
// Slicer per worker.
#include "import/Import.h"
#include "platform/Exceptions.h"
#include "platform/Memory.h"
#include "platform/Thread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace importframe {

enum class LineEnd { LF, CRLF };

// Bytes that are not zero-filled when the buffer grows.
class Buffer {
public:
  char* Data() { return p_.get(); }
  size_t Capacity() const { return cap_; }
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

// How a data line's time value becomes its sample in the time channel.
struct TimeRule {
  Double MsPerUnit = 1;      // milliseconds per unit of the time value
  bool ZeroIsUnset = false;  // a time base of 0 is one not yet set: a first line at 0 leaves it unset
  bool TimeOfDay = false;    // seconds of a day: a fall of more than 12 hours from the line before is the next day
};

// The time channel's samples: 0 for the data line that sets the time base
// (normally the first), then each line's time since that line, in ms.
class TimeBase {
public:
  explicit TimeBase(TimeRule rule) : rule_(rule) {}
  Double Sample(Double v) {
    if (rule_.TimeOfDay) {
      if (havePrev_ && v + day_ < prev_ - 43200) day_ += 86400;
      v = v + day_;
      prev_ = v;
      havePrev_ = true;
    }
    if (!set_) {
      base_ = v;
      set_ = !(rule_.ZeroIsUnset && v == 0);
      return 0;
    }
    return (v - base_) * rule_.MsPerUnit;
  }

private:
  TimeRule rule_;
  Double base_ = 0;
  bool set_ = false;
  Double day_ = 0, prev_ = 0;
  bool havePrev_ = false;
};

// How a line read on a worker thread turned out.
enum class LineKind { Data, Skip, Stop };

// One worker's reading of the lines of its slices (see Frame::ReadLines).
class Slicer {
public:
  virtual ~Slicer() = default;
  // Writes a data line's raw time value and samples at `row` of the columns
  // (the time channel's at column 0, then LineHandler::Channels() in order)
  // and tells what the line was: Stop for one that changes the layout.
  virtual LineKind Parse(std::string_view line, bool ended, size_t row) = 0;
  // Ends a slice: writes what Parse held back.
  virtual void Flush() {}
};

// An importer's reading of a log's lines.
class LineHandler {
public:
  virtual ~LineHandler() = default;
  // Reads a line; ended is false for the bytes after the last line end.
  virtual void Line(std::string_view line, bool ended) = 0;
  // True when workers may read on from the next line: what a line means is
  // settled until a line that changes it, at which slicers stop.
  virtual bool Settled() const = 0;
  // The channels' samples, in the order of the columns that slicers write
  // after the time channel's.
  virtual std::vector<Array<Double>*> Channels() = 0;
  // A parser for one worker that writes into columns.
  virtual std::unique_ptr<Slicer> MakeSlicer(Double* const* columns) const = 0;
};

class Frame {
public:
  // Creates the log, named after the file ("DemoFile.csv" without one), and
  // its time channel "Time" as item 1, and counts the text's line ends. Ok()
  // is false for an empty text and inside a running import: then nothing is
  // created; it is also false when the file could not be read (Finish()
  // tells why). Lines end with `marker`; time values become samples by `time`.
  Frame(const LogSource& source, const String* fileName, const ImportProgress& progress, LineEnd marker, TimeRule time);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  bool Ok() const { return ok_; }
  // Appends the time channel's sample of a data line whose time value is v.
  void AppendTime(Double v) { time_->Vals.Append(timeBase_.Sample(v)); }
  // Data lines read so far.
  size_t DataLines() const { return time_->Vals.size(); }

  // Whether a log of `items` items (the time channel included) of `lines`
  // samples each, with `channels` channels still to make whose names take
  // nameBytes, fits in the memory the machine can give, beside the channels
  // made so far and the buffer that holds the line being read. When it fits,
  // those channels count from then on; when not, the import fails with a
  // message and reads no further.
  bool Affords(size_t items, size_t lines, size_t channels = 0, size_t nameBytes = 0);
  // The text's line ends, plus one: no item holds more samples.
  size_t LineBound() const { return lineBound_; }
  // Appends a channel item to the log, its samples reserved for every line of
  // the text. A channel that appears after data lines were read gets a 0 for
  // each of them, so every item holds as many samples as the time channel.
  void AddChannel(const Ref<Item>& item) { AppendChannel(item, lineBound_); }
  // Whether the header line being read, that names `channels` channels whose
  // names take nameBytes, is taken (then each comes with AddHeaderChannel): not
  // when its channels cannot be padded, so that a damaged log cannot make the
  // import's memory grow with the square of its size (the line is left out
  // and the user told), nor when they would not fit in memory (the import
  // fails). A line taken is neither data nor skipped.
  bool TakeHeader(size_t channels, size_t nameBytes);
  // The same as AddChannel for a channel of the header line taken: a data
  // line there has a separator or line end per item, so the text from the
  // header on holds at most (its bytes / items) more data lines.
  void AddHeaderChannel(const Ref<Item>& item) { AppendChannel(item, LinesAfterHeader(headerItems_)); }

  // Opens the progress window "Opening File" and lets pending events run once.
  void ShowProgress();

  // Hands every line from byte `from` on to the handler's Line, yielding once
  // after each; the bytes after the last line end, when there are any, come
  // last with ended false (the importer reads them only when they hold a
  // whole line). Once the handler is settled (from the start, or after a
  // line) and the rest is large enough, workers read the rest with the
  // handler's slicers, as far as a line that changes the layout, which
  // line-by-line reading takes up.
  // Either way the log is the one that line-by-line reading makes.
  void ReadLines(size_t from, LineHandler& handler);
  // Passes over the line at `from` unread; returns where the next one starts
  // (the text's size when no line end follows).
  size_t SkipLine(size_t from);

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

  // Line by line from `from`, until the handler is settled when untilSettled;
  // returns where the next line starts (the text's size at its end).
  size_t Scan(size_t from, LineHandler& handler, bool untilSettled);
  template <LineEnd Marker>
  size_t ScanLines(size_t from, LineHandler& handler, bool untilSettled);
  // Workers read from `from` on (see ReadLines); returns where line-by-line
  // reading goes on.
  size_t ReadInParallel(size_t from, LineHandler& handler);
  // Turns the raw time values that workers left in rows [from, to) into samples.
  void TakeTimes(size_t from, size_t to);

  const LogSource& source_;
  const ImportProgress& progress_;
  const LineEnd marker_;
  TimeBase timeBase_;
  Ref<File> file_;
  Ref<Item> time_;
  LineIndex index_;
  size_t lineBound_ = 0;
  size_t padBudget_ = 0;
  size_t lineStart_ = 0;  // where the line being handled starts
  Int64 lines_ = 0;
  Int64 endsPassed_ = 0;  // line ends that the scan has passed
  Int64 headers_ = 0;
  size_t headerItems_ = 0;  // the log's items with those of the header line taken
  Int64 dropped_ = 0, droppedChannels_ = 0, droppedAt_ = 0;
  Int64 memoryBudget_ = 0;      // bytes a log may take; below 0 none fits
  Double channelsCost_ = 0;     // what the channels that Affords let in cost besides their samples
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
bool IndexLines(const LogSource& source, LineEnd marker, size_t blockBytes, LineIndex* index);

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

// Reads a text log with a Reader, a LineHandler made on the frame once the
// progress window shows, from the text's start.
template <class Reader>
ImportResult ReadTextLog(const LogSource& log, const String* fileName, const ImportProgress& progress, LineEnd marker,
                         TimeRule time) {
  return Guarded([&] {
    Frame frame(log, fileName, progress, marker, time);
    if (!frame.Ok()) return frame.Finish();
    frame.ShowProgress();
    Reader reader(frame);
    frame.ReadLines(0, reader);
    return frame.Finish();
  });
}

}  // namespace importframe
