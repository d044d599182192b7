#pragma once
// A listener of a whole clean or preview, for a caller that keeps what it hears in its own
// way instead of as Details (the window keeps only the largest items of each category):
// where each category begins and ends, and in between every item of it and every entry
// that resisted, from the workers of its sweeps at once.
#include <mutex>
#include <string>

#include "cleaner/cleaner.hpp"
#include "cleaner/context.hpp"
#include "cleaner/worker_batches.hpp"

namespace Cleaner {

class RunListener : public detail::Listener {
 public:
  // Before the category `key` runs, and once it has, with its line's figures; never while
  // one of its sweeps runs.
  virtual void begin(const std::string& key) = 0;
  virtual void end(const CategoryResult& result) = 0;
};

// Fills `details` as it hears: each category's figures and `freed`, the first
// kMostResisted entries that resisted and their count, and every item unless told
// Items::Left (for a caller that writes the items out as they come, or needs none).
class DetailsListener final : public RunListener {
 public:
  enum class Items { Kept, Left };
  DetailsListener(Details& details, Items items);
  void begin(const std::string& key) override;
  void end(const CategoryResult& result) override;
  void item(const Item& item) override;
  void resisted(const std::string& path, Why why, int error) override;

 private:
  Details& details_;
  const Items items_;
  WorkerBatches<Item> batches_;
  std::mutex lock_;  // of what resisted
};

// What preview(config) finds, told to `listener` as it is found instead of gathered.
void previewTo(const Config& config, RunListener& listener);

// run(config), told to `listener` as it goes.
CleanReport runTo(const Config& config, RunListener& listener);

}  // namespace Cleaner
