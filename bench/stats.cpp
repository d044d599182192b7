#include "stats.hpp"

#include <algorithm>

namespace bench {

double Samples::median() const {
  if (values.empty()) return 0;
  std::vector<double> s = values;
  std::sort(s.begin(), s.end());
  const std::size_t n = s.size();
  return n % 2 == 1 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

double Samples::min() const {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double Samples::max() const {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace bench
