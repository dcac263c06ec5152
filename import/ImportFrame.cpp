#include "import/ImportFrame.h"

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/Workers.h"

#include <cmath>

namespace {
bool g_running = false;
Ref<File> g_building;

// What a channel costs besides its samples and its name, at the peak of its
// import: the item, its handle and list entries, its empty filter list, and
// its share of the list's growth (measured: 540 to 620 bytes a channel for
// logs of a million channels and more).
constexpr size_t kChannelCost = 620;
// A channel's name is held by its item, by a graph's copy of the item and by
// the grid's row that lists it.
constexpr size_t kNameCopies = 3;
// Of the memory the machine can give, this share stays for everything else.
constexpr Int64 kMarginShare = 8;
constexpr Int64 kMarginMin = Int64{64} << 20;

// Whole megabytes, rounded up or down.
String Megabytes(Double bytes, bool up) {
  const Double mb = bytes / 1048576.0;
  return Str(ToInt64(up ? std::ceil(mb) : std::floor(mb)));
}
}  // namespace

Int64 LogMemoryBudget(Int64 available) {
  if (available < 0) return -1;
  return available - std::max(available / kMarginShare, kMarginMin);
}

String MemoryMessage(Double need, Int64 available) {
  // The figures that the rule compares: the need, rounded up, above the
  // budget, rounded down.
  const Int64 budget = std::max<Int64>(LogMemoryBudget(available), 0);
  const String free = available >= 0 ? " (" + Megabytes(static_cast<Double>(budget), false) + " MB Free)" : String();
  if (!(need > 0)) return "This Log Needs More Memory Than The Computer Can Give" + free + ". It Was Not Opened.";
  return "This Log Needs About " + Megabytes(need, true) + " MB Of Memory, More Than The Computer Can Give" + free +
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

Frame::Frame(const LogSource& source, const String* fileName, const ImportProgress& progress, LineEnd marker,
             TimeRule time)
    : source_(source), progress_(progress), marker_(marker), timeBase_(time) {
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
  const Double added =
      static_cast<Double>(channels) * kChannelCost + static_cast<Double>(nameBytes) * static_cast<Double>(kNameCopies);
  // The line's buffer doubles as it grows: the one it replaces is held
  // beside it while the line moves over.
  const Double need = static_cast<Double>(items) * static_cast<Double>(lines) * sizeof(Double) + channelsCost_ + added +
                      1.5 * static_cast<Double>(buf_.Capacity());
  if (need <= static_cast<Double>(memoryBudget_)) {
    channelsCost_ += added;
    return true;
  }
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

bool Frame::TakeHeader(size_t channels, size_t nameBytes) {
  // All padding zeros together stay within the text's size in bytes.
  if (DataLines() > 0 && channels > padBudget_ / DataLines()) {
    if (dropped_ == 0) droppedAt_ = lines_;
    ++dropped_;
    droppedChannels_ += static_cast<Int64>(channels);
    return false;
  }
  const size_t items = static_cast<size_t>(file_->Items.Ubound()) + channels;
  if (!Affords(items, DataLines() + LinesAfterHeader(items), channels, nameBytes)) return false;
  ++headers_;
  headerItems_ = items;
  return true;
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
