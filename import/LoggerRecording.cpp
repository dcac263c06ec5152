// Logger recordings: a header line, then data lines ending with CR LF. Column
// 2 ends with the line's time in seconds; the data words from column 4 on are
// decoded by the layout's channel table.
#include "import/ChannelLayout.h"
#include "import/FieldReader.h"
#include "import/ImportFrame.h"
#include "import/LoggerHelpers.h"
#include "model/Globe.h"

#include <algorithm>
#include <limits>

using namespace importframe;
using namespace fieldreader;

namespace {

constexpr size_t kMaxColumns = 64;

inline UInt64 FieldOf(const UInt32* words, UInt8 col, UInt8 low, UInt8 bits) {
  const UInt64 w = words[col];
  return low >= 64 ? 0 : (w >> low) & ((UInt64{1} << bits) - 1);
}

// A row of kind Field, ready for the hot loop: the raw field, the signed
// reading as "at least limit: minus sub", and the scale (1 for none).
struct PlainRow {
  UInt32 out;  // the row's index in the table
  UInt8 col, low;
  UInt64 mask, limit;
  Double sub, scale;
};

PlainRow Compile(const layout::Row& r, UInt32 out) {
  PlainRow p{out, r.col, r.low, (UInt64{1} << r.bits) - 1, std::numeric_limits<UInt64>::max(), 0, 1};
  if (r.low >= 64) p.low = 0, p.mask = 0;
  if (r.sign == layout::Sign16) p.limit = 32768, p.sub = 65536;  // Signed
  if (r.sign == layout::Sign8) p.limit = 128, p.sub = 256;       // Signed8
  if (r.scaled) p.scale = 0.01;
  return p;
}

Double DecodeSpecial(const layout::Row& r, const UInt32* words, const Double* whole) {
  switch (r.kind) {
    case layout::MapPsi:
      return Globe::ConvertmBar(ToInt32(static_cast<Double>(FieldOf(words, r.col, r.low, r.bits)) * 10));
    case layout::Joined: {
      Double v = static_cast<Double>((FieldOf(words, r.col, r.low, r.bits) << r.bits2) +
                                     FieldOf(words, r.col2, r.low2, r.bits2));
      if (r.sign == layout::Sign16) v = Signed(v);
      if (r.sign == layout::Sign8) v = Signed8(v);
      return r.scaled ? v * 0.01 : v;
    }
    case layout::Whole: return whole[r.col];
    case layout::Field: break;
  }
  return 0;
}

class RecordingReader {
public:
  RecordingReader(Frame& frame, layout::Table table, std::vector<Array<Double>*> vals, size_t lastColumn)
      : time_(frame.TimeVals()),
        table_(table),
        vals_(std::move(vals)),
        lastColumn_(lastColumn),
        block_(table.count * kBlock) {
    for (UInt32 k = 0; k < table.count; ++k) {
      const layout::Row& r = table.rows[k];
      if (r.kind == layout::Field) {
        plain_.push_back(Compile(r, k));
      } else {
        special_.push_back(k);
        if (r.kind == layout::Whole) isWhole_[r.col] = true;
      }
    }
  }

  void Line(std::string_view line, bool ended) {
    if (line.empty()) return;
    std::string_view timeField;
    const char* p = line.data();
    const char* end = p + line.size();
    size_t col = 1;
    for (;; ++col, ++p) {
      if (col >= 4) {
        if (isWhole_[col]) {
          whole_[col] = ReadField(p, end, ',');
          words_[col] = ToUInt32(whole_[col]);
        } else {
          words_[col] = ReadWord(p, end, ',');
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
    for (size_t c = std::max<size_t>(col + 1, 4); c <= lastColumn_; ++c) words_[c] = 0, whole_[c] = 0;

    const Double t = ReadValue(LastPart(timeField, ' '));
    if (!baseSet_) {
      base_ = t;
      baseSet_ = true;
      time_.Append(0);
    } else {
      time_.Append((t - base_) * 1000);
    }

    Double* out = block_.data() + filled_;
    for (const PlainRow& r : plain_) {
      const UInt64 raw = (UInt64{words_[r.col]} >> r.low) & r.mask;
      Double v = static_cast<Double>(raw);
      if (raw >= r.limit) v = v - r.sub;
      out[r.out * kBlock] = v * r.scale;
    }
    for (UInt32 k : special_) out[k * kBlock] = DecodeSpecial(table_.rows[k], words_, whole_);
    if (++filled_ == kBlock) Flush();
  }

  // Appends the buffered samples to their channels.
  void Flush() {
    for (size_t k = 0; k < table_.count; ++k) {
      const Double* b = block_.data() + k * kBlock;
      vals_[k]->vec().insert(vals_[k]->vec().end(), b, b + filled_);
    }
    filled_ = 0;
  }

private:
  // Samples are gathered for a block of lines, then appended channel by
  // channel: a hundred channels written a sample at a time would each take a
  // cache miss every few lines.
  static constexpr size_t kBlock = 64;

  Array<Double>& time_;
  layout::Table table_;
  std::vector<Array<Double>*> vals_;  // row k -> item k + 2
  size_t lastColumn_;
  std::vector<PlainRow> plain_;
  std::vector<UInt32> special_;
  bool isWhole_[kMaxColumns] = {};
  UInt32 words_[kMaxColumns] = {};
  Double whole_[kMaxColumns] = {};
  // A flag of its own: a first line at -1 s is a time like any other.
  bool baseSet_ = false;
  Double base_ = 0;
  std::vector<Double> block_;  // row k's samples of the block at k * kBlock
  size_t filled_ = 0;
};

}  // namespace

ImportResult ImportLoggerRecording(std::string_view text, const String* fileName, layout::Table table,
                                   const ImportProgress& progress) {
  if (table.count == 0) return {};
  size_t lastColumn = 4;
  for (size_t k = 0; k < table.count; ++k)
    lastColumn = std::max<size_t>({lastColumn, table.rows[k].col, table.rows[k].col2});
  if (lastColumn >= kMaxColumns) return {};

  Frame frame(text, fileName, progress);
  if (!frame.Ok()) return {};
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
  reader.Flush();
  return frame.Finish();
}

ImportResult ImportKorvelLogger(std::string_view text, const String* fileName, const ImportProgress& progress) {
  return ImportLoggerRecording(text, fileName, layout::CurrentLayout(), progress);
}

ImportResult ImportKorvelLoggerOld(std::string_view text, const String* fileName, const ImportProgress& progress) {
  return ImportLoggerRecording(text, fileName, layout::OldLayout(), progress);
}
