// One complete clean, or a preview of one: the enabled categories in their fixed order,
// one line each, and with details every item and every entry that resisted.
#include <mutex>

#include "cleaner/category_table.hpp"
#include "cleaner/cleaner.hpp"
#include "cleaner/context.hpp"
#include "cleaner/run_listener.hpp"
#include "platform/places.hpp"

namespace Cleaner {
namespace {

// Gathers what the workers of every sweep report, for the category that runs.
class Collector final : public RunListener {
 public:
  explicit Collector(Details& details) : details_(details) {}

  void begin(const std::string& key) override {
    std::lock_guard<std::mutex> guard(lock_);
    details_.categories.push_back(CategoryDetail{key, {}, 0, {}});
  }

  void end(const CategoryResult& result) override {
    std::lock_guard<std::mutex> guard(lock_);
    details_.categories.back().name = result.name;
    details_.categories.back().bytes = result.freed;
  }

  void item(const Item& item) override {
    std::lock_guard<std::mutex> guard(lock_);
    details_.categories.back().items.push_back(item);
  }

  void resisted(const std::string& path, Why why, int error) override {
    std::lock_guard<std::mutex> guard(lock_);
    ++details_.resistedCount;
    if (details_.resisted.size() < Details::kMostResisted) details_.resisted.push_back(Resisted{path, why, error});
  }

 private:
  Details& details_;
  std::mutex lock_;
};

CleanReport runCategories(const Config& config, const detail::Context& context, RunListener* listener) {
  CleanReport report;
  try {
    for (const Category& category : kCategories) {
      if (!(config.*category.selected)) continue;  // a category switched off is not even looked at
      if (listener) listener->begin(std::string(category.key));
      const CategoryResult result = category.clean(context);
      if (listener) listener->end(result);
      report.lines.push_back(reportLine(result.name, result.freed));
      report.freed += result.freed;
    }
  } catch (...) {
    // Out of memory while building a line: report what was gathered so far.
  }
  return report;
}

// Runs the categories under a context that acts as `mode` says, telling `listener`.
CleanReport runTold(const Config& config, detail::Context::Mode mode, RunListener& listener) {
  const detail::Context context(mode, detail::KeepList(config.keep, platform::home()), &listener);
  return runCategories(config, context, &listener);
}

// The same, filling `details`.
CleanReport runDetailed(const Config& config, detail::Context::Mode mode, Details& details) {
  Collector collector(details);
  CleanReport report = runTold(config, mode, collector);
  details.freed = report.freed;
  return report;
}

}  // namespace

CleanReport run(const Config& config, Details* details) {
  if (details) return runDetailed(config, detail::Context::Mode::Clean, *details);
  // The context follows the keep list and the names of files with several links.
  const detail::Context context(detail::Context::Mode::Clean, detail::KeepList(config.keep, platform::home()),
                                nullptr);
  return runCategories(config, context, nullptr);
}

void previewTo(const Config& config, RunListener& listener) {
  runTold(config, detail::Context::Mode::Preview, listener);
}

Details preview(const Config& config) {
  Details details;
  runDetailed(config, detail::Context::Mode::Preview, details);
  return details;
}

}  // namespace Cleaner
