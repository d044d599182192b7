#pragma once
// What the workers of a run tell a listener at once (its items, or the text of each),
// gathered per worker and handed on in batches: a listener of a million items then passes
// its own lock once a batch, and holds no more than a batch a worker, instead of one lock
// and one record per item. Whatever the listener makes of an item before adding it is
// made on the worker, outside any shared lock.
#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "cleaner/worker_shard.hpp"

namespace Cleaner {

template <class T>
class WorkerBatches {
 public:
  // `sink` takes each batch, never two at once, and may move what it holds out of it.
  using Sink = std::function<void(std::vector<T>& batch)>;
  explicit WorkerBatches(Sink sink) : sink_(std::move(sink)) {}

  // From any worker.
  void add(T one) {
    Shard& shard = shards_[detail::workerShard(kShards)];
    std::vector<T> full;
    {
      std::lock_guard<std::mutex> guard(shard.lock);
      shard.batch.push_back(std::move(one));
      if (shard.batch.size() < kBatch) return;
      full.swap(shard.batch);
    }
    pass(full);
  }

  // Where no worker runs (as a category ends): what every worker still holds.
  void flush() {
    for (Shard& shard : shards_) {
      std::vector<T> rest;
      {
        std::lock_guard<std::mutex> guard(shard.lock);
        rest.swap(shard.batch);
      }
      if (!rest.empty()) pass(rest);
    }
  }

 private:
  static constexpr std::size_t kShards = 64;
  static constexpr std::size_t kBatch = 256;
  struct Shard {
    std::mutex lock;  // only its own worker takes it while a sweep runs
    std::vector<T> batch;
  };

  void pass(std::vector<T>& batch) {
    std::lock_guard<std::mutex> guard(sinkLock_);
    sink_(batch);
  }

  Sink sink_;
  std::mutex sinkLock_;
  std::array<Shard, kShards> shards_;
};

}  // namespace Cleaner
