#include "items_tree.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "model.hpp"
#include "parallel.hpp"

namespace bench {
namespace {

constexpr std::int64_t kPerFolder = 1000;
constexpr std::time_t kAge = 30 * 86400;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

}  // namespace

void makeItemsTree(const std::string& root, std::int64_t files, std::uint64_t seed, int threads) {
  if (::mkdir(root.c_str(), 0755) != 0) fail("mkdir " + root);
  const std::int64_t folders = (files + kPerFolder - 1) / kPerFolder;
  const timespec old{std::time(nullptr) - kAge, 0};
  const timespec times[2] = {old, old};
  parallelFor(folders, threads, [&](std::int64_t k) {
    char name[32];
    std::snprintf(name, sizeof name, "/app%05lld", static_cast<long long>(k));
    const std::string folder = root + name;
    if (::mkdir(folder.c_str(), 0755) != 0) fail("mkdir " + folder);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) fail("open " + folder);
    for (std::int64_t i = k * kPerFolder; i < std::min(files, (k + 1) * kPerFolder); ++i) {
      std::snprintf(name, sizeof name, "f%07lld", static_cast<long long>(i));
      const int fd = ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) fail("create " + folder + "/" + name);
      const auto size = static_cast<off_t>(mix(seed ^ static_cast<std::uint64_t>(i)) % 1'000'000);
      if (::ftruncate(fd, size) != 0 || ::futimens(fd, times) != 0) fail("size " + folder + "/" + name);
      ::close(fd);
    }
    ::close(dir);  // the folder's own time stays now: young, so its entries are judged one by one
  });
}

}  // namespace bench
