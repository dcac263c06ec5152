// Logger recordings in the current channel layout. The recordings are built
// here from raw field values packed into data words; the expected samples are
// written out as the layout's rules give them.
#include <array>
#include <map>

#include "tests/import/ImportTestUtil.h"

namespace {
using namespace importtest;

// Every channel: item, name, shown, where its field sits (column, lowest bit,
// bits; column 0 for the channels with a rule of their own), and its sample
// when the field holds 1 and when it holds all ones.
struct Chan {
  // Index into File::Items, which counts from 1. Item 1 is the time, so the table starts at 2 and
  // runs without a gap to 119.
  Int32 item;
  const char* name;
  bool shown;
  // Bits count from 0 at the low end, so a field covers bits low to low + bits - 1 of its column's
  // word. TPS, with 8 and 8, is bits 8 to 15.
  int col, low, bits;
  // Samples after scaling and sign. All ones in 16 bits is 65535: 655.35 for an unsigned channel
  // in hundredths, but -0.01 for a signed one such as Spark_Advance_Log, where it means -1. A
  // field of one bit has the same value in both.
  Double one, ones;
};
// Two pairs of entries share bits on purpose: MAP and MAP-PSI read the same field, and
// EthanolContent (bits 19 to 26) and EncoderFaultCount (bits 12 to 19) both read bit 19 of column
// 22. Overlap finds such pairs from these numbers, so a changed column or bit also changes which
// channels the field test compares.
const Chan kChannels[] = {
    {2, "Spark_Advance_Log", true, 4, 16, 16, 0.01, -0.01},
    {3, "Final_AFR1", true, 4, 0, 16, 0.01, 655.35},
    {4, "Final_AFR2", true, 5, 16, 16, 0.01, 655.35},
    {5, "MAP", true, 5, 0, 16, 1, 65535},
    {6, "MAP-PSI", true, 5, 0, 16, -14.6, 9495.3},
    {7, "Differential_WheelSpeed", false, 6, 16, 16, 0.01, 655.35},
    {8, "Differential_WheelSpeed_Allowed", false, 6, 0, 16, 1, 65535},
    {9, "Primary_FuelPressure", false, 7, 24, 8, 1, 255},
    {10, "Secondary_FuelPressure", false, 7, 16, 8, 1, 255},
    {11, "TPS", true, 7, 8, 8, 1, 255},
    {12, "Primary_Injector_Duty", true, 7, 0, 8, 1, 255},
    {13, "Exhaust_Backpressure", false, 8, 24, 8, 1, 255},
    {14, "VSS", true, 8, 16, 8, 1, 255},
    {15, "DrivenWheelSpeed", false, 8, 8, 8, 1, 255},
    {16, "NonDrivenWheelSpeed", false, 8, 0, 8, 1, 255},
    {17, "TCS_Spark_RTD", false, 9, 24, 8, 1, 255},
    {18, "WasteGate_Duty", false, 9, 16, 8, 1, 255},
    {19, "WasteGate_SetPoint", false, 9, 0, 16, 1, 65535},
    {20, "TimeSinceRun", false, 10, 16, 16, 1, 65535},
    {21, "TPS2", false, 10, 8, 8, 1, 255},
    {22, "APP1", false, 10, 0, 8, 1, 255},
    {23, "APP2", false, 11, 24, 8, 1, 255},
    {24, "OnIdle", false, 11, 20, 4, 1, 15},
    {25, "Transmission_Pressure", false, 11, 4, 16, 1, 65535},
    {26, "Stage1_Engaged", false, 11, 3, 1, 1, 1},
    {27, "Stage2_Engaged", false, 11, 2, 1, 1, 1},
    {28, "Stage3_Engaged", false, 11, 1, 1, 1, 1},
    {29, "Stage4_Engaged", false, 11, 0, 1, 1, 1},
    {30, "TractionControlActive", false, 12, 9, 1, 1, 1},
    {31, "Drivers_Information_Light", false, 12, 8, 1, 1, 1},
    {32, "Current_RPM_Limit", false, 0, 0, 0, 0, 0},  // two words: a case of its own
    {33, "TwoStep_ADC", false, 13, 8, 16, 1, 65535},
    {34, "Secondary_Injector_Duty", true, 13, 0, 8, 1, 255},
    {35, "Nitrous_Pressure1", false, 14, 16, 16, 1, 65535},
    {36, "Nitrous_Pressure2", false, 14, 0, 16, 1, 65535},
    {37, "Nitrous_Pressure3", false, 15, 16, 16, 1, 65535},
    {38, "Nitrous_Pressure4", false, 15, 0, 16, 1, 65535},
    {39, "TurboSpeed1", false, 0, 0, 0, 0, 0},  // the whole column: a case of its own
    {40, "TurboSpeed2", false, 0, 0, 0, 0, 0},  // the whole column: a case of its own
    {41, "Knock_CYL1_RTD", false, 18, 24, 8, 1, -1},
    {42, "Knock_CYL2_RTD", false, 18, 16, 8, 1, -1},
    {43, "Knock_CYL3_RTD", false, 18, 8, 8, 1, -1},
    {44, "Knock_CYL4_RTD", false, 18, 0, 8, 1, -1},
    {45, "Knock_CYL5_RTD", false, 19, 24, 8, 1, -1},
    {46, "Knock_CYL6_RTD", false, 19, 16, 8, 1, -1},
    {47, "Knock_CYL7_RTD", false, 19, 8, 8, 1, -1},
    {48, "Knock_CYL8_RTD", false, 19, 0, 8, 1, -1},
    {49, "RPM", true, 20, 16, 16, 1, 65535},
    {50, "Launch_Timer", false, 20, 0, 16, 1, 65535},
    {51, "Delta_TPS", false, 21, 16, 16, 0.01, -0.01},
    {52, "O2Fuel_MultA", false, 21, 8, 8, 0.01, 2.5500000000000003},
    {53, "O2Fuel_MultB", false, 21, 0, 8, 0.01, 2.5500000000000003},
    {54, "EthanolContent", false, 22, 19, 8, 1, 255},
    {55, "EncoderFaultCount", false, 22, 12, 8, 1, 255},
    {56, "MIL", false, 0, 0, 0, 0, 0},  // reads no bit
    {57, "DesiredGear", false, 22, 7, 3, 1, 7},
    {58, "ManualMode", false, 22, 6, 1, 1, 1},
    {59, "ShifterPosition", false, 22, 3, 3, 1, 7},
    {60, "Calculated_Gear", false, 22, 0, 3, 1, 7},
    {61, "OilTemp", true, 23, 16, 16, 1, -1},
    {62, "TransTemp", false, 23, 0, 16, 1, -1},
    {63, "RevLimiterActive", false, 24, 31, 1, 1, 1},
    {64, "SlipPercent", false, 24, 24, 7, 1, 127},
    {65, "WasteGatePressure", false, 24, 16, 8, 1, 255},
    {66, "ExhaustBackPressure2", false, 24, 8, 8, 1, 255},
    {67, "Radiator_Pressure", false, 24, 0, 8, 1, 255},
    {68, "Oil_Pressure", false, 25, 24, 8, 1, 255},
    {69, "ETCDutyCycle", false, 25, 16, 8, 1, 255},
    {70, "ETCIterm", false, 25, 8, 8, 1, 255},
    {71, "WasteGateDecreaseDutyCycle", false, 25, 0, 8, 1, 255},
    {72, "DriveShaftRPMAllowed", false, 26, 16, 16, 1, 65535},
    {73, "PrimaryCompensatedInjectorFlow", false, 26, 0, 16, 1, 65535},
    {74, "SecondaryCompensatedInjectorFlow", false, 27, 16, 16, 1, 65535},
    {75, "DriveShaft_RPM", false, 27, 0, 16, 1, 65535},
    {76, "EGT2", false, 28, 16, 16, 1, 65535},
    {77, "EGT", false, 28, 0, 16, 1, 65535},
    {78, "Pressure_Ratio", false, 29, 16, 16, 0.01, 655.35},
    {79, "MassAirFlow", true, 29, 0, 16, 1, 65535},
    {80, "InjectorPW1", true, 30, 16, 16, 1, 65535},
    {81, "InjectorPW2", false, 30, 0, 16, 1, 65535},
    {82, "InjectorPW3", false, 31, 16, 16, 1, 65535},
    {83, "InjectorPW4", false, 31, 0, 16, 1, 65535},
    {84, "InjectorPW5", false, 32, 16, 16, 1, 65535},
    {85, "InjectorPW6", false, 32, 0, 16, 1, 65535},
    {86, "InjectorPW7", false, 33, 16, 16, 1, 65535},
    {87, "InjectorPW8", false, 33, 0, 16, 1, 65535},
    {88, "InjectorPW9", false, 34, 16, 16, 1, 65535},
    {89, "InjectorPW10", false, 34, 0, 16, 1, 65535},
    {90, "InjectorPW11", false, 35, 16, 16, 1, 65535},
    {91, "InjectorPW12", false, 35, 0, 16, 1, 65535},
    {92, "KnockEnergyCyl1", false, 36, 16, 16, 1, 65535},
    {93, "KnockEnergyCyl2", false, 36, 0, 16, 1, 65535},
    {94, "KnockEnergyCyl3", false, 37, 16, 16, 1, 65535},
    {95, "KnockEnergyCyl4", false, 37, 0, 16, 1, 65535},
    {96, "KnockEnergyCyl5", false, 38, 16, 16, 1, 65535},
    {97, "KnockEnergyCyl6", false, 38, 0, 16, 1, 65535},
    {98, "KnockEnergyCyl7", false, 39, 16, 16, 1, 65535},
    {99, "KnockEnergyCyl8", false, 39, 0, 16, 1, 65535},
    {100, "BatteryVolts", true, 40, 0, 16, 0.01, 655.35},
    {101, "High_Low_Switch", false, 41, 31, 1, 1, 1},
    {102, "EncoderState", false, 41, 26, 5, 1, 31},
    {103, "TractionControlEnabled", false, 41, 25, 1, 1, 1},
    {104, "IBoostPosition", false, 41, 20, 5, 1, 31},
    {105, "Stage1_Armed", false, 41, 19, 1, 1, 1},
    {106, "Stage2_Armed", false, 41, 18, 1, 1, 1},
    {107, "Stage3_Armed", false, 41, 17, 1, 1, 1},
    {108, "Stage4_Armed", false, 41, 16, 1, 1, 1},
    {109, "Coolant_Temp", true, 41, 8, 8, 1, 255},
    {110, "Inlet_Air_Temp", true, 41, 0, 8, 1, 255},
    {111, "TCC", false, 42, 24, 1, 1, 1},
    {112, "Engine_HP_Potential", false, 42, 8, 16, 1, 65535},
    {113, "Fuel_Economy", false, 42, 0, 8, 1, 255},
    {114, "BrakePressure", false, 43, 16, 16, 1, 65535},
    {115, "Target_AFR", true, 43, 0, 16, 0.01, 655.35},
    {116, "VVT2_Setpoint", false, 44, 16, 16, 1, 65535},
    {117, "VVT1_Setpoint", false, 44, 0, 16, 1, 65535},
    {118, "Cam2PhaseRelative", false, 45, 16, 16, 1, 65535},
    {119, "Cam1PhaseRelative", false, 45, 0, 16, 1, 65535},
};
constexpr size_t kCount = sizeof kChannels / sizeof kChannels[0];

// Bits read by the channels with a rule of their own: {column, low, bits}.
const std::map<String, std::vector<std::array<int, 3>>> kSpecialBits = {
    {"Current_RPM_Limit", {{12, 0, 8}, {13, 24, 8}}},
    {"TurboSpeed1", {{16, 0, 32}}},
    {"TurboSpeed2", {{17, 0, 32}}},
    {"MIL", {}},
};

// One data line: 42 words in columns 4 to 45, packed from raw field values;
// a column can also hold any text.
class DataLine {
public:
  // Cuts raw to the field's width, shifts it into place and ORs it in, so the fields of a word can
  // be set one after another: 1470 at bit 16 and 200 at bit 0 of column 5 give 1470 * 65536 + 200
  // = 96338120. Nothing is cleared first, so setting the same bits twice merges both values. A
  // negative value is passed as its two's complement, -500 as 65536 - 500.
  DataLine& Field(int col, int low, int bits, UInt64 raw) {
    words_[col] |= (raw & ((UInt64{1} << bits) - 1)) << low;
    return *this;
  }
  // Replaces the whole word, including what Field put there before; a Field call after it adds to
  // it.
  DataLine& Word(int col, UInt64 word) {
    words_[col] = word;
    return *this;
  }
  // The text wins over the column's word in Build, whatever the order of the calls. It is also the
  // only way to fill columns 1 to 3, because Build takes words from column 4 on.
  DataLine& Text(int col, String text) {
    text_[col] = std::move(text);
    return *this;
  }
  // Column 2 holds the time in seconds. Build writes 0 there when none is set.
  DataLine& Time(String time) { return Text(2, std::move(time)); }
  // Joins the 45 columns with commas and adds no line end, so that the framing test can choose its
  // own; Recording adds CR LF.
  String Build() const {
    String s;
    for (int col = 1; col <= 45; ++col) {
      if (col > 1) s += ',';
      auto t = text_.find(col);
      if (t != text_.end()) s += t->second;
      else if (col >= 4) s += std::to_string(words_[col]);
      else s += col == 2 ? "0" : "7";
    }
    return s;
  }

private:
  // Indexed by column number, hence 46 entries for columns up to 45. Entries 0 to 3 are never
  // written out.
  UInt64 words_[46] = {};
  std::map<int, String> text_;
};

// Names 23 columns, while a line from DataLine has 45. The tests rely on the importer reading the
// columns past the header's last name: RPM is in column 20, but Cam1PhaseRelative is in column 45.
const char* kHead = "sample,time,Log,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";

// Ends every line, the last one too, with CR LF. That matters for short lines: the importer drops
// an unterminated last line that lacks columns, but reads a terminated one, as the three-column
// line in DecodesTheRawValues needs.
String Recording(const std::vector<String>& lines, const char* head = kHead) {
  String text = String(head) + "\r\n";
  for (const String& l : lines) text += l + "\r\n";
  return text;
}

// Runs each line through OpenLog and reads the samples back from the opened log, so the expected
// values cover framing, decoding and storing together. ZeroValue and Overlap say what the channels
// a line did not aim at should show.
class Logger : public ImportTest {
protected:
  // The samples of one data line, by channel name.
  static std::map<String, Double> Decode(const String& line) {
    // SetUp resets once per test, but the field test alone calls this 228 times (114 fields, two
    // values each), so each call clears the logs of the one before.
    Globe::ResetState();
    // Throws because the fatal ASSERT macros only work in functions that return void. GoogleTest
    // reports the exception as a failure of the running test.
    if (!OpenLog(LogFormat::Logger, Recording({line}), nullptr)) throw std::runtime_error("no log");
    std::map<String, Double> out;
    const File& f = Last();
    // Starts at 2 to leave out the time. Items count from 1 but samples from 0, so Vals(0) is the
    // sample of the single data line. The map is keyed by name, so two channels of one name would
    // hide each other.
    for (Int32 i = 2; i <= f.Items.Ubound(); ++i) out[f.Items(i)->Name] = f.Items(i)->Vals(0);
    return out;
  }
  // MAP-PSI is MAP with an offset, so a word of 0 gives -14.7 and not 0. It is the one channel
  // whose sample moves off 0 without a bit set.
  static Double ZeroValue(const Chan& c) { return String(c.name) == "MAP-PSI" ? -14.7 : 0; }
  // Two fields overlap when they lie in the same column and each starts before the other ends.
  // EthanolContent is 19 up to 27 and EncoderFaultCount 12 up to 20: 19 < 20 and 12 < 27, so they
  // share a bit. DesiredGear, 7 up to 10, ends before 12 and shares none.
  static bool Overlap(const Chan& a, const Chan& b) {
    auto ranges = [](const Chan& c) {
      // The channels with a rule of their own have column 0 in the table, so their real bits come
      // from kSpecialBits. MIL has an empty list there and overlaps nothing, which means that
      // every field of the table is checked to leave it at 0.
      auto s = kSpecialBits.find(c.name);
      return s != kSpecialBits.end() ? s->second : std::vector<std::array<int, 3>>{{c.col, c.low, c.bits}};
    };
    for (auto& x : ranges(a))
      for (auto& y : ranges(b))
        if (x[0] == y[0] && x[1] < y[1] + y[2] && y[1] < x[1] + x[2]) return true;
    return false;
  }
};

TEST_F(Logger, CreatesTheChannelsOfTheLayout) {
  ASSERT_TRUE(OpenLog(LogFormat::Logger, Recording({DataLine().Build()}), nullptr));
  File& f = Last();
  // The time and the 118 channels of the table.
  ASSERT_EQ(f.Items.Ubound(), 119);
  EXPECT_EQ(f.Items(2)->Name, "Spark_Advance_Log");
  EXPECT_EQ(f.Items(6)->Name, "MAP-PSI");
  EXPECT_EQ(f.Items(119)->Name, "Cam1PhaseRelative");
  int shown = 0;
  for (const Chan& c : kChannels) {
    const Item& item = *f.Items(c.item);
    EXPECT_EQ(item.Name, c.name) << c.item;
    EXPECT_EQ(item.Active, c.shown) << c.name;
    EXPECT_EQ(item.Vals.Count(), 1) << c.name;
    // Min and Max are 0 for MAP-PSI as well, although its one sample is -14.7: after opening, they
    // do not follow the samples.
    EXPECT_EQ(item.Min, 0);
    EXPECT_EQ(item.Max, 0);
    shown += item.Active;
  }
  // Counted over the table only, so the time, item 1, is not among the 17.
  EXPECT_EQ(shown, 17);
}

// Each field, alone in its word, holding 1 and then all ones: the channel
// reads it, and no channel whose bits lie elsewhere moves.
TEST_F(Logger, EveryFieldSitsWhereTheLayoutPutsIt) {
  for (const Chan& c : kChannels) {
    // Column 0 marks a channel without a single field to set. Those channels are covered by
    // ValueCases, and here only as neighbours that must not move.
    if (c.col == 0) continue;
    // 1 shows where the field's lowest bit is, all ones show its width and sign. For a field of
    // one bit the two are the same and the line is decoded twice.
    for (UInt64 raw : {UInt64{1}, (UInt64{1} << c.bits) - 1}) {
      SCOPED_TRACE(String(c.name) + " raw " + std::to_string(raw));
      const auto got = Decode(DataLine().Field(c.col, c.low, c.bits, raw).Build());
      // Compares within a few units in the last place, since scaling by 0.01 is not exact in
      // binary. at() throws when no channel has the name, so a renamed channel fails the test too.
      EXPECT_DOUBLE_EQ(got.at(c.name), raw == 1 ? c.one : c.ones);
      for (const Chan& other : kChannels) {
        // Skips the channel itself and those that rightly move with it, such as MAP-PSI when MAP
        // is set. Without the second check those shared fields would be reported as errors.
        if (&other == &c || Overlap(c, other)) continue;
        EXPECT_EQ(got.at(other.name), ZeroValue(other)) << other.name;
      }
    }
  }
}

struct ValueCase {
  const char* what;
  DataLine line;
  // Only the channels named here are compared. Others may change with the same word, so a case has
  // to name each channel it wants held at 0.
  std::map<String, Double> want;
};

// Columns 4 to 45 are read as 32-bit words before the fields are cut out, except 16 and 17, which
// are taken as plain numbers and so may be negative, fractional or above 4294967295. For a word, a
// fraction is dropped (196608000.9 is 3000 * 65536, so RPM is 3000), a negative number gives 0,
// and one too large gives all ones. Hexadecimal text counts: BB80000A splits into BB80, 48000, and
// 000A, 10.
std::vector<ValueCase> ValueCases() {
  const UInt64 all = 0xFFFFFFFF;
  // Current_RPM_Limit joins two words: the low byte of column 12 is its high byte and the top byte
  // of column 13 its low byte, so 27 and 88 give 27 * 256 + 88 = 7000. Signed fields wrap at half
  // their range: 32769 - 65536 = -32767, shown as -327.67, and a knock byte of 129 is 129 - 256 =
  // -127. Bit 19 of column 22 is the top bit of EncoderFaultCount, 128, and the lowest of
  // EthanolContent, 1.
  return {
      {"all words 0",
       DataLine(),
       {{"RPM", 0}, {"MAP", 0}, {"MAP-PSI", -14.7}, {"TurboSpeed1", 0}, {"Current_RPM_Limit", 0}}},
      {"MAP 200",
       DataLine().Field(5, 16, 16, 1470).Field(5, 0, 16, 200),
       {{"Final_AFR2", 14.7}, {"MAP", 200}, {"MAP-PSI", 14.3}}},
      {"MAP 101", DataLine().Word(5, 101), {{"MAP", 101}, {"MAP-PSI", 0}}},
      {"Spark_Advance_Log -1", DataLine().Word(4, 0xFFFF0000), {{"Spark_Advance_Log", -0.01}, {"Final_AFR1", 0}}},
      {"Spark_Advance_Log 32768", DataLine().Word(4, 0x80000000), {{"Spark_Advance_Log", -327.68}}},
      {"Spark_Advance_Log 32769", DataLine().Field(4, 16, 16, 32769), {{"Spark_Advance_Log", -327.67}}},
      {"Spark_Advance_Log 32767", DataLine().Field(4, 16, 16, 32767), {{"Spark_Advance_Log", 327.67}}},
      {"Delta_TPS -500", DataLine().Field(21, 16, 16, 65536 - 500), {{"Delta_TPS", -5}}},
      {"OilTemp at the 16-bit boundaries",
       DataLine().Field(23, 16, 16, 32768).Field(23, 0, 16, 32767),
       {{"OilTemp", -32768}, {"TransTemp", 32767}}},
      {"knock bytes 128",
       DataLine().Word(18, 0x80808080),
       {{"Knock_CYL1_RTD", -128}, {"Knock_CYL2_RTD", -128}, {"Knock_CYL3_RTD", -128}, {"Knock_CYL4_RTD", -128}}},
      {"knock bytes 129, 255, 0, 1",
       DataLine().Word(18, 0x81FF0001),
       {{"Knock_CYL1_RTD", -127}, {"Knock_CYL2_RTD", -1}, {"Knock_CYL3_RTD", 0}, {"Knock_CYL4_RTD", 1}}},
      {"knock bytes 127 and 254", DataLine().Word(19, 0x7F00FE00), {{"Knock_CYL5_RTD", 127}, {"Knock_CYL7_RTD", -2}}},
      {"unsigned bytes",
       DataLine().Word(9, 0xFF000000).Word(25, 0x0000FF00),
       {{"TCS_Spark_RTD", 255}, {"ETCIterm", 255}}},
      {"OnIdle alone",
       DataLine().Word(11, 0x00F00000),
       {{"OnIdle", 15}, {"APP2", 0}, {"Transmission_Pressure", 0}, {"Stage1_Engaged", 0}, {"Stage4_Engaged", 0}}},
      {"APP2 1", DataLine().Word(11, 0x01000000), {{"APP2", 1}, {"OnIdle", 0}}},
      {"bit 19 of column 22 is read twice",
       DataLine().Word(22, 0x00080000),
       {{"EncoderFaultCount", 128}, {"EthanolContent", 1}}},
      {"column 22 all ones",
       DataLine().Word(22, all),
       {{"EthanolContent", 255},
        {"EncoderFaultCount", 255},
        {"MIL", 0},
        {"DesiredGear", 7},
        {"ManualMode", 1},
        {"ShifterPosition", 7},
        {"Calculated_Gear", 7}}},
      {"Current_RPM_Limit 7000",
       DataLine().Word(12, 27).Word(13, UInt64{88} << 24),
       {{"Current_RPM_Limit", 7000},
        {"TwoStep_ADC", 0},
        {"Secondary_Injector_Duty", 0},
        {"TractionControlActive", 0},
        {"Drivers_Information_Light", 0}}},
      {"Current_RPM_Limit all ones",
       DataLine().Word(12, all).Word(13, all),
       {{"Current_RPM_Limit", 65535}, {"TwoStep_ADC", 65535}, {"TractionControlActive", 1}}},
      {"Current_RPM_Limit takes no other bits",
       DataLine().Word(12, 0xFFFFFF00).Word(13, 0x00FFFFFF),
       {{"Current_RPM_Limit", 0}}},
      {"TurboSpeed as it stands",
       DataLine().Word(16, all).Text(17, "12.5"),
       {{"TurboSpeed1", 4294967295.0}, {"TurboSpeed2", 12.5}}},
      {"TurboSpeed outside a word",
       DataLine().Text(16, "-3.25").Text(17, "99999999999"),
       {{"TurboSpeed1", -3.25}, {"TurboSpeed2", 99999999999.0}}},
      {"column 41 all ones",
       DataLine().Word(41, all),
       {{"High_Low_Switch", 1},
        {"TractionControlEnabled", 1},
        {"Stage1_Armed", 1},
        {"Stage4_Armed", 1},
        {"EncoderState", 31},
        {"IBoostPosition", 31},
        {"Coolant_Temp", 255},
        {"Inlet_Air_Temp", 255}}},
      {"BatteryVolts", DataLine().Word(40, 1380), {{"BatteryVolts", 13.8}}},
      {"unread bits",
       DataLine().Word(12, 0xFFFFFC00).Word(22, 0xF8000C00).Word(40, 0xFFFF0000).Word(42, 0xFE000000),
       {{"TractionControlActive", 0},
        {"Drivers_Information_Light", 0},
        {"Current_RPM_Limit", 0},
        {"EthanolContent", 0},
        {"EncoderFaultCount", 0},
        {"BatteryVolts", 0},
        {"TCC", 0},
        {"Engine_HP_Potential", 0}}},
      // A word that is no whole number from 0 to 4294967295 saturates.
      {"a negative word", DataLine().Text(20, "-196608000"), {{"RPM", 0}}},
      {"a fractional word", DataLine().Text(20, "196608000.9"), {{"RPM", 3000}, {"Launch_Timer", 0}}},
      {"a word too large", DataLine().Text(20, "99999999999"), {{"RPM", 65535}, {"Launch_Timer", 65535}}},
      {"a word of many digits", DataLine().Text(20, "000000000000000000000196608000"), {{"RPM", 3000}}},
      {"a word that is no number", DataLine().Text(20, "abc"), {{"RPM", 0}}},
      {"a word read as Val reads it", DataLine().Text(20, " &hBB80000A"), {{"RPM", 48000}, {"Launch_Timer", 10}}},
  };
}

TEST_F(Logger, DecodesTheRawValues) {
  for (const ValueCase& c : ValueCases()) {
    SCOPED_TRACE(c.what);
    const auto got = Decode(c.line.Build());
    for (const auto& [name, want] : c.want) EXPECT_DOUBLE_EQ(got.at(name), want) << name;
  }
  // A line of three columns reads every word as 0.
  for (const auto& [name, value] : Decode("1,2,3")) EXPECT_EQ(value, name == "MAP-PSI" ? -14.7 : 0) << name;
}

TEST_F(Logger, ReadsTheRecording) {
  const String name = "logger.csv";
  const String text = ReadFixture("logger.csv");
  // Detection comes first because OpenLog is told the format: a fixture that is not recognised
  // fails here and not through wrong samples below.
  ASSERT_EQ(DetectLogFormat(text), LogFormat::Logger);
  ASSERT_TRUE(OpenLog(LogFormat::Logger, text, &name));
  File& f = Last();
  EXPECT_EQ(f.Name, "logger.csv");
  // Looks a channel up by name, so the checks do not depend on item numbers. An unknown name gives
  // an empty list, which fails the comparison with three samples.
  auto item = [&](const char* n) {
    for (Int32 i = 1; i <= f.Items.Ubound(); ++i)
      if (f.Items(i)->Name == n) return Vals(f, i);
    return V{};
  };
  EXPECT_EQ(item("Time"), (V{0, 250, 500}));
  EXPECT_EQ(item("RPM"), (V{3000, 3100, 3250}));
  EXPECT_EQ(item("Launch_Timer"), (V{0, 7, 0}));
  EXPECT_EQ(item("MAP"), (V{200, 101, 101}));
  EXPECT_EQ(item("MAP-PSI"), (V{14.3, 0, 0}));
  EXPECT_EQ(item("Coolant_Temp"), (V{90, 91, 91}));
  EXPECT_EQ(item("Inlet_Air_Temp"), (V{35, 36, 36}));
  EXPECT_EQ(item("TurboSpeed1"), (V{52000, 52500, 53000}));
  const V volts = item("BatteryVolts");
  // Stops the test if the channel is absent or short, because the lines below index into the
  // vector. The volts are compared one by one since they are scaled by 0.01 and may differ in the
  // last bit.
  ASSERT_EQ(volts.size(), 3u);
  EXPECT_DOUBLE_EQ(volts[0], 13.8);
  EXPECT_DOUBLE_EQ(volts[1], 13.75);
  EXPECT_DOUBLE_EQ(volts[2], 13.9);
  // Every channel needs one sample per line, the time included, or samples and times would no
  // longer match by index.
  for (Int32 i = 1; i <= 119; ++i) EXPECT_EQ(f.Items(i)->Vals.Count(), 3) << i;
  // Equals the last time sample, 500 ms.
  EXPECT_EQ(f.MaxBottom, 500);
}

TEST_F(Logger, BothHeadsAndAnyHeaderContent) {
  // 3000 in the upper 16 bits of column 20 is RPM 3000 with Launch_Timer 0. Columns 1 and 3 hold
  // text that is no number, which must not keep the line from being read.
  const DataLine line = DataLine().Word(20, 3000u << 16).Text(1, "x").Text(3, "junk");
  const String plain = Recording({line.Build(), line.Build()});
  // The second header has other column names and words after the last one, and its second line has
  // three columns beyond 45. Neither may change the format found, the channels or the samples.
  const String p = Recording({line.Build(), line.Build() + ",77,88,x"}, "sample,time,Log,P1,P2,P3,P4,P5,P6,P7,P8 what");
  for (const String& text : {plain, p}) {
    ASSERT_EQ(DetectLogFormat(text), LogFormat::Logger);
    Globe::ResetState();
    ASSERT_TRUE(OpenLog(DetectLogFormat(text), text, nullptr));
    EXPECT_EQ(Vals(Last(), 49), (V{3000, 3000}));  // RPM
    EXPECT_EQ(Last().Items.Ubound(), 119);
  }
}

// A sample is the line's time less the first line's, times 1000: after 3.5, a time of 4 gives 500.
// Only the text after the last blank is read, so "x " leaves nothing, counts as 0 and gives (0 -
// 2.5) * 1000 = -2500. A first time of -1 is an ordinary base, so 2 becomes 3000.
TEST_F(Logger, Times) {
  const struct {
    const char* what;
    std::vector<const char*> times;  // column 2 of each line
    V samples;
  } cases[] = {
      {"seconds to ms from the first line", {"0.5", "0.75", "2"}, {0, 250, 1500}},
      {"the last blank-separated part counts", {"a b 3.5", "2024-01-01 4"}, {0, 500}},
      {"a column ending with a blank reads 0", {"x 2.5", "x "}, {0, -2500}},
      {"times are not sorted", {"10", "9.5"}, {0, -500}},
      {"a first time of -1 is the base", {"-1", "2", "3"}, {0, 3000, 4000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<String> lines;
    for (const char* t : c.times) lines.push_back(DataLine().Time(t).Build());
    Globe::ResetState();
    ASSERT_TRUE(OpenLog(LogFormat::Logger, Recording(lines), nullptr));
    EXPECT_EQ(Vals(Last(), 1), c.samples);
  }
  // A line without column 2 has the time 0.
  Globe::ResetState();
  // The first line sets the base to 4, and the second, without a time, gives (0 - 4) * 1000 =
  // -4000. Both lines end in CR LF, so they are read although they are short.
  ASSERT_TRUE(OpenLog(LogFormat::Logger, String(kHead) + "\r\n1,4\r\n5\r\n", nullptr));
  EXPECT_EQ(Vals(Last(), 1), (V{0, -4000}));
}

TEST_F(Logger, Framing) {
  // The two lines differ in time and RPM, so the samples show which of them were read: 0 and 1 for
  // a, 500 and 2 for b.
  const String a = DataLine().Time("2.5").Word(20, 1u << 16).Build();
  const String b = DataLine().Time("3").Word(20, 2u << 16).Build();
  const String head = String(kHead) + "\r\n";
  const struct {
    const char* what;
    // Each text sets its own line ends. Cutting b at its last comma leaves 44 columns, still more
    // than the header names, and yet the unterminated line is dropped: the header's column count
    // does not decide whether a last line is complete.
    String text;
    V time, rpm;
  } cases[] = {
      {"empty lines are skipped", head + a + "\r\n\r\n" + b + "\r\n\r\n", {0, 500}, {1, 2}},
      {"a last line with all its columns is read", head + a + "\r\n" + b, {0, 500}, {1, 2}},
      {"a last line that lacks columns is not", head + a + "\r\n" + b.substr(0, b.rfind(',')), {0}, {1}},
      {"LF alone ends no line", head + a + "\n" + b + "\r\n", {0}, {1}},  // one line: a's column 45 runs into b
      {"a CR alone is part of its line", head + a + "\r" + "\r\n" + b + "\r\n", {0, 500}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Globe::ResetState();
    ASSERT_TRUE(OpenLog(LogFormat::Logger, c.text, nullptr));
    EXPECT_EQ(Vals(Last(), 1), c.time);
    EXPECT_EQ(Vals(Last(), 49), c.rpm);
    // A skipped or dropped line must be left out of every channel, not only of the two compared
    // above. ASSERT stops at the first channel of another length.
    for (Int32 i = 2; i <= 119; ++i) ASSERT_EQ(Last().Items(i)->Vals.size(), c.time.size()) << i;
  }
  EXPECT_FALSE(OpenLog(LogFormat::Logger, head + "\r\n\r\n", nullptr));  // only empty lines: no log
  // Without any CR LF the header and the data run together into one line, so there is no data line
  // and no log.
  EXPECT_FALSE(OpenLog(LogFormat::Logger, String(kHead) + "\n" + a + "\n", nullptr));
}

}  // namespace
