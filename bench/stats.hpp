#pragma once
// Timing samples: the in-process clock for our code and the summary the table shows.
#include <chrono>
#include <vector>

namespace bench {

// One value per measured run: seconds, or KiB for memory.
struct Samples {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  double median() const;
  double min() const;
  double max() const;
};

template <class Fn>
double timed(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
