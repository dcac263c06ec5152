// The writers of the generated logs: header and data lines of every format,
// from the engine model (LogGenEngine) and the channel tables (LogGenChannels).
#include "bench/LogGen.h"

#include "bench/LogGenChannels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace loggen {
namespace {

// Buffered text goes to the sink once this size is reached. The test is made at line ends, so a
// piece holds whole lines and may exceed this by part of a line; the extra 4096 bytes reserved
// leave room for that.
constexpr size_t kChunk = 1 << 20;

class Out {
public:
  explicit Out(const std::function<void(std::string_view)>* sink) : sink_(sink) { buf_.reserve(kChunk + 4096); }
  void Put(char c) { buf_ += c; }
  void Put(std::string_view s) { buf_ += s; }
  void Int(Int64 v) {
    char b[24];
    auto r = std::to_chars(b, b + sizeof b, v);
    buf_.append(b, r.ptr);
  }
  // r / 10^decimals with exactly `decimals` digits after the point.
  void Fixed(Int64 r, int decimals) {
    if (decimals == 0) return Int(r);
    if (r < 0) {
      // The sign is written apart because the whole part loses it: -50 with 3 decimals gives 0 for
      // r / p, yet must read -0.050.
      Put('-');
      r = -r;
    }
    Int64 p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    Int(r / p);
    Put('.');
    char b[24];
    Int64 f = r % p;
    // Filled from the last digit back so that leading zeros stay: 50 with 3 decimals gives 050.
    for (int i = decimals - 1; i >= 0; --i, f /= 10) b[i] = static_cast<char>('0' + f % 10);
    buf_.append(b, static_cast<size_t>(decimals));
  }
  // v must lie in 0 to 99.
  void Two(Int64 v) {
    Put(static_cast<char>('0' + v / 10));
    Put(static_cast<char>('0' + v % 10));
  }
  void EndLine() {
    if (buf_.size() >= kChunk) Flush();
  }
  void Flush() {
    if (sink_ && !buf_.empty()) (*sink_)(buf_);
    buf_.clear();
  }

private:
  const std::function<void(std::string_view)>* sink_;
  std::string buf_;
};

Int64 Pow10(int d) {
  Int64 p = 1;
  while (d-- > 0) p *= 10;
  return p;
}

// A table entry with its source and ordinal looked up once, so that SourceOf's name tests are not
// repeated for every line. ch points into the static channel tables.
struct Compiled {
  const Channel* ch;
  Source source;
  int ordinal;
};

// Line keeps nothing from one call to the next, so lines can be asked for in any order and
// LineValues can go straight to one of them.
class Generator {
public:
  Generator(Kind kind, Int64 lines) : kind_(kind), interval_(IntervalMs(lines)) {
    if (kind == Kind::Logger || kind == Kind::LoggerOld) {
      for (const Channel& c : kind == Kind::Logger ? CurrentChannels() : OldChannels())
        compiled_.push_back({&c, SourceOf(c.name), Ordinal(c.name)});
      // Data columns after the first three: 42 words are columns 4 to 45, 38 are columns 4 to 41.
      words_ = kind == Kind::Logger ? 42 : 38;
    }
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names{"Time"};
    for (const Compiled& c : compiled_) names.emplace_back(c.ch->name);
    if (kind_ == Kind::User) {
      for (const TextChannel& c : TextChannels()) {
        std::string_view h = c.userHeader;
        // "Sensors.Coolant_Temp" gives "Coolant_Temp". Without a dot, rfind's npos plus 1 is 0 and
        // the whole name stays.
        names.emplace_back(h.substr(h.rfind('.') + 1));
      }
    } else if (kind_ == Kind::Dealer) {
      for (const TextChannel& c : TextChannels()) names.emplace_back(c.dealerName);
    }
    return names;
  }

  void Header(Out& o) const {
    switch (kind_) {
      case Kind::Logger:
      case Kind::LoggerOld:
        o.Put(kind_ == Kind::Logger ? "sample,time,Log" : "sample,time,RPM");
        for (int i = 1; i <= words_; ++i) {
          o.Put(',');
          o.Int(i);
        }
        o.Put("\r\n");
        break;
      case Kind::User:
        o.Put("Interval (ms),");
        o.Int(interval_);
        o.Put("\nDateTime,21/12/2026 07:30:00\n");
        for (const TextChannel& c : TextChannels()) {
          o.Put(',');
          o.Put(c.userHeader);
        }
        o.Put('\n');
        break;
      case Kind::Dealer:
        o.Put("Created\t21/12/2026 07:30:00\r\nCalibration\tKV-2291 rev 4\r\nTimestamp (ms)");
        for (const TextChannel& c : TextChannels()) {
          o.Put('\t');
          o.Put(c.dealerName);
        }
        o.Put("\t\r\n");
        break;
    }
  }

  // Writes data line n (from 0) to o when given, and its samples to values when given.
  void Line(Int64 n, Out* o, std::vector<double>* values) const {
    const State s = Engine(n, interval_);
    if (values) values->clear();
    if (kind_ == Kind::User || kind_ == Kind::Dealer) TextLine(n, s, o, values);
    else LoggerLine(n, s, o, values);
  }

private:
  void TextLine(Int64 n, const State& s, Out* o, std::vector<double>* values) const {
    const Int64 ms = n * interval_;
    const char sep = kind_ == Kind::User ? ',' : '\t';
    if (kind_ == Kind::User) {
      // For 27000020 ms into the day, h is 7, m is 30 and sms is 20, printed as 07:30:00.020;
      // Fixed writes just one digit before the point there, hence the added 0.
      const Int64 tod = (kStartOfDayMs + ms) % kDayMs;
      const Int64 h = tod / 3600000, m = tod / 60000 % 60, sms = tod % 60000;
      if (o) {
        o->Put("21/12/2026:1:");
        o->Two(h);
        o->Put(':');
        o->Two(m);
        o->Put(':');
        if (sms < 10000) o->Put('0');
        o->Fixed(sms, 3);
      }
      if (values) {
        // Goes through hours, minutes and seconds in doubles, as a reader of the printed clock
        // would, so the expected value carries the same rounding.
        auto tod0 = [](Int64 t) {
          return (static_cast<double>(t / 3600000) * 3600 + static_cast<double>(t / 60000 % 60) * 60) +
                 static_cast<double>(t % 60000) / 1000;
        };
        values->push_back(n == 0 ? 0 : (tod0(tod) - tod0(kStartOfDayMs)) * 1000);
      }
    } else {
      if (o) o->Int(kStartOfDayMs + ms);
      if (values) values->push_back(static_cast<double>(ms));
    }
    for (const TextChannel& c : TextChannels()) {
      // Text and value both come from the rounded r: 14.6996 with 3 decimals is printed as 14.700
      // and expected as 14.7.
      const Int64 r = std::llround(c.value(s) * static_cast<double>(Pow10(c.decimals)));
      if (o) {
        o->Put(sep);
        o->Fixed(r, c.decimals);
      }
      if (values) values->push_back(static_cast<double>(r) / static_cast<double>(Pow10(c.decimals)));
    }
    if (o) {
      o->Put(kind_ == Kind::User ? "\n" : "\t\r\n");
      o->EndLine();
    }
  }

  void LoggerLine(Int64 n, const State& s, Out* o, std::vector<double>* values) const {
    // Indexed by column number, so entries 0 to 3 stay unused.
    UInt64 word[46] = {};
    // No channel of the old table lies in column 20; it gets a number that changes from line to
    // line and is in no expected value.
    if (kind_ == Kind::LoggerOld) word[20] = (static_cast<UInt64>(n) * 2654435761u) & 0xFFFFFFFFu;
    const double seconds = static_cast<double>(n * interval_) / 1000;
    if (values) values->push_back((seconds - 0.0) * 1000);
    // Carries the MAP sample to MAP-PSI, which must come later in the table.
    double mapRaw = 0;
    for (const Compiled& c : compiled_) {
      const Channel& ch = *c.ch;
      const double v = c.source(s, c.ordinal);
      double sample = 0;
      switch (ch.special) {
        case Special::Plain: {
          const Int64 mask = (Int64(1) << ch.bits) - 1;
          Int64 r = std::llround(ch.scaled ? v * 100 : v);
          if (ch.sign == 16) {
            // A negative number becomes its two's complement within the field: -5 is stored as
            // 65531. Left negative, its high bits would spill over the neighbours in the word.
            r = std::clamp<Int64>(r, -32768, 32767);
            if (r < 0) r += 65536;
          } else if (ch.sign == 8) {
            r = std::clamp<Int64>(r, -128, 127);
            if (r < 0) r += 256;
          } else {
            r = std::clamp<Int64>(r, 0, mask);
          }
          word[ch.col] |= static_cast<UInt64>(r) << ch.low;
          // From here the stored number is read back as an importer would, so clamping and
          // rounding show up in the sample: 65531 becomes -5 again.
          sample = static_cast<double>(r);
          if (ch.sign == 16 && sample >= 32768) sample -= 65536;
          if (ch.sign == 8 && sample >= 128) sample -= 256;
          if (ch.scaled) sample *= 0.01;
          if (std::string_view(ch.name) == "MAP") mapRaw = sample;
          break;
        }
        case Special::MapPsi: sample = ConvertMBar(static_cast<Int32>(mapRaw * 10)); break;
        case Special::RpmLimit: {
          // 16 bits across two columns: 7000 puts 27 in the low byte of column 12 and 88 in the
          // top byte of column 13.
          const UInt64 r = static_cast<UInt64>(std::clamp<Int64>(std::llround(v), 0, 65535));
          word[12] |= r >> 8;
          word[13] |= (r & 255) << 24;
          sample = static_cast<double>(r);
          break;
        }
        case Special::Whole:
          // Plain assignment, as a Whole channel has its column to itself.
          word[ch.col] = static_cast<UInt64>(std::clamp<Int64>(std::llround(v), 0, 4294967295));
          sample = static_cast<double>(word[ch.col]);
          break;
        case Special::Unsettled: break;
        case Special::Joined: {
          // 170 splits into 2 and 42 for columns 10 and 11, or into 21 and 2 for columns 40 and
          // 41.
          const UInt64 r = static_cast<UInt64>(std::clamp<Int64>(std::llround(v), 0, 255));
          if (ch.col == 10) {  // Inlet_Air_Temp: bits 7-6 in column 10, 5-0 in column 11
            word[10] |= r >> 6;
            word[11] |= (r & 63) << 26;
          } else {  // ETCDutyCycle: bits 7-3 in column 40, 2-0 in column 41
            word[40] |= r >> 3;
            word[41] |= (r & 7) << 29;
          }
          sample = static_cast<double>(r);
          break;
        }
      }
      if (values) values->push_back(sample);
    }
    // Channels share words, so nothing can be printed before the loop has gone through all of
    // them.
    if (!o) return;
    o->Int(n + 1);
    o->Put(',');
    o->Fixed(n * interval_, 3);
    o->Put(',');
    o->Int(kind_ == Kind::Logger ? 1 : std::llround(s.rpm));
    for (int col = 4; col < 4 + words_; ++col) {
      o->Put(',');
      o->Int(static_cast<Int64>(word[col]));
    }
    o->Put("\r\n");
    o->EndLine();
  }

  Kind kind_;
  Int64 interval_;
  int words_ = 0;
  std::vector<Compiled> compiled_;
};

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Logger: return "logger";
    case Kind::LoggerOld: return "logger-old";
    case Kind::User: return "user";
    case Kind::Dealer: return "dealer";
  }
  return "";
}

bool ParseKind(std::string_view name, Kind* kind) {
  for (Kind k : {Kind::Logger, Kind::LoggerOld, Kind::User, Kind::Dealer}) {
    if (name == KindName(k)) {
      *kind = k;
      return true;
    }
  }
  return false;
}

Int64 IntervalMs(Int64 lines) {
  const Int64 left = kDayMs - kStartOfDayMs - 1;
  // With 100 ms left, 6 lines need 5 steps of 20 and fit; 7 lines get 100 / 6 = 16. The floor of 1
  // lets still longer logs pass midnight, where TextLine wraps the clock.
  if (lines <= 1 || (lines - 1) * 20 <= left) return 20;
  return std::max<Int64>(1, left / (lines - 1));
}

void WriteLog(Kind kind, Int64 lines, const std::function<void(std::string_view)>& sink) {
  Generator g(kind, lines);
  Out o(&sink);
  g.Header(o);
  for (Int64 n = 0; n < lines; ++n) g.Line(n, &o, nullptr);
  o.Flush();
}

std::string MakeLog(Kind kind, Int64 lines) {
  std::string text;
  WriteLog(kind, lines, [&](std::string_view piece) { text += piece; });
  return text;
}

std::string MakeLog(std::string_view kindName, Int64 lines) {
  Kind kind;
  if (!ParseKind(kindName, &kind)) throw std::invalid_argument("unknown log format: " + std::string(kindName));
  return MakeLog(kind, lines);
}

bool WriteLogFile(Kind kind, Int64 lines, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  WriteLog(kind, lines, [&](std::string_view piece) {
    if (ok && std::fwrite(piece.data(), 1, piece.size(), f) != piece.size()) ok = false;
  });
  // Buffered data may fail to reach the disk as late as here.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

std::vector<std::string> ItemNames(Kind kind) { return Generator(kind, 0).Names(); }

// lines must be that of the whole log, since it sets the interval and so the time of the line.
std::vector<Double> LineValues(Kind kind, Int64 line, Int64 lines) {
  std::vector<Double> values;
  Generator(kind, lines).Line(line, nullptr, &values);
  return values;
}

}  // namespace loggen
