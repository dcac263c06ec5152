// Logger recordings in the old channel layout. The expected samples come from
// a reading of the layout of its own: each data word written out from bit 31
// down, with the lists of signed and scaled channels, so that a slip in this
// file or in the importer's table shows as a difference between the two.
#include <map>
#include <set>
#include <sstream>

#include "tests/import/ImportTestUtil.h"

namespace {
using namespace importtest;

// The channels in item order (item 2 onward) and the ones shown by default.
const char* const kNames[] = {
    "RPM",
    "Target_AFR",
    "Final_AFR1",
    "Final_AFR2",
    "MAP",
    "MAP-PSI",
    "Spark_Advance_Log",
    "Primary_FuelPressure",
    "Secondary_FuelPressure",
    "Pressure_Ratio",
    "TPS",
    "Primary_Injector_Duty",
    "Exhaust_Backpressure",
    "VSS",
    "DrivenWheelSpeed",
    "NonDrivenWheelSpeed",
    "TCS_Spark_RTD",
    "WasteGate_Duty",
    "WasteGate_SetPoint",
    "Radiator_Pressure",
    "Oil_Pressure",
    "Coolant_Temp",
    "Inlet_Air_Temp",
    "Drivers_Information_Light",
    "High_Low_Switch",
    "Transmission_Pressure",
    "Stage1_Engaged",
    "Stage2_Engaged",
    "Stage3_Engaged",
    "Stage4_Engaged",
    "Stage1_Armed",
    "Stage2_Armed",
    "Stage3_Armed",
    "Stage4_Armed",
    "Current_RPM_Limit",
    "TwoStep_ADC",
    "Launch_Time",
    "Nitrous_Pressure1",
    "Nitrous_Pressure2",
    "Nitrous_Pressure3",
    "Nitrous_Pressure4",
    "TurboSpeed1",
    "TurboSpeed2",
    "Knock_CYL1_RTD",
    "Knock_CYL2_RTD",
    "Knock_CYL3_RTD",
    "Knock_CYL4_RTD",
    "Knock_CYL5_RTD",
    "Knock_CYL6_RTD",
    "Knock_CYL7_RTD",
    "Knock_CYL8_RTD",
    "Delta_TPS",
    "O2Fuel_MultA",
    "O2Fuel_MultB",
    "MIL",
    "DesiredGear",
    "ManualMode",
    "ShifterPosition",
    "TCC",
    "SlipPercent",
    "EGT1",
    "OilTemp",
    "TransTemp",
    "EncoderFaultCount",
    "WasteGatePressure",
    "ExhaustBackPressure2",
    "TPS2",
    "APP1",
    "APP2",
    "EthanolContent",
    "WasteGateDecreaseDutyCycle",
    "DriveShaftRPMAllowed",
    "PrimaryCompensatedInjectorFlow",
    "SecondaryCompensatedInjectorFlow",
    "TimeSinceRun",
    "EGT2",
    "BatteryVolts",
    "BrakePressure",
    "MassAirFlow",
    "InjectorPW1",
    "InjectorPW2",
    "InjectorPW3",
    "InjectorPW4",
    "InjectorPW5",
    "InjectorPW6",
    "InjectorPW7",
    "InjectorPW8",
    "InjectorPW9",
    "InjectorPW10",
    "InjectorPW11",
    "InjectorPW12",
    "KnockEnergyCyl1",
    "KnockEnergyCyl2",
    "KnockEnergyCyl3",
    "KnockEnergyCyl4",
    "KnockEnergyCyl5",
    "KnockEnergyCyl6",
    "KnockEnergyCyl7",
    "KnockEnergyCyl8",
    "OnIdle",
    "EncoderState",
    "TractionControlActive",
    "TractionControlEnabled",
    "RevLimiterActive",
    "ETCDutyCycle",
    "ETCIterm",
    "IBoostPosition",
    "DriveShaft_RPM",
};
// Item 1 of a log is Time, so the name at index k belongs to item k + 2 and the last of the 108
// names to item 109.
constexpr int kChannels = sizeof kNames / sizeof kNames[0];
// Looked up by name: a channel that is not in this set is expected to be inactive.
const std::set<String> kShown = {"RPM",
                                 "Target_AFR",
                                 "Final_AFR1",
                                 "Final_AFR2",
                                 "MAP",
                                 "MAP-PSI",
                                 "Spark_Advance_Log",
                                 "TPS",
                                 "Primary_Injector_Duty",
                                 "VSS",
                                 "Coolant_Temp",
                                 "Inlet_Air_Temp",
                                 "OilTemp",
                                 "BatteryVolts",
                                 "MassAirFlow",
                                 "InjectorPW1"};
// Fields of 16 bits read as two's complement: a raw value from 32768 up stands for raw - 65536, so
// 65535 means -1. The spelling must match kWords, as a channel not found here is taken as
// unsigned.
const std::set<String> kSigned16 = {"Spark_Advance_Log", "Delta_TPS", "OilTemp", "TransTemp", "DriveShaft_RPM"};
// The same for fields of 8 bits: from 128 up, raw stands for raw - 256, so 129 means -127.
const std::set<String> kSigned8 = {"TCS_Spark_RTD",  "Knock_CYL1_RTD", "Knock_CYL2_RTD",
                                   "Knock_CYL3_RTD", "Knock_CYL4_RTD", "Knock_CYL5_RTD",
                                   "Knock_CYL6_RTD", "Knock_CYL7_RTD", "Knock_CYL8_RTD"};
// Multiplied by 0.01 after the sign is settled. A channel may be in this set and in a signed one:
// Spark_Advance_Log with raw 65535 becomes -1 and then -0.01.
const std::set<String> kScaled = {"Target_AFR",  "Final_AFR1", "Final_AFR2",   "Spark_Advance_Log", "Pressure_Ratio",
                                  "Launch_Time", "Delta_TPS",  "O2Fuel_MultA", "O2Fuel_MultB",      "BatteryVolts"};

// Each data word, from bit 31 down: "high-low name" or "bit name"; "-" for
// bits that are not read; "name:high-low" for those bits of a joined value;
// "a+b" for two channels on the same bits; "whole name" for a number taken as
// it stands.
const std::pair<int, const char*> kWords[] = {
    {4, "31-16 Spark_Advance_Log; 15-8 Primary_FuelPressure; 7-0 Secondary_FuelPressure"},
    {5, "31-16 Pressure_Ratio; 15-8 TPS; 7-0 Primary_Injector_Duty"},
    {6, "31-16 Target_AFR; 15-0 Final_AFR1"},
    {7, "31-16 Final_AFR2; 15-0 MAP+MAP-PSI"},
    {8, "31-24 Exhaust_Backpressure; 23-16 VSS; 15-8 DrivenWheelSpeed; 7-0 NonDrivenWheelSpeed"},
    {9, "31-24 TCS_Spark_RTD; 23-16 WasteGate_Duty; 15-0 WasteGate_SetPoint"},
    {10, "31-26 -; 25-18 Radiator_Pressure; 17-10 Oil_Pressure; 9-2 Coolant_Temp; 1-0 Inlet_Air_Temp:7-6"},
    {11,
     "31-26 Inlet_Air_Temp:5-0; 25 Drivers_Information_Light; 24 High_Low_Switch; 23-8 Transmission_Pressure; "
     "7 Stage1_Engaged; 6 Stage2_Engaged; 5 Stage3_Engaged; 4 Stage4_Engaged; 3 Stage1_Armed; "
     "2 Stage2_Armed; 1 Stage3_Armed; 0 Stage4_Armed"},
    {12, "31-16 RPM; 15-0 Current_RPM_Limit"},
    {13, "31-16 TwoStep_ADC; 15-0 Launch_Time"},
    {14, "31-16 Nitrous_Pressure1; 15-0 Nitrous_Pressure2"},
    {15, "31-16 Nitrous_Pressure3; 15-0 Nitrous_Pressure4"},
    {16, "whole TurboSpeed1"},
    {17, "whole TurboSpeed2"},
    {18, "31-24 Knock_CYL1_RTD; 23-16 Knock_CYL2_RTD; 15-8 Knock_CYL3_RTD; 7-0 Knock_CYL4_RTD"},
    {19, "31-24 Knock_CYL5_RTD; 23-16 Knock_CYL6_RTD; 15-8 Knock_CYL7_RTD; 7-0 Knock_CYL8_RTD"},
    {20, "31-0 -"},
    {21, "31-16 Delta_TPS; 15-8 O2Fuel_MultA; 7-0 O2Fuel_MultB"},
    {22, "31 MIL; 30-28 DesiredGear; 27 ManualMode; 26-24 ShifterPosition; 23 TCC; 22-16 SlipPercent; 15-0 EGT1"},
    {23, "31-16 OilTemp; 15-0 TransTemp"},
    {24, "31-24 EncoderFaultCount; 23-16 WasteGatePressure; 15-8 ExhaustBackPressure2; 7-0 TPS2"},
    {25, "31-24 APP1; 23-16 APP2; 15-8 EthanolContent; 7-0 WasteGateDecreaseDutyCycle"},
    {26, "31-16 DriveShaftRPMAllowed; 15-0 PrimaryCompensatedInjectorFlow"},
    {27, "31-16 SecondaryCompensatedInjectorFlow; 15-0 TimeSinceRun"},
    {28, "31-16 EGT2; 15-0 BatteryVolts"},
    {29, "31-16 BrakePressure; 15-0 MassAirFlow"},
    {30, "31-16 InjectorPW1; 15-0 InjectorPW2"},
    {31, "31-16 InjectorPW3; 15-0 InjectorPW4"},
    {32, "31-16 InjectorPW5; 15-0 InjectorPW6"},
    {33, "31-16 InjectorPW7; 15-0 InjectorPW8"},
    {34, "31-16 InjectorPW9; 15-0 InjectorPW10"},
    {35, "31-16 InjectorPW11; 15-0 InjectorPW12"},
    {36, "31-16 KnockEnergyCyl1; 15-0 KnockEnergyCyl2"},
    {37, "31-16 KnockEnergyCyl3; 15-0 KnockEnergyCyl4"},
    {38, "31-16 KnockEnergyCyl5; 15-0 KnockEnergyCyl6"},
    {39, "31-16 KnockEnergyCyl7; 15-0 KnockEnergyCyl8"},
    {40,
     "31-17 -; 16-13 OnIdle; 12-8 EncoderState; 7 TractionControlActive; 6 TractionControlEnabled; "
     "5 RevLimiterActive; 4-0 ETCDutyCycle:7-3"},
    {41, "31-29 ETCDutyCycle:2-0; 28-21 ETCIterm; 20-16 IBoostPosition; 15-0 DriveShaft_RPM"},
};

// Bits high..low of a column, placed at bits valueLow.. of a channel's value.
struct Piece {
  // Both ends are inclusive, so a piece is high - low + 1 bits wide. Inlet_Air_Temp has two: bits
  // 1-0 of column 10 with valueLow 6, and bits 31-26 of column 11 with valueLow 0.
  int col, high, low, valueLow;
};
// A channel is either put together from pieces or taken whole from one column; Expected looks at
// wholeCol first and then ignores the pieces.
struct Channel {
  String name;
  std::vector<Piece> pieces;
  // 0 means "made of pieces". It cannot be mistaken for a column, since columns count from 1.
  int wholeCol = 0;
};

// Reads "31-16" as {31, 16} and a single bit such as "7" as {7, 7}, so callers need no case of
// their own for one-bit fields. Text that does not start with a number makes stoi throw.
std::pair<int, int> Range(const std::string& s) {
  const size_t dash = s.find('-');
  if (dash == std::string::npos) return {std::stoi(s), std::stoi(s)};
  return {std::stoi(s.substr(0, dash)), std::stoi(s.substr(dash + 1))};
}

// The channels of kWords by name; fails the test on a word whose bits are not
// each given exactly once.
std::map<String, Channel> ParseWords() {
  // Entries are made on first use by name, which lets a value split over two columns gather its
  // second piece when the later word is reached.
  std::map<String, Channel> out;
  for (const auto& [col, text] : kWords) {
    std::istringstream in(text);
    std::string part;
    // Each part has to start at this bit, so a gap and an overlap both fail. It ends at -1 when
    // bit 0 has been given.
    int next = 31;  // the highest bit not yet given
    while (std::getline(in, part, ';')) {
      // Parts after the first start with the blank that follows the semicolon. It has to go,
      // because the split below is made at the first blank. front() needs a character, so the
      // table may hold no empty part.
      if (part.front() == ' ') part.erase(0, 1);
      const std::string bits = part.substr(0, part.find(' '));
      std::string names = part.substr(part.find(' ') + 1);
      // A whole number has no bit range to parse; setting next to -1 marks all 32 bits as given,
      // so that the check after the loop holds.
      if (bits == "whole") {
        out[names].name = names;
        out[names].wholeCol = col;
        next = -1;
        continue;
      }
      const auto [high, low] = Range(bits);
      EXPECT_EQ(high, next) << "column " << col << ": " << part;
      // Set from this part's own low bit even when the check above failed, so one slip in the
      // table does not make every later part of the word fail too. It also comes before the test
      // for "-", because unread bits count as given.
      next = low - 1;
      if (names == "-") continue;
      int valueLow = 0;
      // In "1-0 Inlet_Air_Temp:7-6" both ranges must be two bits wide; only the lower end, 6, is
      // kept as the place in the value. The suffix is then cut off so that both halves of the
      // value are filed under the same name.
      if (const size_t colon = names.find(':'); colon != std::string::npos) {
        const auto [vh, vl] = Range(names.substr(colon + 1));
        EXPECT_EQ(vh - vl, high - low) << part;
        valueLow = vl;
        names.erase(colon);
      }
      std::istringstream each(names);
      std::string name;
      // "MAP+MAP-PSI" gives both channels the same piece, bits 15-0 of column 7. They differ only
      // in how Expected converts the raw number.
      while (std::getline(each, name, '+')) {
        out[name].name = name;
        out[name].pieces.push_back({col, high, low, valueLow});
      }
    }
    EXPECT_EQ(next, -1) << "column " << col;
  }
  return out;
}

// One data line: the 38 data words of columns 4 to 41 (column 20 included).
struct Words {
  // Indexed by column number, hence 42 entries, of which 0 to 3 stay unused. Words not set are 0.
  // The 64-bit type leaves room for shifting a 32-bit word without overflow.
  UInt64 w[42] = {};
};

// What the layout gives for a channel of a line whose words are all well formed.
Double Expected(const Channel& c, const Words& line) {
  // The TurboSpeed columns are compared as plain numbers: no mask, sign or factor applies to them.
  if (c.wholeCol) return static_cast<Double>(line.w[c.wholeCol]);
  UInt64 raw = 0;
  for (const Piece& p : c.pieces) {
    // Ones for the width of the piece: bits 25-18 give (1 << 8) - 1 = 255. The 1 is 64 bits wide,
    // so even a piece of 32 bits would not overflow the shift.
    const UInt64 mask = (UInt64{1} << (p.high - p.low + 1)) - 1;
    // For Inlet_Air_Temp with 2 in column 10 and 5 << 26 in column 11, the first piece gives 2 <<
    // 6 = 128 and the second 5, together 133. The pieces do not overlap, so their order does not
    // matter.
    raw |= ((line.w[p.col] >> p.low) & mask) << p.valueLow;
  }
  Double v = static_cast<Double>(raw);
  // This calls the program's own conversion, so comparing with it checks the bits and the factor
  // 10 but not the conversion itself. The fixed results in ValueCases, such as 14.3 for a MAP of
  // 200, pin that down. The largest argument, 655350, fits an Int32.
  if (c.name == "MAP-PSI") return Globe::ConvertmBar(static_cast<Int32>(raw * 10));
  if (kSigned16.count(c.name) && raw >= 32768) v -= 65536;
  if (kSigned8.count(c.name) && raw >= 128) v -= 256;
  // Has to be a product, not a division by 100, because samples are compared exactly: 35 * 0.01 is
  // 0.35000000000000003, while 35 / 100 is 0.35.
  return kScaled.count(c.name) ? v * 0.01 : v;
}

// Names 41 columns, as many as Line writes, and carries its own CR LF.
const char* kHead =
    "sample,time,RPM,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,"
    "26,27,28,29,30,31,32,33,34,35,36,37,38\r\n";

// A data line of 41 columns; `text` replaces columns by number.
String Line(const Words& words, const String& time = "0", const std::map<int, String>& text = {}) {
  // The result has no line end; Recording or the test adds one. Column 3 is filled with 800
  // although the layout takes RPM from column 12, so an importer that read the RPM from column 3
  // would fail the tests that expect another value.
  String s;
  for (int col = 1; col <= 41; ++col) {
    if (col > 1) s += ',';
    // Looked up before the defaults, so a test can also replace columns 1 to 3, and an empty
    // string leaves the column empty.
    if (auto t = text.find(col); t != text.end()) s += t->second;
    else if (col == 1) s += "1";
    else if (col == 2) s += time;
    else if (col == 3) s += "800";
    else s += std::to_string(words.w[col]);
  }
  return s;
}

String Recording(const std::vector<String>& lines) {
  String text = kHead;
  // CR LF is what ends a line in this format; the Framing test shows that LF alone does not.
  for (const String& l : lines) text += l + "\r\n";
  return text;
}

class OldLayout : public ImportTest {
protected:
  // The samples of one data line, by channel name.
  static std::map<String, Double> Decode(const String& line) {
    // Clears what an earlier import left, so that each call starts from the same state and tests
    // can call this in a loop.
    Globe::ResetState();
    // Throws because the ASSERT macros return without a value and so cannot be used in a function
    // that returns one.
    if (!OpenLog(LogFormat::LoggerOld, Recording({line}), nullptr)) throw std::runtime_error("no log");
    std::map<String, Double> out;
    const File& f = Last();
    // Starts at 2 to leave out Time. Items count from 1 but samples from 0, so Vals(0) is the
    // sample of the only line.
    for (Int32 i = 2; i <= f.Items.Ubound(); ++i) out[f.Items(i)->Name] = f.Items(i)->Vals(0);
    return out;
  }
  // With all other words 0, a channel that wrongly reads from another column gives its zero value
  // and shows up.
  static Words One(int col, UInt64 word) {
    Words w;
    w.w[col] = word;
    return w;
  }
};

TEST_F(OldLayout, CreatesTheChannelsOfTheLayout) {
  // The header names only ten columns while the line has 41: the channels have to come from the
  // layout, not from the header.
  const String text = "sample,time,RPM,1,2,3,4,5,6,7\r\n" + Line(Words()) + "\r\n";
  ASSERT_EQ(DetectLogFormat(text), LogFormat::LoggerOld);
  ASSERT_TRUE(OpenLog(LogFormat::LoggerOld, text, nullptr));
  const File& f = Last();
  EXPECT_EQ(f.Name, "DemoFile.csv");
  // Both counts are written as literals, so that a channel dropped from kNames and from the
  // importer alike still fails. The 109 items are Time and the 108 channels.
  ASSERT_EQ(f.Items.Ubound(), 109);
  ASSERT_EQ(kChannels, 108);
  EXPECT_EQ(f.Items(1)->Name, "Time");
  EXPECT_FALSE(f.Items(1)->Active);
  for (int k = 0; k < kChannels; ++k) {
    const Item& item = *f.Items(k + 2);
    EXPECT_EQ(item.Name, kNames[k]) << k + 2;
    EXPECT_EQ(item.Active, kShown.count(kNames[k]) == 1) << kNames[k];
    EXPECT_EQ(item.Vals.Count(), 1) << kNames[k];
  }
  // Every channel is placed in the words exactly once.
  const auto channels = ParseWords();
  // The size catches a name that stands only in kWords, for instance a misspelt one; the loop
  // catches a channel that no word mentions.
  EXPECT_EQ(channels.size(), size_t{kChannels});
  for (const char* n : kNames) EXPECT_EQ(channels.count(n), 1u) << n;
}

// Lines that set every bit alone, every field to all ones and to the edges of
// its signed reading, every word to all ones, and words drawn at random: each
// sample must be what the word-by-word reading of the layout gives.
TEST_F(OldLayout, EverySampleIsWhatTheWordsGive) {
  const auto channels = ParseWords();
  std::vector<Words> lines(1);  // all words 0
  for (int col = 4; col <= 41; ++col) {
    // A bit alone shows where it ends up, which a word of all ones cannot tell. Column 20 and the
    // other unread bits are included: there every channel must keep its zero value.
    for (int bit = 0; bit < 32; ++bit) lines.push_back(One(col, UInt64{1} << bit));
    lines.push_back(One(col, 0xFFFFFFFF));
  }
  for (const auto& [name, c] : channels) {
    // The two TurboSpeed channels have no pieces and add nothing here. Each piece of a joined
    // value gets a line of its own, with the other half 0.
    for (const Piece& p : c.pieces) {
      const int bits = p.high - p.low + 1;
      std::vector<UInt64> raws = {(UInt64{1} << bits) - 1};
      // The two sides of the sign change, and -2 at the far end; 65535 is already covered by the
      // word of all ones. The raw number can be used directly because each signed channel has just
      // one piece, at bit 0 of its value.
      if (kSigned16.count(name)) raws = {32767, 32768, 32769, 65534};
      if (kSigned8.count(name)) raws = {127, 128, 129, 254};
      for (UInt64 raw : raws) lines.push_back(One(p.col, raw << p.low));
    }
  }
  // A fixed start, so every run draws the same words and a failure can be repeated.
  UInt64 seed = 19;
  for (int n = 0; n < 300; ++n) {
    Words w;
    for (int col = 4; col <= 41; ++col) {
      // The multiplication wraps at 64 bits by design. The upper half is taken as the word because
      // the low bits of such a generator repeat after short periods.
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      w.w[col] = seed >> 32;
    }
    lines.push_back(w);
  }

  std::vector<String> text;
  for (size_t n = 0; n < lines.size(); ++n) text.push_back(Line(lines[n], std::to_string(n)));
  ASSERT_TRUE(OpenLog(LogFormat::LoggerOld, Recording(text), nullptr));
  const File& f = Last();
  ASSERT_EQ(f.Items.Ubound(), kChannels + 1);
  // Both loops stop at 20, since one misplaced field could otherwise fail on hundreds of lines.
  int failures = 0;
  for (int k = 0; k < kChannels && failures < 20; ++k) {
    const Item& item = *f.Items(k + 2);
    const auto c = channels.find(item.Name);
    ASSERT_NE(c, channels.end()) << item.Name;
    // Has to stop the test on a mismatch, as the loop below indexes the samples by line.
    ASSERT_EQ(item.Vals.size(), lines.size()) << item.Name;
    for (size_t n = 0; n < lines.size() && failures < 20; ++n) {
      const Double want = Expected(c->second, lines[n]);
      if (item.Vals(Int64(n)) != want) {
        ++failures;
        ADD_FAILURE() << item.Name << " of line " << Line(lines[n]) << ": read " << item.Vals(Int64(n))
                      << ", the layout gives " << want;
      }
    }
  }
}

// Only the channels named in want are checked, so a case can list just those it is about.
struct ValueCase {
  const char* what;
  String line;
  std::map<String, Double> want;
};

// Worked values, written out by hand.
std::vector<ValueCase> ValueCases() {
  auto words = [](std::initializer_list<std::pair<int, UInt64>> set) {
    Words w;
    for (auto [col, word] : set) w.w[col] = word;
    return Line(w);
  };
  // For column texts that Words cannot hold, such as a negative number, a fraction or no number at
  // all.
  auto text = [](int col, const char* t) { return Line(Words(), "0", {{col, t}}); };
  // How some results come about: 0x808100FF in column 19 is the bytes 128, 129, 0 and 255, read as
  // -128, -127, 0 and -1. ETCDutyCycle is (3 << 3) + 6 = 30. 196608000.9 loses its fraction and
  // leaves 3000 * 65536, so RPM is 3000. In the last case column 10 saturates to all ones and
  // column 11 to 0, so Inlet_Air_Temp keeps only its upper two bits, 3 << 6 = 192.
  return {
      {"column 12 all ones", words({{12, 0xFFFFFFFF}}), {{"RPM", 65535}, {"Current_RPM_Limit", 65535}}},
      {"RPM 3000", words({{12, 3000u << 16}}), {{"RPM", 3000}, {"Current_RPM_Limit", 0}}},
      {"Spark_Advance_Log all ones",
       words({{4, 0xFFFF0000}}),
       {{"Spark_Advance_Log", -0.01}, {"Primary_FuelPressure", 0}, {"Secondary_FuelPressure", 0}}},
      // Two's complement: the sign bit alone is the most negative value.
      {"Spark_Advance_Log 32768", words({{4, 0x80000000}}), {{"Spark_Advance_Log", -327.68}}},
      {"DriveShaft_RPM 32767", words({{41, 32767}}), {{"DriveShaft_RPM", 32767}}},
      {"DriveShaft_RPM 32768", words({{41, 32768}}), {{"DriveShaft_RPM", -32768}}},
      {"DriveShaft_RPM 32769", words({{41, 32769}}), {{"DriveShaft_RPM", -32767}}},
      {"DriveShaft_RPM 65535", words({{41, 65535}}), {{"DriveShaft_RPM", -1}}},
      {"Knock_CYL1_RTD 127, 128, 129, 255",
       words({{18, 0x7F000000}, {19, 0x808100FF}}),
       {{"Knock_CYL1_RTD", 127}, {"Knock_CYL5_RTD", -128}, {"Knock_CYL6_RTD", -127}, {"Knock_CYL8_RTD", -1}}},
      {"TCS_Spark_RTD 128", words({{9, 0x80000000}}), {{"TCS_Spark_RTD", -128}, {"WasteGate_Duty", 0}}},
      {"unsigned fields of column 41",
       words({{41, 0x1FFF0000}}),
       {{"ETCIterm", 255}, {"IBoostPosition", 31}, {"ETCDutyCycle", 0}, {"DriveShaft_RPM", 0}}},
      {"OilTemp -40 and TransTemp 90",
       words({{23, (UInt64{65536 - 40} << 16) | 90}}),
       {{"OilTemp", -40}, {"TransTemp", 90}}},
      {"MAP 200",
       words({{7, (UInt64{1470} << 16) | 200}}),
       {{"Final_AFR2", 14.700000000000001}, {"MAP", 200}, {"MAP-PSI", 14.3}}},
      {"MAP 50", words({{7, 50}}), {{"MAP", 50}, {"MAP-PSI", -7.4}}},
      {"Inlet_Air_Temp 133",
       words({{10, 2}, {11, UInt64{5} << 26}}),
       {{"Inlet_Air_Temp", 133}, {"Coolant_Temp", 0}, {"Drivers_Information_Light", 0}}},
      {"ETCDutyCycle 30",
       words({{40, 3}, {41, UInt64{6} << 29}}),
       {{"ETCDutyCycle", 30}, {"RevLimiterActive", 0}, {"ETCIterm", 0}}},
      {"unread bits",
       words({{10, 0xFC000000}, {40, 0xFFFE0000}, {20, 0xFFFFFFFF}}),
       {{"Radiator_Pressure", 0}, {"OnIdle", 0}, {"Delta_TPS", 0}, {"Knock_CYL8_RTD", 0}}},
      {"x 0.01 is a product",
       words({{28, 35}, {21, UInt64{35} << 16}}),
       {{"BatteryVolts", 0.35000000000000003}, {"Delta_TPS", 0.35000000000000003}}},
      {"TurboSpeed as it stands",
       Line(Words(), "0", {{16, "12.25"}, {17, "-3.5"}}),
       {{"TurboSpeed1", 12.25}, {"TurboSpeed2", -3.5}}},
      {"TurboSpeed beyond a word", text(16, "99999999999"), {{"TurboSpeed1", 99999999999.0}}},
      // A word that is no whole number from 0 to 4294967295 saturates.
      {"a negative word", text(12, "-196608000"), {{"RPM", 0}, {"Current_RPM_Limit", 0}}},
      {"a fractional word", text(12, "196608000.9"), {{"RPM", 3000}, {"Current_RPM_Limit", 0}}},
      {"a word too large", text(12, "99999999999"), {{"RPM", 65535}, {"Current_RPM_Limit", 65535}}},
      {"a word that is no number", text(12, "rpm"), {{"RPM", 0}, {"Current_RPM_Limit", 0}}},
      {"a joined word too large",
       Line(Words(), "0", {{10, "99999999999"}, {11, "-1"}}),
       {{"Inlet_Air_Temp", 192}, {"Coolant_Temp", 255}}},
  };
}

TEST_F(OldLayout, WorkedValues) {
  for (const ValueCase& c : ValueCases()) {
    SCOPED_TRACE(c.what);
    const auto got = Decode(c.line);
    // at() throws for a name the log does not have, so a misspelt channel in a case cannot pass as
    // 0.
    for (const auto& [name, want] : c.want) EXPECT_EQ(got.at(name), want) << name;
  }
}

// All words 0, a short line, an empty column and junk outside the data words
// all give every channel its value for a zero word.
TEST_F(OldLayout, MissingOrUnreadColumnsReadAsZero) {
  // Column 20 belongs to the data words but no channel reads it, so even its largest value must
  // change nothing. The line also gets three columns beyond the 41st.
  std::map<int, String> junk = {{1, "x"}, {3, "junk"}, {20, "4294967295"}, {25, ""}};
  const String lines[] = {
      Line(Words()),
      "1,0",
      "1,0,800,0,0",
      Line(Words(), "0", junk) + ",4294967295,99,abc",
  };
  for (const String& line : lines) {
    SCOPED_TRACE(line);
    // MAP-PSI is the one channel whose zero word does not read as 0: the conversion of 0 gives
    // -14.7.
    for (const auto& [name, value] : Decode(line)) EXPECT_EQ(value, name == "MAP-PSI" ? -14.7 : 0) << name;
  }
}

TEST_F(OldLayout, Times) {
  const struct {
    const char* what;
    std::vector<const char*> times;  // column 2 of each line
    // Expected milliseconds since the first line: 12.25 s after a start at 10.5 s is 1750. A
    // column that reads 0 is still set against the base, hence -2500 after a first time of 2.5.
    V samples;
  } cases[] = {
      {"seconds to ms from the first line", {"10.5", "11.0", "12.25"}, {0, 500, 1750}},
      {"the last blank-separated word counts", {"12:00:00 10.5", "a b 11"}, {0, 500}},
      {"a column ending with a blank reads 0", {"x 2.5", "x "}, {0, -2500}},
      {"times are not sorted", {"10", "7"}, {0, -3000}},
      // The base has its own flag: -1 s is a time like any other.
      {"a first time of -1 is the base", {"-1", "-1", "2"}, {0, 0, 3000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<String> lines;
    for (const char* t : c.times) lines.push_back(Line(Words(), t));
    Globe::ResetState();
    ASSERT_TRUE(OpenLog(LogFormat::LoggerOld, Recording(lines), nullptr));
    EXPECT_EQ(Vals(Last(), 1), c.samples);
    // MaxBottom is the last sample, not the largest one: for the times 10 and 7 it is -3000.
    EXPECT_EQ(Last().MaxBottom, c.samples.back());
  }
}

TEST_F(OldLayout, Framing) {
  // 1 << 16 in column 12 is an RPM of 1, and b has 2, so the RPM samples tell which lines were
  // read and in what order.
  const String a = Line(One(12, 1u << 16), "2.5");
  const String b = Line(One(12, 2u << 16), "3");
  const String head = kHead;
  const struct {
    const char* what;
    String text;
    // Expected samples of items 1 and 2; their length is also the number of lines that should have
    // been read.
    V time, rpm;
  } cases[] = {
      {"empty lines are skipped", head + "\r\n" + a + "\r\n\r\n" + b + "\r\n\r\n", {0, 500}, {1, 2}},
      {"a last line with all its columns is read", head + a + "\r\n" + b, {0, 500}, {1, 2}},
      {"a last line that lacks columns is not", head + a + "\r\n" + b.substr(0, b.rfind(',')), {0}, {1}},
      {"LF alone ends no line", head + a + "\n" + b + "\r\n", {0}, {1}},  // one line: column 41 runs into b
      {"a CR alone is part of its line", head + a + "\r" + "\r\n" + b + "\r\n", {0, 500}, {1, 2}},
      {"the header's content is not read", "sample,time,RPM,1,2,3,4,5,6,7 x,y\r\n" + a + "\r\n", {0}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Globe::ResetState();
    const String name = "run 7.csv";
    ASSERT_TRUE(OpenLog(LogFormat::LoggerOld, c.text, &name));
    EXPECT_EQ(Last().Name, "run 7.csv");
    EXPECT_EQ(Vals(Last(), 1), c.time);
    EXPECT_EQ(Vals(Last(), 2), c.rpm);
    // Each line must add a sample to every channel, or the samples of different channels would no
    // longer belong to the same times.
    for (Int32 i = 3; i <= 109; ++i) ASSERT_EQ(Last().Items(i)->Vals.size(), c.time.size()) << i;
  }
  // No data line: no log.
  Globe::ResetState();
  // In the last text only LF is used, so the data runs on in the header's line and no data line is
  // left.
  const String none[] = {
      head,
      "sample,time,RPM,1,2,3,4,5,6,7",
      head + "\r\n\r\n",
      "sample,time,RPM,1,2,3,4,5,6,7\n" + a + "\n" + b + "\n",
  };
  for (const String& text : none) {
    int opens = 0, closes = 0;
    // Counts the opening only under its expected title. Even an import that finds nothing has to
    // open the window once and close it once.
    const ImportProgress hooks{[&](const String& title) { opens += title == "Opening File"; }, [&] { ++closes; },
                               nullptr};
    EXPECT_FALSE(OpenLog(LogFormat::LoggerOld, text, nullptr, hooks)) << text;
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1);
  }
  // The state was reset once before the loop, so these checks cover all four texts: none left a
  // log behind, changed the span or left the import marked as running.
  EXPECT_EQ(LogCount(), 0);
  EXPECT_EQ(Globe::MaxTime, 20000);
  EXPECT_FALSE(ImportRunning());

  // An empty text does not even open the progress window.
  int calls = 0;
  const ImportProgress hooks{[&](const String&) { ++calls; }, [&] { ++calls; }, [&] { ++calls; }};
  EXPECT_FALSE(OpenLog(LogFormat::LoggerOld, "", nullptr, hooks));
  EXPECT_EQ(calls, 0);
}

TEST_F(OldLayout, SpanIsHalvedUntilShorterThanTheLog) {
  const struct {
    const char* last;  // time of the second data line, the first at 0
    // The span starts at 20000 ms. A log of 7 s gives 10000, then 5000. One of exactly 10 s also
    // goes on to 5000, as the span must end up below the length, yet one of exactly 20 s is not
    // shorter than the span and leaves it alone. Lengths of 0 or less change nothing.
    Int32 fitted;
  } cases[] = {
      {"7", 5000},
      {"10", 5000},
      {"20", 20000},
      {"25", 20000},
      {"0", 20000},
      {"-3", 20000},
      // The halving stops at 1 ms: never a span of 0.
      {"0.0015", 1},
      {"0.001", 1},
      {"0.0005", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    // Needed in each round, since the fitted span of the previous case would otherwise be the
    // starting point of this one.
    Globe::ResetState();
    ASSERT_TRUE(OpenLog(LogFormat::LoggerOld, Recording({Line(Words(), "0"), Line(Words(), c.last)}), nullptr));
    EXPECT_EQ(Globe::MaxTime, c.fitted);
  }
  // One data line: a log of length 0 keeps the span.
  Globe::ResetState();
  // The only line is its own base, so its 4 s become a sample of 0.
  ASSERT_TRUE(OpenLog(LogFormat::LoggerOld, Recording({Line(Words(), "4")}), nullptr));
  EXPECT_EQ(Last().MaxBottom, 0);
  EXPECT_EQ(Globe::MaxTime, 20000);
}

}  // namespace
