// Runs one sweep in a process of its own, so a test can run it in another mount namespace
// or as another user. Usage:
//   tavrin_sweep_helper <now, seconds since the epoch> [options] children <folder> <days> <depth>
//   tavrin_sweep_helper <now> [options] size <folder>
//   tavrin_sweep_helper <now> [options] category caches|trash|temp
//   tavrin_sweep_helper <now> [options] preview|clean
// Prints the count on standard output; preview and clean (every category, with details)
// also print the process's peak memory in KiB after it and how many entries resisted.
// Options: --without-mount-root-attribute acts as a kernel whose statx does not report the
// mount-root attribute (before 5.8); --account-files=<group file>:<passwd file> reads the
// group and user databases from those files; --keep=<path> adds a path to the keep list of
// preview and clean.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cleaner/cleaner.hpp"
#include "platform/clock.hpp"
#include "platform/folder_open.hpp"
#include "platform/shared_folder.hpp"

namespace {

// The bytes the category `name` freed, or -1 for a name it does not know.
long long cleanCategory(const std::string& name) {
  if (name == "caches") return Cleaner::cleanUserCaches().freed;
  if (name == "trash") return Cleaner::cleanTrash().freed;
  if (name == "temp") return Cleaner::cleanTemp().freed;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  platform::setNowForTesting(platform::TimePoint(std::chrono::seconds(std::atoll(argv[1]))));
  // Options stand between the time and the sweep; the sweep's words are then read as if
  // they came right after the time.
  int options = 0;
  Cleaner::Config config;
  for (; 2 + options < argc && std::string(argv[2 + options]).starts_with("--"); ++options) {
    const std::string option = argv[2 + options];
    constexpr std::string_view kAccounts = "--account-files=";
    constexpr std::string_view kKeep = "--keep=";
    if (option.starts_with(kKeep)) {
      config.keep.push_back(option.substr(kKeep.size()));
    } else if (option == "--without-mount-root-attribute") {
      platform::setMountRootAttributeForTesting(false);
    } else if (option.starts_with(kAccounts) && option.find(':') != std::string::npos) {
      const std::size_t colon = option.find(':');
      platform::useAccountFilesForTesting(option.substr(kAccounts.size(), colon - kAccounts.size()),
                                          option.substr(colon + 1));
    } else {
      return 2;
    }
  }
  argv[options + 1] = argv[1];
  argc -= options;
  argv += options;
  if (argc < 3) return 2;
  const std::string what = argv[2];
  if ((what == "preview" || what == "clean") && argc == 3) {
    // With details, as the command line runs them: every item's path is followed.
    Cleaner::Details details;
    if (what == "preview") details = Cleaner::preview(config);
    else Cleaner::run(config, &details);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %ld %zu\n", static_cast<long long>(details.freed), usage.ru_maxrss, details.resistedCount);
    return 0;
  }
  long long count = -1;
  if (what == "children" && argc == 6)
    count = Cleaner::cleanOldChildren(argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
  else if (what == "size" && argc == 4)
    count = Cleaner::dirSize(argv[3]);
  else if (what == "category" && argc == 4)
    count = cleanCategory(argv[3]);
  if (count < 0) return 2;
  std::printf("%lld\n", count);
  return 0;
}
