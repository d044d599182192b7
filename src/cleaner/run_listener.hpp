#pragma once
// A listener of a whole clean or preview, for a caller that keeps what it hears in its own
// way instead of as Details (the window keeps only the largest items of each category):
// where each category begins and ends, and in between every item of it and every entry
// that resisted, from the workers of its sweeps at once.
#include <string>

#include "cleaner/cleaner.hpp"
#include "cleaner/context.hpp"

namespace Cleaner {

class RunListener : public detail::Listener {
 public:
  // Before the category `key` runs, and once it has, with its line's figures; never while
  // one of its sweeps runs.
  virtual void begin(const std::string& key) = 0;
  virtual void end(const CategoryResult& result) = 0;
};

// What preview(config) finds, told to `listener` as it is found instead of gathered.
void previewTo(const Config& config, RunListener& listener);

}  // namespace Cleaner
