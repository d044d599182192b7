// One complete clean: the enabled categories in their fixed order, one line each.
#include "cleaner/cleaner.hpp"

namespace Cleaner {

CleanReport run(const Config& config) {
  CleanReport report;
  try {
    auto take = [&report](bool enabled, CategoryResult (*clean)()) {
      if (!enabled) return;  // a category switched off is not even looked at
      const CategoryResult result = clean();
      report.lines.push_back(result.name + "：" + fmt(result.freed));
      report.freed += result.freed;
    };
    take(config.caches, [] { return cleanUserCaches(7); });
    take(config.logs, [] { return cleanLogs(7); });
    take(config.trash, [] { return cleanTrash(7); });
    take(config.temp, [] { return cleanTemp(); });
    take(config.xcode, [] { return cleanXcode(); });
    take(config.updates, [] { return cleanUpdateJunk(); });
    take(config.downloads, [] { return cleanOldDownloads(30); });
  } catch (...) {
    // Out of memory while building a line: report what was gathered so far.
  }
  return report;
}

}  // namespace Cleaner
