// User logs: comma-separated lines ending with LF (a CR before it stays in the
// line). "Interval" and "DateTime" lines carry no data; a line that begins with
// "," (and not ",Ra") names channels; a line with one field per item, the time
// of day first, is a data line; every other line is skipped.
#include "import/FieldReader.h"
#include "import/ImportFrame.h"
#include "import/LoggerHelpers.h"

#include <algorithm>

using namespace importframe;
using namespace fieldreader;

namespace {

// Field 1 of a data line: parts 3, 4 and 5 split at ":" are hours, minutes and
// seconds (a missing part reads as 0). Returns the time of day in seconds.
Double TimeOfDay(std::string_view field) {
  Double part[3] = {0, 0, 0};
  size_t start = 0;
  for (int n = 1; n <= 5; ++n) {
    const size_t colon = field.find(':', start);
    const std::string_view text = field.substr(start, colon == std::string_view::npos ? field.npos : colon - start);
    if (n >= 3) part[n - 3] = ReadValue(text);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return (part[0] * 3600 + part[1] * 60) + part[2];
}

class UserReader {
public:
  explicit UserReader(Frame& frame) : frame_(frame), time_(frame.TimeVals()) {}

  void Line(std::string_view line, bool ended) {
    if (line.empty()) return;  // an empty line has no field
    if (BeginsWith(line, "Interval") || BeginsWith(line, "DateTime")) return;
    if (line[0] != ',') {
      Data(line);
    } else if (ended && !BeginsWith(line, ",Ra")) {
      Header(line);
    }
  }

private:
  // Reads the line when it has exactly one field per item; skips it otherwise.
  void Data(std::string_view line) {
    const char* p = line.data();
    const char* end = p + line.size();
    const char* timeEnd = FieldEnd(p, end, ',');
    const std::string_view timeField(p, static_cast<size_t>(timeEnd - p));
    p = timeEnd;
    const size_t channels = vals_.size();
    values_.resize(channels);
    for (size_t k = 0; k < channels; ++k) {
      if (p == end) return;  // too few fields
      ++p;
      values_[k] = ReadField(p, end, ',');
    }
    if (p != end) return;  // too many fields

    Double t = TimeOfDay(timeField);
    // The time of day starts again at midnight: a fall of more than 12 hours
    // from the line before is the next day.
    if (havePrev_ && t + day_ < prev_ - 43200) day_ += 86400;
    t = t + day_;
    prev_ = t;
    havePrev_ = true;
    if (base_ == 0) {
      base_ = t;
      time_.Append(0);
    } else {
      time_.Append((t - base_) * 1000);
    }
    YieldToNextThread();
    for (size_t k = 0; k < channels; ++k) {
      vals_[k]->Append(values_[k]);
      YieldToNextThread();
    }
  }

  // Every field from 2 on names one channel after its last ".".
  void Header(std::string_view line) {
    const size_t channels = static_cast<size_t>(std::count(line.begin(), line.end(), ','));
    if (!frame_.CanPad(channels)) return;
    frame_.CountHeader();
    const size_t items = 1 + vals_.size() + channels;
    size_t start = line.find(',') + 1;
    for (;;) {
      const size_t comma = line.find(',', start);
      const std::string_view field = line.substr(start, comma == line.npos ? line.npos : comma - start);
      auto item = NewChannel(LastPart(field, '.'), true);
      frame_.AddChannel(item, line, items);
      vals_.push_back(&item->Vals);
      YieldToNextThread();
      if (comma == line.npos) break;
      start = comma + 1;
    }
  }

  Frame& frame_;
  Array<Double>& time_;
  std::vector<Array<Double>*> vals_;  // the channels, items 2 onward
  std::vector<Double> values_;
  Double base_ = 0;  // 0: not yet set
  Double day_ = 0;
  Double prev_ = 0;
  bool havePrev_ = false;
};

}  // namespace

ImportResult ImportKorvelUser(std::string_view text, const String* fileName, const ImportProgress& progress) {
  return ReadTextLog<LineEnd::LF, UserReader>(text, fileName, progress);
}
