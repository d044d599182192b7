// The sweeps on trees wide enough that their folders spread over several workers: what
// resists deep inside keeps exactly its own parents, sweeps run from several threads at
// once, few descriptors still reach every level, and no more threads start than there are
// usable CPUs.
#include <dirent.h>
#include <gtest/gtest.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "cleaner/workers.hpp"
#include "fixture.hpp"

namespace cleaner_test {
namespace {

int countIn(const char* folder) {
  int count = 0;
  if (DIR* dir = ::opendir(folder)) {
    while (const dirent* d = ::readdir(dir))
      if (d->d_name[0] != '.') ++count;
    ::closedir(dir);
  }
  return count;
}

class Parallel : public PinnedWorld {
 protected:
  // `wide` folders of `wide` subfolders, each holding three files; the bytes they hold.
  std::int64_t wideTree(const std::string& top, int wide) {
    std::int64_t bytes = 0;
    for (int i = 0; i < wide; ++i)
      for (int j = 0; j < wide; ++j)
        for (int k = 0; k < 3; ++k) {
          const std::int64_t size = 1 + i * 1000 + j * 10 + k;
          file(top + "/d" + std::to_string(i) + "/e" + std::to_string(j) + "/f" + std::to_string(k), size);
          bytes += size;
        }
    return bytes;
  }
};

TEST_F(Parallel, WhatResistsDeepInAWideTreeKeepsExactlyItsOwnParents) {
  for (int round = 0; round < 5; ++round) {
    const std::string dir = folder(home() + "/swept" + std::to_string(round));
    const std::string old = dir + "/old";
    const std::int64_t bytes = wideTree(old, 12);
    ASSERT_EQ(::mkfifo((old + "/d7/e3/fifo").c_str(), 0600), 0);
    file(old + "/d7/e3/.hidden/skipped", 5000);
    age(old, 99 * kDay);
    EXPECT_EQ(Cleaner::dirSize(old), bytes);
    EXPECT_EQ(Cleaner::cleanOldChildren(dir, 7, 1), bytes + 5000);  // the hidden file counts when it goes
    EXPECT_TRUE(exists(old + "/d7/e3/fifo"));
    EXPECT_FALSE(exists(old + "/d7/e3/f0"));
    EXPECT_FALSE(exists(old + "/d7/e3/.hidden"));
    EXPECT_EQ(countIn((old + "/d7/e3").c_str()), 1);
    EXPECT_EQ(countIn((old + "/d7").c_str()), 1);
    EXPECT_EQ(countIn(old.c_str()), 1);
  }
}

TEST_F(Parallel, SweepsFromSeveralThreadsAtOnceEachCountTheirOwn) {
  const std::string shared = folder(home() + "/shared");
  const std::int64_t sharedBytes = wideTree(shared, 8);
  constexpr int kThreads = 6;
  std::vector<std::string> own(kThreads);
  std::vector<std::int64_t> ownBytes(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    own[t] = folder(home() + "/own" + std::to_string(t));
    ownBytes[t] = wideTree(own[t] + "/old", 6);
    age(own[t] + "/old", 99 * kDay);
    // Young itself, so that the sweep of old children leaves it.
    file(own[t] + "/var/big", 20 * 1024 * 1024, 99 * kDay);
  }
  std::vector<std::int64_t> measured(kThreads), sharedSeen(kThreads), big(kThreads), freed(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      sharedSeen[t] = Cleaner::dirSize(shared);
      measured[t] = Cleaner::dirSize(own[t] + "/old");
      freed[t] = Cleaner::cleanOldChildren(own[t], 7, 1);
      big[t] = Cleaner::cleanOldFiles(own[t], 7, 10 * 1024 * 1024);
    });
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(sharedSeen[t], sharedBytes) << t;
    EXPECT_EQ(measured[t], ownBytes[t]) << t;
    EXPECT_EQ(big[t], 20 * 1024 * 1024) << t;
    EXPECT_EQ(freed[t], ownBytes[t]) << t;
    EXPECT_FALSE(exists(own[t] + "/old"));
    EXPECT_FALSE(exists(own[t] + "/var/big"));
    EXPECT_TRUE(exists(own[t] + "/var"));
  }
}

int openDescriptors() { return countIn("/proc/self/fd"); }

TEST_F(Parallel, FewDescriptorsStillReachEveryLevelOfAWideAndDeepTree) {
  // A comb: every level of a chain also holds a folder with a file, so a walk that kept
  // each level open until its siblings were done would need a descriptor per level.
  constexpr int kLevels = 300;
  const std::string dir = folder(home() + "/swept");
  std::string level = dir + "/comb";
  std::int64_t bytes = 0;
  std::vector<std::string> levels;
  for (int i = 0; i < kLevels; ++i) {
    file(level + "/side/f", i + 1);
    file(level + "/f", 1);
    bytes += i + 2;
    levels.push_back(level);
    level += "/d";
  }
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) age(*it, 99 * kDay);
  // The first sweep of a process may raise the soft limit; let that happen before it is
  // lowered here.
  Cleaner::dirSize(home());
  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
  const int before = openDescriptors();
  const std::int64_t measured = Cleaner::dirSize(dir + "/comb");
  const std::int64_t freed = Cleaner::cleanOldChildren(dir, 7, 1);
  const int after = openDescriptors();
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(measured, bytes);
  EXPECT_EQ(freed, bytes);
  EXPECT_FALSE(exists(dir + "/comb"));
  EXPECT_EQ(after, before);
}

// Threads are counted in /proc and pinned by affinity masks, both Linux matters.
#ifdef __linux__
// The most threads the process held while `work` ran, sampled from a thread of its own.
int mostThreadsDuring(const std::function<void()>& work) {
  std::atomic<bool> stop{false};
  std::atomic<int> most{0};
  std::thread sampler([&] {
    while (!stop.load()) {
      most = std::max(most.load(), countIn("/proc/self/task"));
      std::this_thread::yield();
    }
  });
  work();
  stop = true;
  sampler.join();
  return most.load();
}

TEST_F(Parallel, NeverMoreThreadsThanUsableCpusAndNoneWithOne) {
  const std::string dir = folder(home() + "/measured");
  const std::int64_t bytes = wideTree(dir, 30);
  const int idle = countIn("/proc/self/task");  // this one, before the sampler starts
  std::int64_t measured = 0;
  const int most = mostThreadsDuring([&] { measured = Cleaner::dirSize(dir); });
  EXPECT_EQ(measured, bytes);
  // This thread, the sampler, and the helpers.
  EXPECT_LE(most, idle + 1 + static_cast<int>(Cleaner::detail::usableCpus()) - 1);
  // Pinned to one CPU, the sweep runs on its own thread alone.
  int pinnedMost = 0;
  std::int64_t pinnedMeasured = 0;
  std::thread([&] {
    ASSERT_TRUE(cleaner_test::pinToFirstCpu());
    pinnedMost = mostThreadsDuring([&] { pinnedMeasured = Cleaner::dirSize(dir); });
  }).join();
  EXPECT_EQ(pinnedMeasured, bytes);
  EXPECT_EQ(pinnedMost, idle + 2);  // this thread's helper and its sampler, nothing more
}

#endif

}  // namespace
}  // namespace cleaner_test
