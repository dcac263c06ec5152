// Logger recordings: a header line, then data lines ending with CR LF. Column
// 2 ends with the line's time in seconds; the data words from column 4 on are
// decoded by the layout's channel table.
#include "import/ChannelLayout.h"
#include "import/FieldReader.h"
#include "import/ImportFrame.h"
#include "import/LoggerHelpers.h"
#include "model/Globe.h"

#include <algorithm>
#include <cstring>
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

// The table made ready for the hot loop; shared by every reader of an import.
struct Compiled {
  layout::Table table;
  size_t lastColumn = 4;
  std::vector<PlainRow> plain;
  std::vector<UInt32> special;
  bool isWhole[kMaxColumns] = {};

  Compiled(layout::Table t, size_t last) : table(t), lastColumn(last) {
    for (UInt32 k = 0; k < t.count; ++k) {
      const layout::Row& r = t.rows[k];
      if (r.kind == layout::Field) {
        plain.push_back(Compile(r, k));
      } else {
        special.push_back(k);
        if (r.kind == layout::Whole) isWhole[r.col] = true;
      }
    }
  }
};

// Decodes data lines; one per thread.
class Decoder {
public:
  explicit Decoder(const Compiled& c) : c_(c) {}

  // Reads a line: its time value into *time and row k's sample into
  // out[k * stride]. False for a line that is not read: an empty one, or a
  // last line without a line end that lacks columns.
  bool Decode(std::string_view line, bool ended, Double* time, Double* out, size_t stride) {
    if (line.empty()) return false;
    std::string_view timeField;
    const char* p = line.data();
    const char* end = p + line.size();
    const size_t lastColumn = c_.lastColumn;
    size_t col = 1;
    for (;; ++col, ++p) {
      if (col >= 4) {
        if (c_.isWhole[col]) {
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
      if (p == end || col == lastColumn) break;
    }
    // A last line without a line end is read only when it holds every column.
    if (!ended && col < lastColumn) return false;
    for (size_t c = std::max<size_t>(col + 1, 4); c <= lastColumn; ++c) words_[c] = 0, whole_[c] = 0;

    *time = LastWordValue(timeField);
    for (const PlainRow& r : c_.plain) {
      const UInt64 raw = (UInt64{words_[r.col]} >> r.low) & r.mask;
      Double v = static_cast<Double>(raw);
      if (raw >= r.limit) v = v - r.sub;
      out[r.out * stride] = v * r.scale;
    }
    for (UInt32 k : c_.special) out[k * stride] = DecodeSpecial(c_.table.rows[k], words_, whole_);
    return true;
  }

private:
  const Compiled& c_;
  UInt32 words_[kMaxColumns] = {};
  Double whole_[kMaxColumns] = {};
};

// Samples are gathered for a block of lines, then written channel by
// channel: a hundred channels written a sample at a time would each take a
// cache miss every few lines.
constexpr size_t kBlock = 64;

// Times in seconds; the first data line sets the time base, whatever it reads.
constexpr TimeRule kRecordingTime{.MsPerUnit = 1000};

class RecordingReader final : public LineHandler {
public:
  RecordingReader(Frame& frame, const Compiled& compiled, std::vector<Array<Double>*> vals)
      : frame_(frame),
        compiled_(compiled),
        vals_(std::move(vals)),
        decoder_(compiled),
        block_(compiled.table.count * kBlock) {}

  void Line(std::string_view line, bool ended) override {
    Double t;
    if (!decoder_.Decode(line, ended, &t, block_.data() + filled_, kBlock)) return;
    frame_.AppendTime(t);
    if (++filled_ == kBlock) Flush();
  }

  // Appends the buffered samples to their channels.
  void Flush() {
    for (size_t k = 0; k < compiled_.table.count; ++k) {
      const Double* b = block_.data() + k * kBlock;
      vals_[k]->vec().insert(vals_[k]->vec().end(), b, b + filled_);
    }
    filled_ = 0;
  }

  // Every line after the header is read alike.
  bool Settled() const override { return true; }
  std::vector<Array<Double>*> Channels() override { return vals_; }

  // One worker's reading: blocks of lines written at their rows.
  class RecordingSlicer final : public Slicer {
  public:
    RecordingSlicer(const Compiled& c, Double* const* columns)
        : decoder_(c), count_(c.table.count), cols_(columns), block_(c.table.count * kBlock) {}
    LineKind Parse(std::string_view line, bool ended, size_t row) override {
      if (filled_ == 0) first_ = row;
      if (!decoder_.Decode(line, ended, &cols_[0][row], block_.data() + filled_, kBlock)) return LineKind::Skip;
      if (++filled_ == kBlock) Flush();
      return LineKind::Data;
    }
    void Flush() override {
      for (size_t k = 0; k < count_; ++k)
        std::memcpy(cols_[k + 1] + first_, block_.data() + k * kBlock, filled_ * sizeof(Double));
      filled_ = 0;
    }

  private:
    Decoder decoder_;
    size_t count_;
    Double* const* cols_;
    std::vector<Double> block_;
    size_t filled_ = 0, first_ = 0;
  };
  std::unique_ptr<Slicer> MakeSlicer(Double* const* columns) const override {
    return std::make_unique<RecordingSlicer>(compiled_, columns);
  }

private:
  Frame& frame_;
  const Compiled& compiled_;
  std::vector<Array<Double>*> vals_;  // row k -> item k + 2
  Decoder decoder_;
  std::vector<Double> block_;  // row k's samples of the block at k * kBlock
  size_t filled_ = 0;
};

ImportResult ReadRecording(const LogSource& log, const String* fileName, layout::Table table,
                           const ImportProgress& progress) {
  if (table.count == 0) return {};
  size_t lastColumn = 4, names = 0;
  for (size_t k = 0; k < table.count; ++k) {
    lastColumn = std::max<size_t>({lastColumn, table.rows[k].col, table.rows[k].col2});
    names += std::strlen(table.rows[k].name);
  }
  if (lastColumn >= kMaxColumns) return {};
  const Compiled compiled(table, lastColumn);

  Frame frame(log, fileName, progress, LineEnd::CRLF, kRecordingTime);
  if (!frame.Ok() || !frame.Affords(table.count + 1, frame.LineBound(), table.count, names)) return frame.Finish();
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
  const size_t first = frame.SkipLine(0);
  RecordingReader reader(frame, compiled, std::move(vals));
  frame.ReadLines(first, reader);
  reader.Flush();
  return frame.Finish();
}

}  // namespace

ImportResult ImportLoggerRecording(const LogSource& log, const String* fileName, layout::Table table,
                                   const ImportProgress& progress) {
  return Guarded([&] { return ReadRecording(log, fileName, table, progress); });
}

ImportResult ImportKorvelLogger(const LogSource& log, const String* fileName, const ImportProgress& progress) {
  return ImportLoggerRecording(log, fileName, layout::CurrentLayout(), progress);
}

ImportResult ImportKorvelLoggerOld(const LogSource& log, const String* fileName, const ImportProgress& progress) {
  return ImportLoggerRecording(log, fileName, layout::OldLayout(), progress);
}
