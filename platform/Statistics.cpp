#include "platform/Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

SampleStats TakeStatistics(const Double* v, Int64 n) {
  // Four lanes of minimum, maximum, sum and count: the statistics of a whole
  // log's channel are one pass over memory.
  typedef Double V2 __attribute__((vector_size(16)));
  typedef Int64 M2 __attribute__((vector_size(16)));
  constexpr Double inf = std::numeric_limits<Double>::infinity();
  V2 lo0 = {inf, inf}, lo1 = lo0, hi0 = -lo0, hi1 = hi0, sum0 = {0, 0}, sum1 = sum0;
  M2 cnt0 = {0, 0}, cnt1 = cnt0;
  const V2 zero = {0, 0};
  Int64 i = 0;
  for (; i + 4 <= n; i += 4) {
    V2 a, b;
    __builtin_memcpy(&a, v + i, sizeof a);
    __builtin_memcpy(&b, v + i + 2, sizeof b);
    const M2 okA = a == a, okB = b == b;  // NaN left out
    lo0 = a < lo0 ? a : lo0;
    lo1 = b < lo1 ? b : lo1;
    hi0 = a > hi0 ? a : hi0;
    hi1 = b > hi1 ? b : hi1;
    sum0 += okA ? a : zero;
    sum1 += okB ? b : zero;
    cnt0 -= okA;
    cnt1 -= okB;
  }
  Double mn = std::min({lo0[0], lo0[1], lo1[0], lo1[1]});
  Double mx = std::max({hi0[0], hi0[1], hi1[0], hi1[1]});
  Double sum = (sum0[0] + sum1[0]) + (sum0[1] + sum1[1]);
  Int64 count = cnt0[0] + cnt0[1] + cnt1[0] + cnt1[1];
  for (; i < n; ++i) {
    const Double x = v[i];
    if (x != x) continue;
    mn = x < mn ? x : mn;
    mx = x > mx ? x : mx;
    sum += x;
    ++count;
  }
  SampleStats s;
  s.Count = count;
  if (count == 0) return s;
  s.Min = mn;
  s.Max = mx;
  s.Avg = sum / static_cast<Double>(count);
  s.FiniteMin = mn;
  s.FiniteMax = mx;
  if (std::isfinite(mn) && std::isfinite(mx)) {
    // Finite samples whose sum overflows (near +-1.8e308): summed scaled
    // down, for such channels only.
    if (!std::isfinite(sum)) {
      const Double c = static_cast<Double>(count);
      Double avg = 0;
      for (i = 0; i < n; ++i)
        if (v[i] == v[i]) avg += v[i] / c;
      s.Avg = avg;
    }
    return s;
  }
  // An infinity among the samples: a second pass, for such channels only.
  Double lo = inf, hi = -inf;
  for (i = 0; i < n; ++i) {
    const Double x = v[i];
    if (!std::isfinite(x)) continue;
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
  }
  s.FiniteMin = lo <= hi ? lo : 0;
  s.FiniteMax = lo <= hi ? hi : 0;
  return s;
}
