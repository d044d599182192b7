#include "cleaner/item_batches.hpp"

#include "cleaner/worker_shard.hpp"

namespace Cleaner {

void ItemBatches::add(Item item) {
  Shard& shard = shards_[detail::workerShard(kShards)];
  std::vector<Item> full;
  {
    std::lock_guard<std::mutex> guard(shard.lock);
    shard.items.push_back(std::move(item));
    if (shard.items.size() < kBatch) return;
    full.swap(shard.items);
  }
  pass(full);
}

void ItemBatches::flush() {
  for (Shard& shard : shards_) {
    std::vector<Item> rest;
    {
      std::lock_guard<std::mutex> guard(shard.lock);
      rest.swap(shard.items);
    }
    if (!rest.empty()) pass(rest);
  }
}

void ItemBatches::pass(std::vector<Item>& batch) {
  std::lock_guard<std::mutex> guard(sinkLock_);
  sink_(batch);
}

}  // namespace Cleaner
