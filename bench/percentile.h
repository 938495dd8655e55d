#pragma once
// The nearest-rank percentile of a benchmark's samples.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace fhr::bench {

// The smallest sample at or above `p` percent of them; `v` must not be empty.
inline double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
  return v[std::min(at == 0 ? 0 : at - 1, v.size() - 1)];
}

}  // namespace fhr::bench
