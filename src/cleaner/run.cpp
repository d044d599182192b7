// One complete clean, or a preview of one: the enabled categories in their fixed order,
// one line each, and with details every item and every entry that resisted.
#include <iterator>

#include "cleaner/bytes.hpp"
#include "cleaner/category_table.hpp"
#include "cleaner/cleaner.hpp"
#include "cleaner/context.hpp"
#include "cleaner/run_listener.hpp"
#include "platform/places.hpp"

namespace Cleaner {
namespace {

CleanReport runCategories(const Config& config, const detail::Context& context, RunListener* listener) {
  CleanReport report;
  try {
    for (const Category& category : kCategories) {
      if (!(config.*category.selected)) continue;  // a category switched off is not even looked at
      if (listener) listener->begin(std::string(category.key));
      const CategoryResult result = category.clean(context);
      if (listener) listener->end(result);
      report.lines.push_back(reportLine(result.name, result.freed));
      addBytes(report.freed, result.freed);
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

}  // namespace

// The batches of the workers land in the category that runs: a category's items are all
// told before it ends.
DetailsListener::DetailsListener(Details& details, Items items)
    : details_(details), items_(items), batches_([this](std::vector<Item>& batch) {
        std::vector<Item>& kept = details_.categories.back().items;
        kept.insert(kept.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
      }) {}

void DetailsListener::begin(const std::string& key) { details_.categories.push_back(CategoryDetail{key, {}, 0, {}}); }

void DetailsListener::end(const CategoryResult& result) {
  batches_.flush();
  details_.categories.back().name = result.name;
  details_.categories.back().bytes = result.freed;
  addBytes(details_.freed, result.freed);
}

void DetailsListener::item(const Item& item) {
  if (items_ == Items::Kept) batches_.add(item);
}

void DetailsListener::resisted(const std::string& path, Why why, int error) {
  std::lock_guard<std::mutex> guard(lock_);
  ++details_.resistedCount;
  if (details_.resisted.size() < Details::kMostResisted) details_.resisted.push_back(Resisted{path, why, error});
}

CleanReport runTo(const Config& config, RunListener& listener) {
  return runTold(config, detail::Context::Mode::Clean, listener);
}

CleanReport run(const Config& config, Details* details) {
  if (details) {
    DetailsListener listener(*details, DetailsListener::Items::Kept);
    return runTo(config, listener);
  }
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
  DetailsListener listener(details, DetailsListener::Items::Kept);
  previewTo(config, listener);
  return details;
}

}  // namespace Cleaner
