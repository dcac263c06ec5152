#include "import/ImportFrame.h"

namespace {
bool g_running = false;
Ref<File> g_building;
}  // namespace

bool ImportRunning() { return g_running; }
Ref<File> ImportingLog() { return g_building; }

namespace importframe {

Frame::Frame(std::string_view text, const String* fileName, const ImportProgress& progress)
    : text_(text), progress_(progress) {
  if (text.empty() || ImportRunning()) return;
  ok_ = true;
  g_running = true;
  file_ = New<File>();
  file_->Name = fileName ? *fileName : String("DemoFile.csv");
  time_ = New<Item>();
  time_->Name = "Time";
  // Every data line ends with a LF or is the last line: this bounds the
  // samples of every item, so no sample array grows by reallocation.
  lineBound_ = 1;
  for (const char *p = text.data(), *end = p + text.size();; ++lineBound_, ++p) {
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!p) break;
  }
  time_->Vals.reserve(lineBound_);
  padBudget_ = text.size();
  file_->Items.Append(time_);
  g_building = file_;
}

Frame::~Frame() {
  if (!ok_) return;
  try {
    closeProgress();
  } catch (...) {
    // An import left by an exception still ends; the exception goes on.
  }
  g_running = false;
  g_building = nil;
}

void Frame::AddChannel(const Ref<Item>& item, size_t more) {
  auto& v = item->Vals.vec();
  const size_t read = DataLines();
  padBudget_ -= std::min(padBudget_, read);
  v.reserve(read + more);
  v.assign(read, 0.0);
  file_->Items.Append(item);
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
  result.SkippedLines = std::max<Int64>(0, lines_ - static_cast<Int64>(DataLines()) - headers_);
  const Array<Double>& t = time_->Vals;
  if (t.Empty()) return result;
  file_->MaxBottom = t(t.Ubound());
  result.Log = file_;
  return result;
}

}  // namespace importframe
