#pragma once
// Medians, spreads and the one summary line per measure that scripts/bench
// gathers into its table:
//   RESULT <tab> measure <tab> median <tab> lower quartile <tab> upper quartile <tab> unit <tab> goal
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

// The q-quantile (0..1) by linear interpolation; 0 for no values.
inline double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double at = q * double(v.size() - 1);
  const size_t lo = size_t(at);
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - double(lo));
}

inline double median(const std::vector<double>& v) { return quantile(v, 0.5); }

// One measure's summary: the median of the values (per-round ratios, or
// differences) with their quartiles, and the goal it is held to.
inline void result(const char* measure, const std::vector<double>& values, const char* unit, const char* goal) {
  std::printf("RESULT\t%s\t%.3f\t%.3f\t%.3f\t%s\t%s\n", measure, median(values), quantile(values, 0.25),
              quantile(values, 0.75), unit, goal);
  std::fflush(stdout);
}

}  // namespace bench
