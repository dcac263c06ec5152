#pragma once
// The generator's engine model: every quantity a closed function of the time,
// so that any line can be made on its own.
#include "platform/Types.h"

namespace loggen {

// The logs start at 07:30:00 on the day they are recorded.
inline constexpr Int64 kStartOfDayMs = 27000000;
inline constexpr Int64 kDayMs = 86400000;

struct State {
  double t;      // seconds since the first line
  double th;     // throttle, %
  double dth;    // its rate, %/s
  double speed;  // km/h
  double gear;   // 1..6
  double rpm;
  double mapKPa;                           // absolute
  double boost;                            // psi
  double load;                             // %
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

// The engine at data line `line` of a log with lines `intervalMs` apart.
State Engine(Int64 line, Int64 intervalMs);

// Jitter in [-1, 1] from byte k of the line's noise.
double jitter(const State& s, int k);
double clampd(double v, double lo, double hi);

// The gauge pressure in psi for an absolute pressure in mbar, one decimal,
// mirrored about 1013 mbar.
double ConvertMBar(Int32 v);

}  // namespace loggen
