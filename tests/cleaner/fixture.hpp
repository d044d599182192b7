#pragma once
// A scratch world with the clock pinned to a whole second, and helpers that build small
// trees with modification times set relative to that second.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/clock.hpp"
#include "support/world.hpp"

namespace cleaner_test {

constexpr double kDay = 86400.0;
constexpr double kHour = 3600.0;
// Far enough ahead that the change time of all a test makes is past every age limit.
constexpr std::chrono::seconds kChangedLongAgo{400 * 86400};

class PinnedWorld : public ::testing::Test {
 protected:
  // Pinned to the present second, or `ahead` of it. In the present, folders the fixture
  // creates without an age are young. Ahead of it, everything the test makes was changed
  // (ctime, which no call can set) that long ago, as the rules that count the change time
  // need; an age given to an entry sets its modification time alone.
  explicit PinnedWorld(std::chrono::seconds ahead = std::chrono::seconds(0))
      : now_(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + ahead) {
    platform::setNowForTesting(now_);
  }
  ~PinnedWorld() override { platform::setNowForTesting(std::nullopt); }

  platform::TimePoint now() const { return now_; }
  std::string home() const { return world_.home(); }
  const testing_support::ScratchWorld& world() const { return world_; }

  // A file of `size` logical bytes, modified `age` seconds before now.
  std::string file(const std::string& path, std::int64_t size, double age = 0) {
    testing_support::writeFile(path, size);
    testing_support::setAge(path, now_, age);
    return path;
  }
  std::string folder(const std::string& path) {
    testing_support::makeDirs(path);
    return path;
  }
  // Ages are set last, since adding an entry to a folder refreshes the folder's time.
  void age(const std::string& path, double age) { testing_support::setAge(path, now_, age); }
  std::string link(const std::string& path, const std::string& target, double age = 0) {
    EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
    testing_support::setAge(path, now_, age);
    return path;
  }
  static bool exists(const std::string& path) { return testing_support::exists(path); }
  static std::int64_t linkSize(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_size : -1;
  }

 private:
  testing_support::ScratchWorld world_;
  platform::TimePoint now_;
};

// Pins the calling thread to the first CPU of its mask, as `taskset -c N` would a process;
// false when the mask cannot be read or set.
inline bool pinToFirstCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return false;
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &set)) ++first;
  if (first == CPU_SETSIZE) return false;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  return ::sched_setaffinity(0, sizeof one, &one) == 0;
}

}  // namespace cleaner_test
