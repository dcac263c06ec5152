#include "platform/Numbers.h"

#include <random>

Double Rnd() {
  // Seeded once from the system; the program itself never seeds it.
  static std::mt19937_64 gen{std::random_device{}()};
  // 53 random bits scaled into [0, 1): never 1.
  return static_cast<Double>(gen() >> 11) * 0x1.0p-53;
}
