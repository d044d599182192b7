#pragma once
// Work stealing over the folders of one walk. Each worker keeps a deque of its own: it
// takes its newest task (depth first, so the frontier of queued folders stays small) and,
// when it has none, steals the oldest task of another (the largest untouched part of the
// tree). The calling thread is worker 0; helpers start only while queued work waits for
// them, up to the limit, so with one worker no thread is ever started.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "cleaner/workers.hpp"

namespace Cleaner::detail {

template <class Task>
class Pool {
 public:
  // `workers` counts the calling thread.
  explicit Pool(unsigned workers)
      : workers_(std::max(workers, 1u)), queues_(workers_), threads_(workers_) {}
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  unsigned workers() const { return workers_; }

  // Runs work(task, worker) for `first` and for every task pushed meanwhile, until none is
  // left; `worker` is the index of the worker running it. `work` must not throw.
  template <class Work>
  void run(Task first, Work& work) {
    work_ = &work;
    call_ = [](void* w, Task task, unsigned worker) { (*static_cast<Work*>(w))(task, worker); };
    pending_.store(1);
    {
      std::lock_guard<std::mutex> lock(queues_[0].lock);
      queues_[0].tasks.push_back(first);
      queues_[0].size.store(1, std::memory_order_relaxed);
    }
    queued_.store(1);
    loop(0);
    const unsigned started = started_.load(std::memory_order_acquire);
    for (unsigned i = 1; i < started; ++i)
      if (threads_[i].joinable()) threads_[i].join();
  }

  // From inside work: queues `task` on the deque of `worker`, the one running.
  void push(unsigned worker, Task task) {
    pending_.fetch_add(1);
    Queue& queue = queues_[worker];
    try {
      std::lock_guard<std::mutex> lock(queue.lock);
      queue.tasks.push_back(task);
      queue.size.fetch_add(1, std::memory_order_relaxed);
    } catch (...) {
      pending_.fetch_sub(1);
      throw;
    }
    const int queued = queued_.fetch_add(1) + 1;
    if (sleepers_.load() > 0) {
      std::lock_guard<std::mutex> lock(sleep_);
      wake_.notify_one();
    } else if (queued > 1) {
      // More than the pusher will take next, and nobody idle to take it.
      spawn();
    }
  }

 private:
  struct alignas(64) Queue {
    std::mutex lock;
    std::deque<Task> tasks;
    std::atomic<std::size_t> size{0};
  };

  void loop(unsigned self) {
    for (;;) {
      Task task;
      if (take(self, task)) {
        call_(work_, task, self);
        if (pending_.fetch_sub(1) == 1) {
          std::lock_guard<std::mutex> lock(sleep_);
          done_ = true;
          wake_.notify_all();
        }
        continue;
      }
      std::unique_lock<std::mutex> lock(sleep_);
      sleepers_.fetch_add(1);
      wake_.wait(lock, [&] { return done_ || queued_.load() > 0; });
      sleepers_.fetch_sub(1);
      if (done_) return;
    }
  }

  bool take(unsigned self, Task& task) {
    {
      Queue& own = queues_[self];
      std::lock_guard<std::mutex> lock(own.lock);
      if (!own.tasks.empty()) {
        task = own.tasks.back();
        own.tasks.pop_back();
        own.size.fetch_sub(1, std::memory_order_relaxed);
        queued_.fetch_sub(1);
        return true;
      }
    }
    for (unsigned k = 1; k < workers_; ++k) {
      Queue& victim = queues_[(self + k) % workers_];
      if (victim.size.load(std::memory_order_relaxed) == 0) continue;
      std::lock_guard<std::mutex> lock(victim.lock);
      if (victim.tasks.empty()) continue;
      task = victim.tasks.front();
      victim.tasks.pop_front();
      victim.size.fetch_sub(1, std::memory_order_relaxed);
      queued_.fetch_sub(1);
      return true;
    }
    return false;
  }

  void spawn() {
    unsigned slot = started_.load(std::memory_order_relaxed);
    if (slot >= workers_ || !takeHelper(workers_ - 1)) return;
    do {
      if (slot >= workers_) {
        releaseHelper();
        return;
      }
    } while (!started_.compare_exchange_weak(slot, slot + 1, std::memory_order_acq_rel));
    try {
      threads_[slot] = std::thread([this, slot] {
        loop(slot);
        releaseHelper();
      });
    } catch (...) {  // no thread to be had: the others carry on without it
      releaseHelper();
    }
  }

  const unsigned workers_;
  std::vector<Queue> queues_;
  std::vector<std::thread> threads_;
  std::atomic<unsigned> started_{1};  // worker 0 is the caller
  void* work_ = nullptr;
  void (*call_)(void*, Task, unsigned) = nullptr;
  std::atomic<long> pending_{0};  // pushed and not yet finished, running ones included
  std::atomic<long> queued_{0};   // pushed and not yet taken
  std::atomic<int> sleepers_{0};
  std::mutex sleep_;
  std::condition_variable wake_;
  bool done_ = false;  // under sleep_
};

}  // namespace Cleaner::detail
