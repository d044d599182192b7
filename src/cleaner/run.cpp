// One complete clean, or a preview of one: the enabled categories in their fixed order,
// one line each, and with details every item and every entry that resisted.
#include <mutex>

#include "cleaner/category_table.hpp"
#include "cleaner/cleaner.hpp"
#include "cleaner/context.hpp"
#include "platform/places.hpp"

namespace Cleaner {
namespace {

// Gathers what the workers of every sweep report, for the category that runs.
class Collector final : public detail::Listener {
 public:
  explicit Collector(Details& details) : details_(details) {}

  void begin(std::string key) {
    std::lock_guard<std::mutex> guard(lock_);
    details_.categories.push_back(CategoryDetail{std::move(key), {}, 0, {}});
  }

  void end(const CategoryResult& result) {
    std::lock_guard<std::mutex> guard(lock_);
    details_.categories.back().name = result.name;
    details_.categories.back().bytes = result.freed;
  }

  void item(const std::string& path, std::int64_t bytes, bool partial, std::int64_t modified) override {
    std::lock_guard<std::mutex> guard(lock_);
    details_.categories.back().items.push_back(Item{path, bytes, partial, modified});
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

CleanReport runCategories(const Config& config, const detail::Context& context, Collector* collector) {
  CleanReport report;
  try {
    for (const Category& category : kCategories) {
      if (!(config.*category.selected)) continue;  // a category switched off is not even looked at
      if (collector) collector->begin(std::string(category.key));
      const CategoryResult result = category.clean(context);
      if (collector) collector->end(result);
      report.lines.push_back(reportLine(result.name, result.freed));
      report.freed += result.freed;
    }
  } catch (...) {
    // Out of memory while building a line: report what was gathered so far.
  }
  return report;
}

// Runs the categories under a context that acts as `mode` says, filling `details`.
CleanReport runDetailed(const Config& config, detail::Context::Mode mode, Details& details) {
  Collector collector(details);
  const detail::Context context(mode, detail::KeepList(config.keep, platform::home()), &collector);
  CleanReport report = runCategories(config, context, &collector);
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

Details preview(const Config& config) {
  Details details;
  runDetailed(config, detail::Context::Mode::Preview, details);
  return details;
}

}  // namespace Cleaner
