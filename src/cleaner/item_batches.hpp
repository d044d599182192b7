#pragma once
// The items of a run as its workers tell them, gathered per worker and handed on in
// batches: a listener of a million items then passes its own lock once a batch, and holds
// no more than a batch a worker, instead of one lock and one record per item.
#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "cleaner/cleaner.hpp"

namespace Cleaner {

class ItemBatches {
 public:
  // `sink` takes each batch, never two at once, and may move the items out of it.
  using Sink = std::function<void(std::vector<Item>& batch)>;
  explicit ItemBatches(Sink sink) : sink_(std::move(sink)) {}

  // From any worker.
  void add(Item item);
  // Where no worker runs (as a category ends): what every worker still holds.
  void flush();

 private:
  static constexpr std::size_t kShards = 64;
  static constexpr std::size_t kBatch = 256;
  struct Shard {
    std::mutex lock;
    std::vector<Item> items;
  };
  void pass(std::vector<Item>& batch);

  Sink sink_;
  std::mutex sinkLock_;
  std::array<Shard, kShards> shards_;
};

}  // namespace Cleaner
