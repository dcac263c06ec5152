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

class DealerReader {
public:
  explicit DealerReader(Frame& frame) : frame_(frame), time_(frame.TimeVals()) {}

  void Line(std::string_view line, bool ended) {
    if (line.empty() || BeginsWith(line, "Created") || BeginsWith(line, "Calibration")) return;
    if (Data(line)) return;
    if (ended && BeginsWith(line, "Timestamp (ms)")) Header(line);
  }

private:
  // A data line has the time field, one field per column and a last field
  // that is not read. Returns false (reading nothing) for another field count.
  bool Data(std::string_view line) {
    const char* p = line.data();
    const char* end = p + line.size();
    const char* timeEnd = FieldEnd(p, end, '\t');
    if (timeEnd == end) return false;
    const std::string_view timeField(p, static_cast<size_t>(timeEnd - p));
    p = timeEnd;
    const size_t columns = columns_.size();
    values_.resize(columns);
    for (size_t k = 0; k < columns; ++k) {
      ++p;
      values_[k] = ReadField(p, end, '\t');
      if (p == end) return false;  // too few fields
    }
    // p stands on the TAB before the last field, which must be the line's last.
    if (std::memchr(p + 1, '\t', static_cast<size_t>(end - p - 1))) return false;

    const Double v = ReadValue(LastPart(timeField, ' '));
    if (!baseSet_) {
      base_ = v;
      baseSet_ = true;
      time_.Append(0);
    } else {
      time_.Append(v - base_);
    }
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
    if (!frame_.CanPad(named)) return;
    frame_.CountHeader();
    const size_t items = static_cast<size_t>(frame_.Log().Items.Ubound()) + named;
    for (;;) {
      const size_t tab = line.find('\t', start);
      const std::string_view name = line.substr(start, tab == line.npos ? line.npos : tab - start);
      if (!name.empty()) {
        auto item = NewChannel(name, true);
        frame_.AddChannel(item, line, items);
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
  Array<Double>& time_;
  std::vector<Array<Double>*> columns_;  // data field k + 2 -> its item's samples, or none
  std::vector<Double> values_;
  Double base_ = 0;
  bool baseSet_ = false;
};

}  // namespace

ImportResult ImportKorvelDealer(std::string_view text, const String* fileName, const ImportProgress& progress) {
  return ReadTextLog<LineEnd::CRLF, DealerReader>(text, fileName, progress);
}
