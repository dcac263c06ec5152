/*
 * Computes a made-up engine reading for one log line from the line number and interval alone,
 * keeping nothing between calls, so lines can be made in any order and repeat exactly. Sine waves
 * give throttle and speed; gear, rpm, manifold pressure and load follow from these, so the
 * assignments in Engine must stay in order. Hashing the line number gives the eight noise bytes
 * that jitter turns into small variations.
 */
#include "bench/LogGenEngine.h"

#include <algorithm>
#include <cmath>

namespace loggen {
namespace {
constexpr double kTwoPi = 6.283185307179586;

UInt64 splitmix(UInt64 x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

}  // namespace

// Byte 0 gives -1 and byte 255 gives 1; k wraps at 8, so k = 8 reads the same byte as k = 0.
double jitter(const State& s, int k) { return static_cast<double>((s.noise >> (8 * (k & 7))) & 0xFF) / 127.5 - 1.0; }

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
  // The derivative of rawTh, zero where the clamp holds th flat.
  s.dth =
      (rawTh > 0 && rawTh < 100)
          ? 90 * (0.5 * a1 * std::cos(a1 * t) + 0.3 * a2 * std::cos(a2 * t - 1.2) + 0.2 * a3 * std::cos(a3 * t - 1.5))
          : 0;
  s.speed = clampd(55 + 60 * std::sin(kTwoPi / 311 * t - 1.2) + 25 * std::sin(kTwoPi / 71 * t - 1.0), 0, 240);
  // At 100 km/h, 1 + floor(2.86) picks gear 3 and so ratio 50; the cap at 6 keeps the index inside
  // the table at 240 km/h.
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

namespace {
double MBarToPsi(Int32 v) { return std::round((static_cast<double>(v) / 1013 * 14.7 - 14.7) * 10) / 10; }
}  // namespace

// Below 1013 the value is reflected: 0 becomes 2026, which is 14.7 psi, and returns -14.7.
// Subtracting from 0 gives plain 0, not -0, when the figure rounds to nothing.
double ConvertMBar(Int32 v) { return v >= 1013 ? MBarToPsi(v) : 0 - MBarToPsi(2026 - v); }

}  // namespace loggen
