#include "import/ImportFrame.h"

#include "app/Globe.h"
#include "platform/Numbers.h"

#include <algorithm>

namespace importframe {

Frame::Frame(std::string_view text, const String* fileName) : text_(text) {
  if (text.empty() || ImportRunning()) return;
  ok_ = true;
  SetRunning(true);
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
}

Frame::~Frame() {
  if (!ok_) return;
  try {
    closeProgress();
  } catch (...) {
    // An import left by an exception still ends; the exception goes on.
  }
  SetRunning(false);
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
  ProgressOpen("Opening File");
  ProgressDoEvents();
}

void Frame::closeProgress() {
  if (!progressOpen_) return;
  progressOpen_ = false;
  ProgressClose();
}

void FitSpan(Double maxBottom) {
  if (!(maxBottom > 0 && maxBottom < static_cast<Double>(Globe::MaxTime))) return;
  // The span stops at 1 ms: a span of 0 would show no time at all.
  while (Globe::MaxTime > 1 && !(static_cast<Double>(Globe::MaxTime) < maxBottom)) {
    Globe::MaxTime = ToInt32(Globe::MaxTime / 2.0);
    YieldToNextThread();
  }
}

bool Frame::Finish() {
  closeProgress();
  const Array<Double>& t = time_->Vals;
  if (t.Empty()) return false;
  file_->MaxBottom = t(t.Ubound());
  FitSpan(file_->MaxBottom);
  file_->Apply();
  Globe::Files.Append(file_);
  return true;
}

}  // namespace importframe
