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

// A named column: the data field it reads (0 for the field after the time)
// and its item's samples.
struct Column {
  size_t Field;
  Array<Double>* Vals;
};

// A data line has the time field, one field per column and a last field that
// is not read: reads the named columns' values (values[j] for named[j]) and
// sets *timeField, or returns false for another field count. Fields of no
// column are passed over unread.
bool SplitData(std::string_view line, size_t columns, const std::vector<Column>& named, Double* values,
               std::string_view* timeField) {
  const char* p = line.data();
  const char* end = p + line.size();
  const char* timeEnd = FieldEnd(p, end, '\t');
  if (timeEnd == end) return false;
  *timeField = std::string_view(p, static_cast<size_t>(timeEnd - p));
  p = timeEnd;
  if (named.size() == columns) {
    for (size_t k = 0; k < columns; ++k) {
      ++p;
      values[k] = ReadField(p, end, '\t');
      if (p == end) return false;  // too few fields
    }
  } else {
    size_t j = 0;
    for (size_t k = 0; k < columns; ++k) {
      ++p;
      if (j < named.size() && named[j].Field == k) values[j++] = ReadField(p, end, '\t');
      else p = FieldEnd(p, end, '\t');
      if (p == end) return false;
    }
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
    a.reserve(named_.size());
    for (const Column& c : named_) a.push_back(c.Vals);
    return a;
  }

  // One worker's reading: a data line's time value and samples at its row; a
  // header line that is not a data line stops the slice.
  class DealerSlicer final : public Slicer {
  public:
    DealerSlicer(Double* const* columns, size_t fields, const std::vector<Column>& named)
        : cols_(columns), fields_(fields), named_(named), values_(named.size()) {}
    LineKind Parse(std::string_view line, bool ended, size_t row) override {
      if (Skipped(line)) return LineKind::Skip;
      std::string_view timeField;
      if (SplitData(line, fields_, named_, values_.data(), &timeField)) {
        cols_[0][row] = LastWordValue(timeField);
        for (size_t j = 0; j < values_.size(); ++j) cols_[j + 1][row] = values_[j];
        return LineKind::Data;
      }
      return IsHeader(line, ended) ? LineKind::Stop : LineKind::Skip;
    }

  private:
    Double* const* cols_;
    size_t fields_;
    const std::vector<Column>& named_;
    std::vector<Double> values_;
  };
  std::unique_ptr<Slicer> MakeSlicer(Double* const* columns) const override {
    return std::make_unique<DealerSlicer>(columns, fields_, named_);
  }

private:
  // Reads a data line; false (reading nothing) for another field count.
  bool Data(std::string_view line) {
    values_.resize(named_.size());
    std::string_view timeField;
    if (!SplitData(line, fields_, named_, values_.data(), &timeField)) return false;
    dataSinceHeader_ = true;
    frame_.AppendTime(LastWordValue(timeField));
    YieldToNextThread();
    for (size_t j = 0; j < named_.size(); ++j) {
      named_[j].Vals->Append(values_[j]);
      YieldToNextThread();
    }
    return true;
  }

  // Field 1 titles the time column; every further field is a column, named
  // by its text. A column with an empty name is read by no item and holds
  // nothing; an empty last field is the TAB that ends the line, not a column.
  void Header(std::string_view line) {
    size_t start = line.find('\t');
    if (start == line.npos) return;
    ++start;
    size_t named = 0, nameBytes = 0;
    for (size_t i = start; i < line.size(); ++i) {
      if (line[i] == '\t') continue;
      ++nameBytes;
      named += i == start || line[i - 1] == '\t';
    }
    if (!frame_.TakeHeader(named, nameBytes)) return;
    dataSinceHeader_ = false;
    for (size_t k = start;;) {
      // Each TAB of a run ends an empty field.
      const size_t name = std::min(line.find_first_not_of('\t', k), line.size());
      fields_ += name - k;
      if (name == line.size()) break;
      const size_t tab = std::min(line.find('\t', name), line.size());
      auto item = NewChannel(line.substr(name, tab - name), true);
      frame_.AddHeaderChannel(item);
      named_.push_back(Column{fields_++, &item->Vals});
      YieldToNextThread();
      if (tab == line.size()) break;
      k = tab + 1;
    }
  }

  Frame& frame_;
  size_t fields_ = 0;           // the columns: data fields between the time and the last
  std::vector<Column> named_;   // the named ones, in field order
  std::vector<Double> values_;  // a data line's values of the named columns
  bool dataSinceHeader_ = false;
};

}  // namespace

ImportResult ImportKorvelDealer(const LogSource& log, const String* fileName, const ImportProgress& progress) {
  return ReadTextLog<DealerReader>(log, fileName, progress, LineEnd::CRLF, kDealerTime);
}
