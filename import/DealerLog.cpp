// Dealer logs: TAB-separated lines ending with CR LF. "Created" and
// "Calibration" lines and empty lines are skipped; a "Timestamp (ms)" line
// names the columns; a data line carries the time in ms, one field per column
// and one unread last field.
#include "import/FieldReader.h"
#include "import/ImportFrame.h"
#include "import/LoggerHelpers.h"

#include <algorithm>

using namespace importframe;
using namespace fieldreader;

namespace {

bool Skipped(std::string_view line) {
  return line.empty() || BeginsWith(line, "Created") || BeginsWith(line, "Calibration");
}
bool IsHeader(std::string_view line, bool ended) { return ended && BeginsWith(line, "Timestamp (ms)"); }

// A data line has the time field, one field per column and a last field that
// is not read: reads the values and sets *timeField, or returns false for
// another field count.
bool SplitData(std::string_view line, size_t columns, Double* values, std::string_view* timeField) {
  const char* p = line.data();
  const char* end = p + line.size();
  const char* timeEnd = FieldEnd(p, end, '\t');
  if (timeEnd == end) return false;
  *timeField = std::string_view(p, static_cast<size_t>(timeEnd - p));
  p = timeEnd;
  for (size_t k = 0; k < columns; ++k) {
    ++p;
    values[k] = ReadField(p, end, '\t');
    if (p == end) return false;  // too few fields
  }
  // p stands on the TAB before the last field, which must be the line's last.
  return !std::memchr(p + 1, '\t', static_cast<size_t>(end - p - 1));
}

// Time values are in ms; the first data line sets the time base, whatever it reads.
constexpr TimeRule kDealerTime{.MsPerUnit = 1};

class DealerReader final : public LineHandler {
public:
  explicit DealerReader(Frame& frame) : frame_(frame) {}

  void Line(std::string_view line, bool ended) override {
    if (Skipped(line)) return;
    if (Data(line)) return;
    if (IsHeader(line, ended)) Header(line);
  }

  // Settled once a data line follows the last header line.
  bool Settled() const override { return dataSinceHeader_; }
  std::vector<Array<Double>*> Channels() override {
    std::vector<Array<Double>*> a;
    slots_.clear();
    for (Array<Double>* c : columns_) {
      slots_.push_back(c ? static_cast<Int32>(a.size() + 1) : 0);
      if (c) a.push_back(c);
    }
    return a;
  }

  // One worker's reading: a data line's time value and samples at its row; a
  // header line that is not a data line stops the slice.
  class DealerSlicer final : public Slicer {
  public:
    DealerSlicer(Double* const* columns, const std::vector<Int32>& slots)
        : cols_(columns), slots_(slots), values_(slots.size()) {}
    LineKind Parse(std::string_view line, bool ended, size_t row) override {
      if (Skipped(line)) return LineKind::Skip;
      std::string_view timeField;
      if (SplitData(line, values_.size(), values_.data(), &timeField)) {
        cols_[0][row] = LastWordValue(timeField);
        for (size_t k = 0; k < values_.size(); ++k)
          if (slots_[k] > 0) cols_[slots_[k]][row] = values_[k];
        return LineKind::Data;
      }
      return IsHeader(line, ended) ? LineKind::Stop : LineKind::Skip;
    }

  private:
    Double* const* cols_;
    const std::vector<Int32>& slots_;
    std::vector<Double> values_;
  };
  std::unique_ptr<Slicer> MakeSlicer(Double* const* columns) const override {
    return std::make_unique<DealerSlicer>(columns, slots_);
  }

private:
  // Reads a data line; false (reading nothing) for another field count.
  bool Data(std::string_view line) {
    const size_t columns = columns_.size();
    values_.resize(columns);
    std::string_view timeField;
    if (!SplitData(line, columns, values_.data(), &timeField)) return false;
    dataSinceHeader_ = true;
    frame_.AppendTime(LastWordValue(timeField));
    YieldToNextThread();
    for (size_t k = 0; k < columns; ++k) {
      if (Array<Double>* vals = columns_[k]) vals->Append(values_[k]);
      YieldToNextThread();
    }
    return true;
  }

  // Field 1 titles the time column; every further field is a column, named
  // by its text. A column with an empty name is read by no item; an empty
  // last field is the TAB that ends the line, not a column.
  void Header(std::string_view line) {
    size_t start = line.find('\t');
    if (start == line.npos) return;
    ++start;
    size_t named = 0;
    for (size_t k = start, tab; k <= line.size(); k = tab + 1) {
      tab = std::min(line.find('\t', k), line.size());
      named += tab > k;
    }
    if (!frame_.TakeHeader(named, line.size())) return;
    dataSinceHeader_ = false;
    for (;;) {
      const size_t tab = line.find('\t', start);
      const std::string_view name = line.substr(start, tab == line.npos ? line.npos : tab - start);
      if (!name.empty()) {
        auto item = NewChannel(name, true);
        frame_.AddHeaderChannel(item);
        columns_.push_back(&item->Vals);
      } else if (tab != line.npos) {
        columns_.push_back(nullptr);
      }
      YieldToNextThread();
      if (tab == line.npos) break;
      start = tab + 1;
    }
  }

  Frame& frame_;
  std::vector<Array<Double>*> columns_;  // data field k + 2 -> its item's samples, or none
  std::vector<Int32> slots_;             // data field k + 2 -> its column for the workers, or 0
  std::vector<Double> values_;
  bool dataSinceHeader_ = false;
};

}  // namespace

ImportResult ImportKorvelDealer(const LogSource& log, const String* fileName, const ImportProgress& progress) {
  return ReadTextLog<DealerReader>(log, fileName, progress, LineEnd::CRLF, kDealerTime);
}
