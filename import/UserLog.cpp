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

// Reads the values of a data line with one field per item into values and
// sets *timeField; false (the line skipped) for another number of fields.
bool SplitData(std::string_view line, size_t channels, Double* values, std::string_view* timeField) {
  const char* p = line.data();
  const char* end = p + line.size();
  const char* timeEnd = FieldEnd(p, end, ',');
  *timeField = std::string_view(p, static_cast<size_t>(timeEnd - p));
  p = timeEnd;
  for (size_t k = 0; k < channels; ++k) {
    if (p == end) return false;  // too few fields
    ++p;
    values[k] = ReadField(p, end, ',');
  }
  return p == end;  // else too many fields
}

// What a line is, before the importer's state decides more.
enum class Kind { None, Data, Header };
Kind KindOf(std::string_view line, bool ended) {
  if (line.empty()) return Kind::None;  // an empty line has no field
  if (BeginsWith(line, "Interval") || BeginsWith(line, "DateTime")) return Kind::None;
  if (line[0] != ',') return Kind::Data;
  return ended && !BeginsWith(line, ",Ra") ? Kind::Header : Kind::None;
}

// Times of day in seconds; a time base of 0 is one not yet set.
constexpr TimeRule kUserTime{.MsPerUnit = 1000, .ZeroIsUnset = true, .TimeOfDay = true};

class UserReader final : public LineHandler {
public:
  explicit UserReader(Frame& frame) : frame_(frame) {}

  void Line(std::string_view line, bool ended) override {
    switch (KindOf(line, ended)) {
      case Kind::Data: Data(line); break;
      case Kind::Header: Header(line); break;
      case Kind::None: break;
    }
  }

  // Settled once a data line follows the last header line.
  bool Settled() const override { return dataSinceHeader_; }
  std::vector<Array<Double>*> Channels() override { return vals_; }

  // One worker's reading: a data line's time of day and values at its row; a
  // header line stops the slice.
  class UserSlicer final : public Slicer {
  public:
    UserSlicer(Double* const* columns, size_t channels) : cols_(columns), values_(channels) {}
    LineKind Parse(std::string_view line, bool ended, size_t row) override {
      switch (KindOf(line, ended)) {
        case Kind::Header: return LineKind::Stop;
        case Kind::None: return LineKind::Skip;
        case Kind::Data: break;
      }
      std::string_view timeField;
      if (!SplitData(line, values_.size(), values_.data(), &timeField)) return LineKind::Skip;
      cols_[0][row] = TimeOfDay(timeField);
      for (size_t k = 0; k < values_.size(); ++k) cols_[k + 1][row] = values_[k];
      return LineKind::Data;
    }

  private:
    Double* const* cols_;
    std::vector<Double> values_;
  };
  std::unique_ptr<Slicer> MakeSlicer(Double* const* columns) const override {
    return std::make_unique<UserSlicer>(columns, vals_.size());
  }

private:
  // Reads the line when it has exactly one field per item; skips it otherwise.
  void Data(std::string_view line) {
    const size_t channels = vals_.size();
    values_.resize(channels);
    std::string_view timeField;
    if (!SplitData(line, channels, values_.data(), &timeField)) return;
    dataSinceHeader_ = true;
    frame_.AppendTime(TimeOfDay(timeField));
    YieldToNextThread();
    for (size_t k = 0; k < channels; ++k) {
      vals_[k]->Append(values_[k]);
      YieldToNextThread();
    }
  }

  // Every field from 2 on names one channel after its last ".".
  void Header(std::string_view line) {
    size_t channels = 0, nameBytes = 0;
    for (size_t k = line.find(',') + 1, comma;; k = comma + 1) {
      comma = std::min(line.find(',', k), line.size());
      ++channels;
      nameBytes += LastPart(line.substr(k, comma - k), '.').size();
      if (comma == line.size()) break;
    }
    if (!frame_.TakeHeader(channels, nameBytes)) return;
    dataSinceHeader_ = false;
    size_t start = line.find(',') + 1;
    for (;;) {
      const size_t comma = line.find(',', start);
      const std::string_view field = line.substr(start, comma == line.npos ? line.npos : comma - start);
      auto item = NewChannel(LastPart(field, '.'), true);
      frame_.AddHeaderChannel(item);
      vals_.push_back(&item->Vals);
      YieldToNextThread();
      if (comma == line.npos) break;
      start = comma + 1;
    }
  }

  Frame& frame_;
  std::vector<Array<Double>*> vals_;  // the channels, items 2 onward
  std::vector<Double> values_;
  bool dataSinceHeader_ = false;
};

}  // namespace

ImportResult ImportKorvelUser(const LogSource& log, const String* fileName, const ImportProgress& progress) {
  return ReadTextLog<UserReader>(log, fileName, progress, LineEnd::LF, kUserTime);
}
