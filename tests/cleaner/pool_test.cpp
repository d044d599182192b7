// The work-stealing pool the walks run on: every task runs once, the run ends when none
// is left, one worker means no thread at all, and idle workers take queued work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "cleaner/pool.hpp"
#include "cleaner/workers.hpp"

namespace {

using Cleaner::detail::Pool;

// Task n queues 2n+1 and 2n+2 while they are below `count`: a binary tree of tasks.
struct TreeOfTasks {
  explicit TreeOfTasks(int count) : count(count), runs(count) {}
  void operator()(int task, unsigned worker) {
    runs[task].fetch_add(1);
    {
      std::lock_guard<std::mutex> lock(seenLock);
      threads.insert(std::this_thread::get_id());
      workers.insert(worker);
    }
    for (int child : {2 * task + 1, 2 * task + 2})
      if (child < count) pool->push(worker, child);
  }
  int count;
  Pool<int>* pool = nullptr;
  std::vector<std::atomic<int>> runs;
  std::mutex seenLock;
  std::set<std::thread::id> threads;
  std::set<unsigned> workers;
};

TEST(Pool, RunsEveryTaskExactlyOnceAndEndsWhenNoneIsLeft) {
  for (unsigned workers : {1u, 2u, 4u, 15u}) {
    Pool<int> pool(workers);
    TreeOfTasks tasks(5000);
    tasks.pool = &pool;
    pool.run(0, tasks);
    for (int i = 0; i < tasks.count; ++i) ASSERT_EQ(tasks.runs[i].load(), 1) << "task " << i;
    EXPECT_LE(tasks.threads.size(), workers);
    for (unsigned w : tasks.workers) EXPECT_LT(w, workers);
  }
}

TEST(Pool, OneWorkerRunsEverythingOnTheCallingThread) {
  Pool<int> pool(1);
  TreeOfTasks tasks(1000);
  tasks.pool = &pool;
  pool.run(0, tasks);
  ASSERT_EQ(tasks.threads.size(), 1u);
  EXPECT_EQ(*tasks.threads.begin(), std::this_thread::get_id());
}

TEST(Pool, AnIdleWorkerStealsWhatABusyOneQueued) {
  if (Cleaner::detail::usableCpus() < 2) GTEST_SKIP() << "one CPU: no helper may start";
  // The first task queues two more and then waits for the older one to have run
  // elsewhere: only a stealing helper can run it, since the busy worker would take its
  // newest task first, and only after this one returns.
  Pool<int> pool(2);
  std::atomic<bool> stolen{false};
  std::atomic<bool> waitedInVain{false};
  auto work = [&](int task, unsigned worker) {
    if (task == 0) {
      pool.push(worker, 1);
      pool.push(worker, 2);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!stolen.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      waitedInVain = !stolen.load();
    } else if (task == 1) {
      stolen = worker != 0;
    }
  };
  pool.run(0, work);
  EXPECT_FALSE(waitedInVain.load());
  EXPECT_TRUE(stolen.load());
}

}  // namespace
