#include "import/ImportFrame.h"

#include "platform/Text.h"

namespace {
bool g_running = false;
Ref<File> g_building;

// What a channel costs besides its samples and its name, at the peak of its
// import: the item, its handle and list entries, its empty filter list, and
// its share of the header line's buffer and of the list's growth (measured:
// 540 to 620 bytes a channel for logs of a million channels and more).
constexpr size_t kChannelCost = 620;
// Of the memory the machine can give, this share stays for everything else.
constexpr Int64 kMarginShare = 8;
constexpr Int64 kMarginMin = Int64{64} << 20;
// Texts smaller than this are counted on the calling thread.
constexpr size_t kParallelCountBytes = size_t{4} << 20;

String Megabytes(Double bytes) { return Str(static_cast<Int64>(bytes / 1048576.0 + 0.5)); }
}  // namespace

Int64 LogMemoryBudget(Int64 available) {
  if (available < 0) return -1;
  return available - std::max(available / kMarginShare, kMarginMin);
}

String MemoryMessage(Double need, Int64 available) {
  const String free = available >= 0 ? " (" + Megabytes(static_cast<Double>(available)) + " MB Free)" : String();
  if (!(need > 0)) return "This Log Needs More Memory Than The Computer Can Give" + free + ". It Was Not Opened.";
  return "This Log Needs About " + Megabytes(need) + " MB Of Memory, More Than The Computer Can Give" + free +
         ". It Was Not Opened.";
}

bool ImportRunning() { return g_running; }
Ref<File> ImportingLog() { return g_building; }

namespace importframe {

Tuning& CurrentTuning() {
  static Tuning t;
  return t;
}

String FailureMessage(const char* what) {
  return "An Error Occurred While Opening The Log (" + String(what ? what : "") + "). It Was Not Opened.";
}

String ChangedMessage() {
  return "The File Could Not Be Read To Its End: It Changed While It Was Being Read, Or Reading It Failed. It Was "
         "Not Opened.";
}

namespace {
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

bool IndexLines(const Source& source, LineEnd marker, size_t blockBytes, LineIndex* index) {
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

Frame::Frame(const Source& source, const String* fileName, const ImportProgress& progress, LineEnd marker)
    : source_(source), progress_(progress) {
  if (source.Size() == 0 || ImportRunning()) return;
  g_running = true;
  owns_ = true;
  ok_ = true;
  if (!IndexLines(source, marker, CurrentTuning().BlockBytes, &index_)) {
    ok_ = false;
    failed_ = true;
    message_ = ChangedMessage();
    return;
  }
  // Read once the counting has started the worker threads: their stacks and
  // heaps count against an address-space limit.
  memoryAvailable_ = AvailableMemory();
  memoryBudget_ = LogMemoryBudget(memoryAvailable_);
  file_ = New<File>();
  file_->Name = fileName ? *fileName : String("DemoFile.csv");
  time_ = New<Item>();
  time_->Name = "Time";
  // Every data line ends with a line end or is the last line: this bounds
  // the samples of every item, so no sample array grows by reallocation.
  lineBound_ = static_cast<size_t>(index_.Total) + 1;
  time_->Vals.reserve(lineBound_);
  padBudget_ = source.Size();
  file_->Items.Append(time_);
  g_building = file_;
}

Frame::~Frame() {
  if (!owns_) return;
  try {
    closeProgress();
  } catch (...) {
    // An import left by an exception still ends; the exception goes on.
  }
  g_running = false;
  g_building = nil;
}

bool Frame::Affords(size_t items, size_t lines, size_t channels, size_t nameBytes) {
  if (failed_) return false;
  if (memoryAvailable_ < 0) return true;
  const Double need = static_cast<Double>(items) * static_cast<Double>(lines) * sizeof(Double) +
                      static_cast<Double>(channels) * kChannelCost + static_cast<Double>(nameBytes);
  if (need <= static_cast<Double>(memoryBudget_)) return true;
  Fail(MemoryMessage(need, memoryAvailable_));
  return false;
}

void Frame::AppendChannel(const Ref<Item>& item, size_t more) {
  auto& v = item->Vals;
  const size_t read = DataLines();
  padBudget_ -= std::min(padBudget_, read);
  v.reserve(read + more);
  v.vec().assign(read, 0.0);
  file_->Items.Append(item);
}

void Frame::NoteDroppedHeader(size_t channels) {
  if (dropped_ == 0) droppedAt_ = lines_;
  ++dropped_;
  droppedChannels_ += static_cast<Int64>(channels);
}

void Frame::Fail(String message) {
  if (failed_) return;
  failed_ = true;
  message_ = std::move(message);
}

void Frame::ShowProgress() {
  progressOpen_ = true;
  if (progress_.open) progress_.open("Opening File");
  if (progress_.doEvents) progress_.doEvents();
}

void Frame::closeProgress() {
  if (!progressOpen_) return;
  progressOpen_ = false;
  if (progress_.close) progress_.close();
}

ImportResult Frame::Finish() {
  closeProgress();
  ImportResult result;
  result.Message = message_;
  if (!ok_ || failed_) return result;
  result.SkippedLines = std::max<Int64>(0, lines_ - static_cast<Int64>(DataLines()) - headers_);
  if (dropped_ > 0) {
    const String what = dropped_ == 1 ? "A Header Line Late In The Log (Line " + Str(droppedAt_) + ") Was"
                                      : Str(dropped_) + " Header Lines Late In The Log (The First At Line " +
                                            Str(droppedAt_) + ") Were";
    result.Message = "This Log Is Damaged. " + what + " Left Out With " + (dropped_ == 1 ? "Its " : "Their ") +
                     Str(droppedChannels_) + (droppedChannels_ == 1 ? " Channel" : " Channels") +
                     ", And So Were The Lines That Carry Them. The Rest Of The Log Was Opened.";
  }
  const Array<Double>& t = time_->Vals;
  if (t.Empty()) return result;
  TakeItemStatistics(*file_);
  // The worker threads' scratch space goes back to the system.
  if (parallel_) ReleaseFreeMemory();
  file_->MaxBottom = t(t.Ubound());
  result.Log = file_;
  return result;
}

void TakeItemStatistics(File& log) {
  std::vector<Item*> items;
  Int64 samples = 0;
  for (Int32 i = 1; i <= log.Items.Ubound(); ++i) {
    Item* item = std::as_const(log.Items)(i).get();
    if (!item) continue;
    items.push_back(item);
    samples += item->Vals.Count();
  }
  auto take = [&](size_t k, size_t) { items[k]->TakeValStats(); };
  if (samples < (Int64{1} << 20) || workers::Count() == 1) {
    for (size_t k = 0; k < items.size(); ++k) {
      take(k, 0);
      YieldToNextThread();
    }
  } else {
    workers::ForEach(items.size(), take);
  }
}

}  // namespace importframe
