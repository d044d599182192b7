// Runs one sweep in a process of its own, so a test can run it in another mount namespace
// or as another user. Usage:
//   tavrin_sweep_helper <now, seconds since the epoch> children <folder> <days> <depth>
//   tavrin_sweep_helper <now> size <folder>
// Prints the count on standard output.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cleaner/cleaner.hpp"
#include "platform/clock.hpp"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  platform::setNowForTesting(platform::TimePoint(std::chrono::seconds(std::atoll(argv[1]))));
  const std::string what = argv[2];
  long long count = -1;
  if (what == "children" && argc == 6)
    count = Cleaner::cleanOldChildren(argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  else if (what == "size" && argc == 4)
    count = Cleaner::dirSize(argv[3]);
  else
    return 2;
  std::printf("%lld\n", count);
  return 0;
}
