#include "bench/LogGen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace loggen {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// The logs start at 07:30:00 on the day they are recorded.
constexpr Int64 kStartOfDayMs = 27000000;
constexpr Int64 kDayMs = 86400000;
constexpr size_t kChunk = 1 << 20;

// ---------------------------------------------------------------------------
// The engine: every quantity a closed function of the time, so that any line
// can be made on its own.

struct State {
  double t;        // seconds since the first line
  double th;       // throttle, %
  double dth;      // its rate, %/s
  double speed;    // km/h
  double gear;     // 1..6
  double rpm;
  double mapKPa;   // absolute
  double boost;    // psi
  double load;     // %
  double coolant, iat, oilT, transT, egt;  // deg C
  double afr, targetAfr;
  double spark;    // deg, negative under heavy load
  double battery;  // V
  double injDuty;  // %
  double maf;      // g/s
  double slip;     // %
  double knock[8];
  double wave[8];  // slow waves in [0, 1] for the channels the model leaves open
  UInt64 noise;
};

UInt64 splitmix(UInt64 x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Jitter in [-1, 1] from byte k of the line's noise.
double jitter(const State& s, int k) {
  return static_cast<double>((s.noise >> (8 * (k & 7))) & 0xFF) / 127.5 - 1.0;
}

double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

State Engine(Int64 line, Int64 intervalMs) {
  State s{};
  const double t = static_cast<double>(line * intervalMs) / 1000.0;
  s.t = t;
  s.noise = splitmix(static_cast<UInt64>(line));
  const double a1 = kTwoPi / 173, a2 = kTwoPi / 37, a3 = kTwoPi / 9.1;
  const double drive = 0.5 * std::sin(a1 * t) + 0.3 * std::sin(a2 * t - 1.2) + 0.2 * std::sin(a3 * t - 1.5);
  const double rawTh = (drive + 0.25) * 90;
  s.th = clampd(rawTh, 0, 100);
  s.dth = (rawTh > 0 && rawTh < 100)
              ? 90 * (0.5 * a1 * std::cos(a1 * t) + 0.3 * a2 * std::cos(a2 * t - 1.2) +
                      0.2 * a3 * std::cos(a3 * t - 1.5))
              : 0;
  s.speed = clampd(55 + 60 * std::sin(kTwoPi / 311 * t - 1.2) + 25 * std::sin(kTwoPi / 71 * t - 1.0), 0, 240);
  s.gear = s.speed < 1 ? 1 : std::min(6.0, 1 + std::floor(s.speed / 35));
  static const double ratio[7] = {0, 110, 70, 50, 38, 31, 26};
  s.rpm = clampd(800 + s.speed * ratio[static_cast<int>(s.gear)] + s.th * 12 + 5 * jitter(s, 0), 700, 7200);
  s.mapKPa = clampd(28 + s.th * 1.5 + 2 * jitter(s, 1), 20, 250);
  s.boost = std::max(0.0, (s.mapKPa - 101.3) * 0.145);
  s.load = clampd(s.th * 0.85 + 8 + jitter(s, 2), 0, 100);
  s.coolant = 88 - 68 * std::exp(-t / 420) + 2 * std::sin(kTwoPi / 600 * t);
  s.iat = 28 + 12 * s.th / 100 + 3 * std::sin(kTwoPi / 900 * t);
  s.oilT = 96 - 76 * std::exp(-t / 700);
  s.transT = 80 - 60 * std::exp(-t / 900);
  s.egt = 350 + s.load * 6 + 10 * jitter(s, 3);
  s.targetAfr = 14.7 - std::max(0.0, s.th - 60) * 0.07;
  s.afr = s.targetAfr + 0.15 * std::sin(kTwoPi / 3.1 * t) + 0.05 * jitter(s, 4);
  s.spark = 30 - s.th * 0.38 + 2 * std::sin(kTwoPi / 13 * t);
  s.battery = 13.9 + 0.25 * std::sin(kTwoPi / 45 * t) - (s.rpm < 900 ? 0.5 : 0);
  s.injDuty = clampd(s.rpm * s.load / 7200 * 0.9, 0, 100);
  s.maf = s.rpm * s.mapKPa / 1500;
  s.slip = s.speed > 5 ? std::max(0.0, (s.th - 80) * 0.6 + 2 * std::sin(kTwoPi / 5 * t)) : 0;
  for (int i = 0; i < 8; ++i) {
    s.knock[i] = std::round(2 * std::sin(kTwoPi / (17 + i) * t + i) + (s.th > 85 ? 2 : 0));
    s.wave[i] = 0.5 + 0.5 * std::sin(kTwoPi / (29 + 11 * i) * t + i);
  }
  return s;
}

// The gauge pressure in psi for an absolute pressure in mbar, one decimal.
double MBarToPsi(Int32 v) { return std::round((static_cast<double>(v) / 1013 * 14.7 - 14.7) * 10) / 10; }
double ConvertMBar(Int32 v) { return v >= 1013 ? MBarToPsi(v) : 0 - MBarToPsi(2026 - v); }

// ---------------------------------------------------------------------------
// Text output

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
      Put('-');
      r = -r;
    }
    Int64 p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    Int(r / p);
    Put('.');
    char b[24];
    Int64 f = r % p;
    for (int i = decimals - 1; i >= 0; --i, f /= 10) b[i] = static_cast<char>('0' + f % 10);
    buf_.append(b, static_cast<size_t>(decimals));
  }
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

// ---------------------------------------------------------------------------
// Logger recordings: bit fields of 32-bit data words.

enum class Special { Plain, MapPsi, RpmLimit, Whole, Unsettled, Joined };

struct Channel {
  const char* name;
  bool shown;
  int col;
  int low;
  int bits;
  int sign;  // 0, 8 or 16: the signed reading
  bool scaled;  // hundredths
  Special special;
};

// The current layout: 42 data words in columns 4 to 45.
const Channel kCurrent[] = {
  {"Spark_Advance_Log", true, 4, 16, 16, 16, true, Special::Plain},
  {"Final_AFR1", true, 4, 0, 16, 0, true, Special::Plain},
  {"Final_AFR2", true, 5, 16, 16, 0, true, Special::Plain},
  {"MAP", true, 5, 0, 16, 0, false, Special::Plain},
  {"MAP-PSI", true, 5, 0, 16, 0, false, Special::MapPsi},
  {"Differential_WheelSpeed", false, 6, 16, 16, 0, true, Special::Plain},
  {"Differential_WheelSpeed_Allowed", false, 6, 0, 16, 0, false, Special::Plain},
  {"Primary_FuelPressure", false, 7, 24, 8, 0, false, Special::Plain},
  {"Secondary_FuelPressure", false, 7, 16, 8, 0, false, Special::Plain},
  {"TPS", true, 7, 8, 8, 0, false, Special::Plain},
  {"Primary_Injector_Duty", true, 7, 0, 8, 0, false, Special::Plain},
  {"Exhaust_Backpressure", false, 8, 24, 8, 0, false, Special::Plain},
  {"VSS", true, 8, 16, 8, 0, false, Special::Plain},
  {"DrivenWheelSpeed", false, 8, 8, 8, 0, false, Special::Plain},
  {"NonDrivenWheelSpeed", false, 8, 0, 8, 0, false, Special::Plain},
  {"TCS_Spark_RTD", false, 9, 24, 8, 0, false, Special::Plain},
  {"WasteGate_Duty", false, 9, 16, 8, 0, false, Special::Plain},
  {"WasteGate_SetPoint", false, 9, 0, 16, 0, false, Special::Plain},
  {"TimeSinceRun", false, 10, 16, 16, 0, false, Special::Plain},
  {"TPS2", false, 10, 8, 8, 0, false, Special::Plain},
  {"APP1", false, 10, 0, 8, 0, false, Special::Plain},
  {"APP2", false, 11, 24, 8, 0, false, Special::Plain},
  {"OnIdle", false, 11, 20, 4, 0, false, Special::Plain},
  {"Transmission_Pressure", false, 11, 4, 16, 0, false, Special::Plain},
  {"Stage1_Engaged", false, 11, 3, 1, 0, false, Special::Plain},
  {"Stage2_Engaged", false, 11, 2, 1, 0, false, Special::Plain},
  {"Stage3_Engaged", false, 11, 1, 1, 0, false, Special::Plain},
  {"Stage4_Engaged", false, 11, 0, 1, 0, false, Special::Plain},
  {"TractionControlActive", false, 12, 9, 1, 0, false, Special::Plain},
  {"Drivers_Information_Light", false, 12, 8, 1, 0, false, Special::Plain},
  {"Current_RPM_Limit", false, 12, 0, 16, 0, false, Special::RpmLimit},
  {"TwoStep_ADC", false, 13, 8, 16, 0, false, Special::Plain},
  {"Secondary_Injector_Duty", true, 13, 0, 8, 0, false, Special::Plain},
  {"Nitrous_Pressure1", false, 14, 16, 16, 0, false, Special::Plain},
  {"Nitrous_Pressure2", false, 14, 0, 16, 0, false, Special::Plain},
  {"Nitrous_Pressure3", false, 15, 16, 16, 0, false, Special::Plain},
  {"Nitrous_Pressure4", false, 15, 0, 16, 0, false, Special::Plain},
  {"TurboSpeed1", false, 16, 0, 32, 0, false, Special::Whole},
  {"TurboSpeed2", false, 17, 0, 32, 0, false, Special::Whole},
  {"Knock_CYL1_RTD", false, 18, 24, 8, 8, false, Special::Plain},
  {"Knock_CYL2_RTD", false, 18, 16, 8, 8, false, Special::Plain},
  {"Knock_CYL3_RTD", false, 18, 8, 8, 8, false, Special::Plain},
  {"Knock_CYL4_RTD", false, 18, 0, 8, 8, false, Special::Plain},
  {"Knock_CYL5_RTD", false, 19, 24, 8, 8, false, Special::Plain},
  {"Knock_CYL6_RTD", false, 19, 16, 8, 8, false, Special::Plain},
  {"Knock_CYL7_RTD", false, 19, 8, 8, 8, false, Special::Plain},
  {"Knock_CYL8_RTD", false, 19, 0, 8, 8, false, Special::Plain},
  {"RPM", true, 20, 16, 16, 0, false, Special::Plain},
  {"Launch_Timer", false, 20, 0, 16, 0, false, Special::Plain},
  {"Delta_TPS", false, 21, 16, 16, 16, true, Special::Plain},
  {"O2Fuel_MultA", false, 21, 8, 8, 0, true, Special::Plain},
  {"O2Fuel_MultB", false, 21, 0, 8, 0, true, Special::Plain},
  {"EthanolContent", false, 22, 19, 8, 0, false, Special::Plain},
  {"EncoderFaultCount", false, 22, 12, 8, 0, false, Special::Plain},
  {"MIL", false, 22, 0, 1, 0, false, Special::Unsettled},
  {"DesiredGear", false, 22, 7, 3, 0, false, Special::Plain},
  {"ManualMode", false, 22, 6, 1, 0, false, Special::Plain},
  {"ShifterPosition", false, 22, 3, 3, 0, false, Special::Plain},
  {"Calculated_Gear", false, 22, 0, 3, 0, false, Special::Plain},
  {"OilTemp", true, 23, 16, 16, 16, false, Special::Plain},
  {"TransTemp", false, 23, 0, 16, 16, false, Special::Plain},
  {"RevLimiterActive", false, 24, 31, 1, 0, false, Special::Plain},
  {"SlipPercent", false, 24, 24, 7, 0, false, Special::Plain},
  {"WasteGatePressure", false, 24, 16, 8, 0, false, Special::Plain},
  {"ExhaustBackPressure2", false, 24, 8, 8, 0, false, Special::Plain},
  {"Radiator_Pressure", false, 24, 0, 8, 0, false, Special::Plain},
  {"Oil_Pressure", false, 25, 24, 8, 0, false, Special::Plain},
  {"ETCDutyCycle", false, 25, 16, 8, 0, false, Special::Plain},
  {"ETCIterm", false, 25, 8, 8, 0, false, Special::Plain},
  {"WasteGateDecreaseDutyCycle", false, 25, 0, 8, 0, false, Special::Plain},
  {"DriveShaftRPMAllowed", false, 26, 16, 16, 0, false, Special::Plain},
  {"PrimaryCompensatedInjectorFlow", false, 26, 0, 16, 0, false, Special::Plain},
  {"SecondaryCompensatedInjectorFlow", false, 27, 16, 16, 0, false, Special::Plain},
  {"DriveShaft_RPM", false, 27, 0, 16, 0, false, Special::Plain},
  {"EGT2", false, 28, 16, 16, 0, false, Special::Plain},
  {"EGT", false, 28, 0, 16, 0, false, Special::Plain},
  {"Pressure_Ratio", false, 29, 16, 16, 0, true, Special::Plain},
  {"MassAirFlow", true, 29, 0, 16, 0, false, Special::Plain},
  {"InjectorPW1", true, 30, 16, 16, 0, false, Special::Plain},
  {"InjectorPW2", false, 30, 0, 16, 0, false, Special::Plain},
  {"InjectorPW3", false, 31, 16, 16, 0, false, Special::Plain},
  {"InjectorPW4", false, 31, 0, 16, 0, false, Special::Plain},
  {"InjectorPW5", false, 32, 16, 16, 0, false, Special::Plain},
  {"InjectorPW6", false, 32, 0, 16, 0, false, Special::Plain},
  {"InjectorPW7", false, 33, 16, 16, 0, false, Special::Plain},
  {"InjectorPW8", false, 33, 0, 16, 0, false, Special::Plain},
  {"InjectorPW9", false, 34, 16, 16, 0, false, Special::Plain},
  {"InjectorPW10", false, 34, 0, 16, 0, false, Special::Plain},
  {"InjectorPW11", false, 35, 16, 16, 0, false, Special::Plain},
  {"InjectorPW12", false, 35, 0, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl1", false, 36, 16, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl2", false, 36, 0, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl3", false, 37, 16, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl4", false, 37, 0, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl5", false, 38, 16, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl6", false, 38, 0, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl7", false, 39, 16, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl8", false, 39, 0, 16, 0, false, Special::Plain},
  {"BatteryVolts", true, 40, 0, 16, 0, true, Special::Plain},
  {"High_Low_Switch", false, 41, 31, 1, 0, false, Special::Plain},
  {"EncoderState", false, 41, 26, 5, 0, false, Special::Plain},
  {"TractionControlEnabled", false, 41, 25, 1, 0, false, Special::Plain},
  {"IBoostPosition", false, 41, 20, 5, 0, false, Special::Plain},
  {"Stage1_Armed", false, 41, 19, 1, 0, false, Special::Plain},
  {"Stage2_Armed", false, 41, 18, 1, 0, false, Special::Plain},
  {"Stage3_Armed", false, 41, 17, 1, 0, false, Special::Plain},
  {"Stage4_Armed", false, 41, 16, 1, 0, false, Special::Plain},
  {"Coolant_Temp", true, 41, 8, 8, 0, false, Special::Plain},
  {"Inlet_Air_Temp", true, 41, 0, 8, 0, false, Special::Plain},
  {"TCC", false, 42, 24, 1, 0, false, Special::Plain},
  {"Engine_HP_Potential", false, 42, 8, 16, 0, false, Special::Plain},
  {"Fuel_Economy", false, 42, 0, 8, 0, false, Special::Plain},
  {"BrakePressure", false, 43, 16, 16, 0, false, Special::Plain},
  {"Target_AFR", true, 43, 0, 16, 0, true, Special::Plain},
  {"VVT2_Setpoint", false, 44, 16, 16, 0, false, Special::Plain},
  {"VVT1_Setpoint", false, 44, 0, 16, 0, false, Special::Plain},
  {"Cam2PhaseRelative", false, 45, 16, 16, 0, false, Special::Plain},
  {"Cam1PhaseRelative", false, 45, 0, 16, 0, false, Special::Plain},
};

// The old layout: data words in columns 4 to 41; column 20 carries none.
const Channel kOld[] = {
  {"RPM", true, 12, 16, 16, 0, false, Special::Plain},
  {"Target_AFR", true, 6, 16, 16, 0, true, Special::Plain},
  {"Final_AFR1", true, 6, 0, 16, 0, true, Special::Plain},
  {"Final_AFR2", true, 7, 16, 16, 0, true, Special::Plain},
  {"MAP", true, 7, 0, 16, 0, false, Special::Plain},
  {"MAP-PSI", true, 7, 0, 16, 0, false, Special::MapPsi},
  {"Spark_Advance_Log", true, 4, 16, 16, 16, true, Special::Plain},
  {"Primary_FuelPressure", false, 4, 8, 8, 0, false, Special::Plain},
  {"Secondary_FuelPressure", false, 4, 0, 8, 0, false, Special::Plain},
  {"Pressure_Ratio", false, 5, 16, 16, 0, true, Special::Plain},
  {"TPS", true, 5, 8, 8, 0, false, Special::Plain},
  {"Primary_Injector_Duty", true, 5, 0, 8, 0, false, Special::Plain},
  {"Exhaust_Backpressure", false, 8, 24, 8, 0, false, Special::Plain},
  {"VSS", true, 8, 16, 8, 0, false, Special::Plain},
  {"DrivenWheelSpeed", false, 8, 8, 8, 0, false, Special::Plain},
  {"NonDrivenWheelSpeed", false, 8, 0, 8, 0, false, Special::Plain},
  {"TCS_Spark_RTD", false, 9, 24, 8, 8, false, Special::Plain},
  {"WasteGate_Duty", false, 9, 16, 8, 0, false, Special::Plain},
  {"WasteGate_SetPoint", false, 9, 0, 16, 0, false, Special::Plain},
  {"Radiator_Pressure", false, 10, 18, 8, 0, false, Special::Plain},
  {"Oil_Pressure", false, 10, 10, 8, 0, false, Special::Plain},
  {"Coolant_Temp", true, 10, 2, 8, 0, false, Special::Plain},
  {"Inlet_Air_Temp", true, 10, 0, 8, 0, false, Special::Joined},
  {"Drivers_Information_Light", false, 11, 25, 1, 0, false, Special::Plain},
  {"High_Low_Switch", false, 11, 24, 1, 0, false, Special::Plain},
  {"Transmission_Pressure", false, 11, 8, 16, 0, false, Special::Plain},
  {"Stage1_Engaged", false, 11, 7, 1, 0, false, Special::Plain},
  {"Stage2_Engaged", false, 11, 6, 1, 0, false, Special::Plain},
  {"Stage3_Engaged", false, 11, 5, 1, 0, false, Special::Plain},
  {"Stage4_Engaged", false, 11, 4, 1, 0, false, Special::Plain},
  {"Stage1_Armed", false, 11, 3, 1, 0, false, Special::Plain},
  {"Stage2_Armed", false, 11, 2, 1, 0, false, Special::Plain},
  {"Stage3_Armed", false, 11, 1, 1, 0, false, Special::Plain},
  {"Stage4_Armed", false, 11, 0, 1, 0, false, Special::Plain},
  {"Current_RPM_Limit", false, 12, 0, 16, 0, false, Special::Plain},
  {"TwoStep_ADC", false, 13, 16, 16, 0, false, Special::Plain},
  {"Launch_Time", false, 13, 0, 16, 0, true, Special::Plain},
  {"Nitrous_Pressure1", false, 14, 16, 16, 0, false, Special::Plain},
  {"Nitrous_Pressure2", false, 14, 0, 16, 0, false, Special::Plain},
  {"Nitrous_Pressure3", false, 15, 16, 16, 0, false, Special::Plain},
  {"Nitrous_Pressure4", false, 15, 0, 16, 0, false, Special::Plain},
  {"TurboSpeed1", false, 16, 0, 32, 0, false, Special::Whole},
  {"TurboSpeed2", false, 17, 0, 32, 0, false, Special::Whole},
  {"Knock_CYL1_RTD", false, 18, 24, 8, 8, false, Special::Plain},
  {"Knock_CYL2_RTD", false, 18, 16, 8, 8, false, Special::Plain},
  {"Knock_CYL3_RTD", false, 18, 8, 8, 8, false, Special::Plain},
  {"Knock_CYL4_RTD", false, 18, 0, 8, 8, false, Special::Plain},
  {"Knock_CYL5_RTD", false, 19, 24, 8, 8, false, Special::Plain},
  {"Knock_CYL6_RTD", false, 19, 16, 8, 8, false, Special::Plain},
  {"Knock_CYL7_RTD", false, 19, 8, 8, 8, false, Special::Plain},
  {"Knock_CYL8_RTD", false, 19, 0, 8, 8, false, Special::Plain},
  {"Delta_TPS", false, 21, 16, 16, 16, true, Special::Plain},
  {"O2Fuel_MultA", false, 21, 8, 8, 0, true, Special::Plain},
  {"O2Fuel_MultB", false, 21, 0, 8, 0, true, Special::Plain},
  {"MIL", false, 22, 31, 1, 0, false, Special::Plain},
  {"DesiredGear", false, 22, 28, 3, 0, false, Special::Plain},
  {"ManualMode", false, 22, 27, 1, 0, false, Special::Plain},
  {"ShifterPosition", false, 22, 24, 3, 0, false, Special::Plain},
  {"TCC", false, 22, 23, 1, 0, false, Special::Plain},
  {"SlipPercent", false, 22, 16, 7, 0, false, Special::Plain},
  {"EGT1", false, 22, 0, 16, 0, false, Special::Plain},
  {"OilTemp", true, 23, 16, 16, 16, false, Special::Plain},
  {"TransTemp", false, 23, 0, 16, 16, false, Special::Plain},
  {"EncoderFaultCount", false, 24, 24, 8, 0, false, Special::Plain},
  {"WasteGatePressure", false, 24, 16, 8, 0, false, Special::Plain},
  {"ExhaustBackPressure2", false, 24, 8, 8, 0, false, Special::Plain},
  {"TPS2", false, 24, 0, 8, 0, false, Special::Plain},
  {"APP1", false, 25, 24, 8, 0, false, Special::Plain},
  {"APP2", false, 25, 16, 8, 0, false, Special::Plain},
  {"EthanolContent", false, 25, 8, 8, 0, false, Special::Plain},
  {"WasteGateDecreaseDutyCycle", false, 25, 0, 8, 0, false, Special::Plain},
  {"DriveShaftRPMAllowed", false, 26, 16, 16, 0, false, Special::Plain},
  {"PrimaryCompensatedInjectorFlow", false, 26, 0, 16, 0, false, Special::Plain},
  {"SecondaryCompensatedInjectorFlow", false, 27, 16, 16, 0, false, Special::Plain},
  {"TimeSinceRun", false, 27, 0, 16, 0, false, Special::Plain},
  {"EGT2", false, 28, 16, 16, 0, false, Special::Plain},
  {"BatteryVolts", true, 28, 0, 16, 0, true, Special::Plain},
  {"BrakePressure", false, 29, 16, 16, 0, false, Special::Plain},
  {"MassAirFlow", true, 29, 0, 16, 0, false, Special::Plain},
  {"InjectorPW1", true, 30, 16, 16, 0, false, Special::Plain},
  {"InjectorPW2", false, 30, 0, 16, 0, false, Special::Plain},
  {"InjectorPW3", false, 31, 16, 16, 0, false, Special::Plain},
  {"InjectorPW4", false, 31, 0, 16, 0, false, Special::Plain},
  {"InjectorPW5", false, 32, 16, 16, 0, false, Special::Plain},
  {"InjectorPW6", false, 32, 0, 16, 0, false, Special::Plain},
  {"InjectorPW7", false, 33, 16, 16, 0, false, Special::Plain},
  {"InjectorPW8", false, 33, 0, 16, 0, false, Special::Plain},
  {"InjectorPW9", false, 34, 16, 16, 0, false, Special::Plain},
  {"InjectorPW10", false, 34, 0, 16, 0, false, Special::Plain},
  {"InjectorPW11", false, 35, 16, 16, 0, false, Special::Plain},
  {"InjectorPW12", false, 35, 0, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl1", false, 36, 16, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl2", false, 36, 0, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl3", false, 37, 16, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl4", false, 37, 0, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl5", false, 38, 16, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl6", false, 38, 0, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl7", false, 39, 16, 16, 0, false, Special::Plain},
  {"KnockEnergyCyl8", false, 39, 0, 16, 0, false, Special::Plain},
  {"OnIdle", false, 40, 13, 4, 0, false, Special::Plain},
  {"EncoderState", false, 40, 8, 5, 0, false, Special::Plain},
  {"TractionControlActive", false, 40, 7, 1, 0, false, Special::Plain},
  {"TractionControlEnabled", false, 40, 6, 1, 0, false, Special::Plain},
  {"RevLimiterActive", false, 40, 5, 1, 0, false, Special::Plain},
  {"ETCDutyCycle", false, 40, 0, 8, 0, false, Special::Joined},
  {"ETCIterm", false, 41, 21, 8, 0, false, Special::Plain},
  {"IBoostPosition", false, 41, 16, 5, 0, false, Special::Plain},
  {"DriveShaft_RPM", false, 41, 0, 16, 16, false, Special::Plain},
};

using Source = double (*)(const State&, int k);

// Number at the end of a name ("InjectorPW12" gives 12), 0 when none.
int Ordinal(std::string_view name) {
  size_t e = name.size();
  while (e > 0 && !(name[e - 1] >= '0' && name[e - 1] <= '9')) --e;
  size_t b = e;
  while (b > 0 && name[b - 1] >= '0' && name[b - 1] <= '9') --b;
  int v = 0;
  for (size_t i = b; i < e; ++i) v = v * 10 + (name[i] - '0');
  return v;
}

// What a channel of the logger layouts measures, by its name.
Source SourceOf(std::string_view n) {
  auto is = [&](std::string_view a) { return n == a; };
  auto starts = [&](std::string_view a) { return n.substr(0, a.size()) == a; };
  if (is("RPM")) return [](const State& s, int) { return s.rpm; };
  if (is("Target_AFR")) return [](const State& s, int) { return s.targetAfr; };
  if (is("Final_AFR1")) return [](const State& s, int) { return s.afr; };
  if (is("Final_AFR2")) return [](const State& s, int) { return s.afr + 0.05 * jitter(s, 5); };
  if (is("MAP")) return [](const State& s, int) { return s.mapKPa; };
  if (is("Spark_Advance_Log")) return [](const State& s, int) { return s.spark; };
  if (is("TPS") || is("TPS2") || is("APP1") || is("APP2")) return [](const State& s, int) { return s.th; };
  if (is("Primary_Injector_Duty")) return [](const State& s, int) { return s.injDuty; };
  if (is("Secondary_Injector_Duty")) return [](const State& s, int) { return std::max(0.0, s.injDuty - 60) * 2; };
  if (is("VSS") || is("DrivenWheelSpeed")) return [](const State& s, int) { return s.speed; };
  if (is("NonDrivenWheelSpeed")) return [](const State& s, int) { return s.speed * (1 - s.slip / 100); };
  if (is("Coolant_Temp")) return [](const State& s, int) { return s.coolant; };
  if (is("Inlet_Air_Temp")) return [](const State& s, int) { return s.iat; };
  if (is("OilTemp")) return [](const State& s, int) { return s.oilT; };
  if (is("TransTemp")) return [](const State& s, int) { return s.transT; };
  if (is("BatteryVolts")) return [](const State& s, int) { return s.battery; };
  if (is("MassAirFlow")) return [](const State& s, int) { return s.maf; };
  if (starts("InjectorPW")) return [](const State& s, int k) { return 1200 + s.load * 100 + 3 * k; };
  if (starts("Knock_CYL")) return [](const State& s, int k) { return s.knock[(k + 7) % 8]; };
  if (starts("KnockEnergyCyl"))
    return [](const State& s, int k) { return std::max(0.0, 150 + 6 * s.load + 20 * s.knock[(k + 7) % 8]); };
  if (is("Current_RPM_Limit")) return [](const State& s, int) { return s.speed < 3 ? 4500.0 : 7000.0; };
  if (is("TwoStep_ADC")) return [](const State& s, int) { return s.speed < 3 ? 900.0 : 40.0; };
  if (is("Launch_Timer")) return [](const State& s, int) { return std::min(65535.0, std::fmod(s.t, 60) * 1000); };
  if (is("Launch_Time")) return [](const State& s, int) { return std::fmod(s.t, 60); };
  if (is("Calculated_Gear") || is("DesiredGear") || is("ShifterPosition"))
    return [](const State& s, int) { return s.gear; };
  if (is("TimeSinceRun")) return [](const State& s, int) { return std::min(65535.0, std::floor(s.t)); };
  if (is("OnIdle")) return [](const State& s, int) { return s.th < 1 ? 1.0 : 0.0; };
  if (starts("Stage") && n.find("_Engaged") != std::string_view::npos)
    return [](const State& s, int k) { return s.th > 84 + 3 * k ? 1.0 : 0.0; };
  if (starts("Stage") && n.find("_Armed") != std::string_view::npos)
    return [](const State& s, int k) { return s.th > 60 + 5 * k ? 1.0 : 0.0; };
  if (is("RevLimiterActive")) return [](const State& s, int) { return s.rpm >= 7150 ? 1.0 : 0.0; };
  if (is("TractionControlActive")) return [](const State& s, int) { return s.slip > 8 ? 1.0 : 0.0; };
  if (is("TractionControlEnabled") || is("High_Low_Switch")) return [](const State&, int) { return 1.0; };
  if (is("SlipPercent")) return [](const State& s, int) { return s.slip; };
  if (is("Drivers_Information_Light")) return [](const State& s, int) { return s.battery < 13.5 ? 1.0 : 0.0; };
  if (is("EncoderState")) return [](const State& s, int) { return s.gear * 4; };
  // Below 128 and an even ethanol content: the current layout reads bit 19 in both.
  if (is("EncoderFaultCount")) return [](const State& s, int) { return std::min(3.0, std::floor(s.t / 3600)); };
  if (is("EthanolContent")) return [](const State&, int) { return 10.0; };
  if (is("WasteGate_Duty")) return [](const State& s, int) { return clampd(s.boost * 5, 0, 100); };
  if (is("WasteGate_SetPoint")) return [](const State&, int) { return 1500.0; };
  if (is("WasteGatePressure")) return [](const State& s, int) { return s.boost; };
  if (is("WasteGateDecreaseDutyCycle")) return [](const State& s, int) { return clampd(s.boost * 2, 0, 100); };
  if (is("Pressure_Ratio")) return [](const State& s, int) { return s.mapKPa / 101.3; };
  if (is("Exhaust_Backpressure") || is("ExhaustBackPressure2"))
    return [](const State& s, int) { return s.mapKPa * 0.8; };
  if (is("Primary_FuelPressure")) return [](const State& s, int) { return 58 + jitter(s, 6); };
  if (is("Secondary_FuelPressure")) return [](const State& s, int) { return 43 + jitter(s, 7); };
  if (is("Oil_Pressure")) return [](const State& s, int) { return 15 + s.rpm / 100; };
  if (is("Radiator_Pressure")) return [](const State& s, int) { return 12 + s.coolant / 20; };
  if (is("Transmission_Pressure")) return [](const State& s, int) { return 80 + s.th; };
  if (is("TCS_Spark_RTD")) return [](const State& s, int) { return s.slip > 8 ? 6.0 : 0.0; };
  if (starts("O2Fuel_Mult")) return [](const State& s, int) { return 1 + 0.06 * (s.wave[2] - 0.5); };
  if (is("Delta_TPS")) return [](const State& s, int) { return s.dth; };
  if (is("Differential_WheelSpeed")) return [](const State& s, int) { return s.slip * 0.2; };
  if (is("Differential_WheelSpeed_Allowed")) return [](const State&, int) { return 5.0; };
  if (starts("Nitrous_Pressure")) return [](const State& s, int k) { return 950 + 20 * s.wave[k % 8]; };
  if (is("TurboSpeed1")) return [](const State& s, int) { return std::round(20000 + s.boost * 4500); };
  if (is("TurboSpeed2")) return [](const State& s, int) { return std::round(19800 + s.boost * 4480); };
  if (is("EGT") || is("EGT1")) return [](const State& s, int) { return s.egt; };
  if (is("EGT2")) return [](const State& s, int) { return s.egt - 15; };
  if (is("DriveShaft_RPM")) return [](const State& s, int) { return s.speed * 30; };
  if (is("DriveShaftRPMAllowed")) return [](const State&, int) { return 9000.0; };
  if (is("PrimaryCompensatedInjectorFlow")) return [](const State& s, int) { return 550 + 10 * s.wave[3]; };
  if (is("SecondaryCompensatedInjectorFlow"))
    return [](const State& s, int) { return s.injDuty > 60 ? 550 + 10 * s.wave[4] : 0.0; };
  if (is("ETCDutyCycle")) return [](const State& s, int) { return s.th * 2; };
  if (is("ETCIterm")) return [](const State& s, int) { return 128 + 40 * (s.wave[5] - 0.5); };
  if (is("IBoostPosition")) return [](const State& s, int) { return s.gear * 3; };
  if (is("Engine_HP_Potential")) return [](const State&, int) { return 450.0; };
  if (is("Fuel_Economy")) return [](const State& s, int) { return 30 - s.load / 4; };
  if (is("BrakePressure")) return [](const State& s, int) { return s.th < 1 && s.speed > 10 ? 300.0 : 0.0; };
  if (starts("VVT")) return [](const State& s, int) { return 20 + s.load * 0.3; };
  if (starts("Cam")) return [](const State& s, int) { return 20 + s.load * 0.3 + jitter(s, 1); };
  if (is("TCC")) return [](const State& s, int) { return s.speed > 60 ? 1.0 : 0.0; };
  return [](const State&, int) { return 0.0; };  // MIL, MAP-PSI: no bits of their own
}

struct Compiled {
  const Channel* ch;
  Source source;
  int ordinal;
};

// ---------------------------------------------------------------------------
// User and dealer logs: one column per channel, decimal text.

struct TextChannel {
  const char* userHeader;  // the channel's name is the part after the last "."
  const char* dealerName;
  int decimals;
  double (*value)(const State&);
};

const TextChannel kText[] = {
    {"ECU.RPM", "Engine Speed (rpm)", 1, [](const State& s) { return s.rpm; }},
    {"ECU.MAP", "Manifold Pressure (kPa)", 3, [](const State& s) { return s.mapKPa; }},
    {"ECU.TPS", "Throttle Position (%)", 3, [](const State& s) { return s.th; }},
    {"ECU.Load", "Engine Load (%)", 3, [](const State& s) { return s.load; }},
    {"Sensors.Coolant_Temp", "Coolant Temp (C)", 3, [](const State& s) { return s.coolant; }},
    {"Sensors.Inlet_Air_Temp", "Intake Air Temp (C)", 3, [](const State& s) { return s.iat; }},
    {"Sensors.Oil_Temp", "Oil Temp (C)", 3, [](const State& s) { return s.oilT; }},
    {"Sensors.Oil_Pressure", "Oil Pressure (psi)", 3, [](const State& s) { return 15 + s.rpm / 100; }},
    {"Fuel.Fuel_Pressure", "Fuel Pressure (psi)", 3, [](const State& s) { return 58 + jitter(s, 6); }},
    {"Fuel.AFR", "Air/Fuel Ratio", 3, [](const State& s) { return s.afr; }},
    {"Fuel.Target_AFR", "Target Air/Fuel Ratio", 3, [](const State& s) { return s.targetAfr; }},
    {"Fuel.Injector_Duty", "Injector Duty (%)", 3, [](const State& s) { return s.injDuty; }},
    {"Ignition.Spark_Advance", "Spark Advance (deg)", 3, [](const State& s) { return s.spark; }},
    {"Ignition.Knock_Retard", "Knock Retard (deg)", 1, [](const State& s) { return std::max(0.0, s.knock[0]); }},
    {"Vehicle.VSS", "Vehicle Speed (km/h)", 3, [](const State& s) { return s.speed; }},
    {"Vehicle.Gear", "Gear", 0, [](const State& s) { return s.gear; }},
    {"Power.BatteryVolts", "Battery (V)", 3, [](const State& s) { return s.battery; }},
    {"Boost.Boost", "Boost (psi)", 3, [](const State& s) { return s.boost; }},
    {"Status.Closed_Loop", "Closed Loop", 0, [](const State& s) { return s.th < 70 ? 1.0 : 0.0; }},
    {"Status.Fan_On", "Fan", 0, [](const State& s) { return s.coolant > 89 ? 1.0 : 0.0; }},
};

// ---------------------------------------------------------------------------

class Generator {
public:
  Generator(Kind kind, Int64 lines) : kind_(kind), interval_(IntervalMs(lines)) {
    if (kind == Kind::Logger || kind == Kind::LoggerOld) {
      const Channel* b = kind == Kind::Logger ? std::begin(kCurrent) : std::begin(kOld);
      const Channel* e = kind == Kind::Logger ? std::end(kCurrent) : std::end(kOld);
      for (const Channel* c = b; c != e; ++c) compiled_.push_back({c, SourceOf(c->name), Ordinal(c->name)});
      words_ = kind == Kind::Logger ? 42 : 38;
    }
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names{"Time"};
    for (const Compiled& c : compiled_) names.emplace_back(c.ch->name);
    if (kind_ == Kind::User) {
      for (const TextChannel& c : kText) {
        std::string_view h = c.userHeader;
        names.emplace_back(h.substr(h.rfind('.') + 1));
      }
    } else if (kind_ == Kind::Dealer) {
      for (const TextChannel& c : kText) names.emplace_back(c.dealerName);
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
        for (const TextChannel& c : kText) {
          o.Put(',');
          o.Put(c.userHeader);
        }
        o.Put('\n');
        break;
      case Kind::Dealer:
        o.Put("Created\t21/12/2026 07:30:00\r\nCalibration\tKV-2291 rev 4\r\nTimestamp (ms)");
        for (const TextChannel& c : kText) {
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
    if (kind_ == Kind::User || kind_ == Kind::Dealer)
      TextLine(n, s, o, values);
    else
      LoggerLine(n, s, o, values);
  }

private:
  void TextLine(Int64 n, const State& s, Out* o, std::vector<double>* values) const {
    const Int64 ms = n * interval_;
    const char sep = kind_ == Kind::User ? ',' : '\t';
    if (kind_ == Kind::User) {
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
    for (const TextChannel& c : kText) {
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
    UInt64 word[46] = {};
    if (kind_ == Kind::LoggerOld) word[20] = (static_cast<UInt64>(n) * 2654435761u) & 0xFFFFFFFFu;
    const double seconds = static_cast<double>(n * interval_) / 1000;
    if (values) values->push_back((seconds - 0.0) * 1000);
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
            r = std::clamp<Int64>(r, -32768, 32767);
            if (r < 0) r += 65536;
          } else if (ch.sign == 8) {
            r = std::clamp<Int64>(r, -128, 127);
            if (r < 0) r += 256;
          } else {
            r = std::clamp<Int64>(r, 0, mask);
          }
          word[ch.col] |= static_cast<UInt64>(r) << ch.low;
          sample = static_cast<double>(r);
          if (ch.sign == 16 && sample >= 32768) sample -= 65536;
          if (ch.sign == 8 && sample >= 128) sample -= 256;
          if (ch.scaled) sample *= 0.01;
          if (std::string_view(ch.name) == "MAP") mapRaw = sample;
          break;
        }
        case Special::MapPsi:
          sample = ConvertMBar(static_cast<Int32>(mapRaw * 10));
          break;
        case Special::RpmLimit: {
          const UInt64 r = static_cast<UInt64>(std::clamp<Int64>(std::llround(v), 0, 65535));
          word[12] |= r >> 8;
          word[13] |= (r & 255) << 24;
          sample = static_cast<double>(r);
          break;
        }
        case Special::Whole:
          word[ch.col] = static_cast<UInt64>(std::clamp<Int64>(std::llround(v), 0, 4294967295));
          sample = static_cast<double>(word[ch.col]);
          break;
        case Special::Unsettled:
          break;
        case Special::Joined: {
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
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

std::vector<std::string> ItemNames(Kind kind) { return Generator(kind, 0).Names(); }

std::vector<Double> LineValues(Kind kind, Int64 line, Int64 lines) {
  std::vector<Double> values;
  Generator(kind, lines).Line(line, nullptr, &values);
  return values;
}

}  // namespace loggen
