// Logger recordings: a header line, then data lines ending with CR LF. Column
// 2 ends with the line's time in seconds; the data words from column 4 on are
// decoded by the layout's channel table.
#include "app/Globe.h"
#include "import/ChannelLayout.h"
#include "import/FieldReader.h"
#include "import/ImportFrame.h"
#include "import/LoggerHelpers.h"

#include <algorithm>

using namespace importframe;
using namespace fieldreader;

namespace {

constexpr size_t kMaxColumns = 64;

inline UInt64 FieldOf(const UInt32* words, UInt8 col, UInt8 low, UInt8 bits) {
  const UInt64 w = words[col];
  return low >= 64 ? 0 : (w >> low) & ((UInt64{1} << bits) - 1);
}

inline Double Decode(const layout::Row& r, const UInt32* words, const Double* whole) {
  Double v;
  switch (r.kind) {
    case layout::Field:
      v = static_cast<Double>(FieldOf(words, r.col, r.low, r.bits));
      break;
    case layout::MapPsi:
      return Globe::ConvertmBar(ToInt32(static_cast<Double>(FieldOf(words, r.col, r.low, r.bits)) * 10));
    case layout::Joined:
      v = static_cast<Double>((FieldOf(words, r.col, r.low, r.bits) << r.bits2) +
                              FieldOf(words, r.col2, r.low2, r.bits2));
      break;
    case layout::Whole:
      return whole[r.col];
    default:
      return 0;
  }
  if (r.sign == layout::Sign16) v = Signed(v);
  else if (r.sign == layout::Sign8) v = Signed8(v);
  if (r.scaled) v = v * 0.01;
  return v;
}

class RecordingReader {
public:
  RecordingReader(Frame& frame, layout::Table table, std::vector<Array<Double>*> vals, size_t lastColumn)
      : time_(frame.TimeVals()), table_(table), vals_(std::move(vals)), lastColumn_(lastColumn) {
    for (size_t k = 0; k < table.count; ++k)
      if (table.rows[k].kind == layout::Whole) whole_[table.rows[k].col] = true;
  }

  void Line(std::string_view line, bool ended) {
    if (line.empty()) return;
    UInt32 words[kMaxColumns] = {};
    Double whole[kMaxColumns] = {};
    std::string_view timeField;
    const char* p = line.data();
    const char* end = p + line.size();
    size_t col = 1;
    for (;; ++col, ++p) {
      if (col >= 4) {
        if (whole_[col]) {
          whole[col] = ReadField(p, end, ',');
          words[col] = ToUInt32(whole[col]);
        } else {
          words[col] = ReadWord(p, end, ',');
        }
      } else {
        const char* fe = FieldEnd(p, end, ',');
        if (col == 2) timeField = std::string_view(p, static_cast<size_t>(fe - p));
        p = fe;
      }
      if (p == end || col == lastColumn_) break;
    }
    // A last line without a line end is read only when it holds every column.
    if (!ended && col < lastColumn_) return;

    const Double t = ReadValue(LastPart(timeField, ' '));
    if (base_ == -1.0) {
      base_ = t;
      time_.Append(0);
    } else {
      time_.Append((t - base_) * 1000);
    }
    const layout::Row* rows = table_.rows;
    for (size_t k = 0; k < table_.count; ++k) vals_[k]->Append(Decode(rows[k], words, whole));
  }

private:
  Array<Double>& time_;
  layout::Table table_;
  std::vector<Array<Double>*> vals_;  // row k -> item k + 2
  size_t lastColumn_;
  bool whole_[kMaxColumns] = {};
  Double base_ = -1.0;  // -1: not yet set
};

}  // namespace

bool ImportLoggerRecording(std::string_view text, const String* fileName, layout::Table table) {
  if (table.count == 0) return false;
  size_t lastColumn = 4;
  for (size_t k = 0; k < table.count; ++k)
    lastColumn = std::max<size_t>({lastColumn, table.rows[k].col, table.rows[k].col2});
  if (lastColumn >= kMaxColumns) return false;

  Frame frame(text, fileName);
  if (!frame.Ok()) return false;
  std::vector<Array<Double>*> vals;
  vals.reserve(table.count);
  for (size_t k = 0; k < table.count; ++k) {
    const layout::Row& row = table.rows[k];
    auto item = AddItem(row.name, row.shown);
    frame.AddChannel(item);
    vals.push_back(&item->Vals);
  }
  frame.ShowProgress();

  // The header line is passed over unread.
  size_t first = text.size();
  FindLineEnd<LineEnd::CRLF>(text, 0, &first);
  RecordingReader reader(frame, table, std::move(vals), lastColumn);
  frame.Scan<LineEnd::CRLF>(first, [&](std::string_view line, bool ended) { reader.Line(line, ended); });
  return frame.Finish();
}

bool ImportKorvelLogger(std::string_view text, const String* fileName) {
  return ImportLoggerRecording(text, fileName, layout::CurrentLayout());
}

bool ImportKorvelLoggerOld(std::string_view text, const String* fileName) {
  return ImportLoggerRecording(text, fileName, layout::OldLayout());
}
