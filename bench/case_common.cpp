#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "cases.hpp"
#include "platform/fd.hpp"

namespace bench {

using platform::Fd;

TreeRecipe plainRecipe(const Context& ctx) {
  TreeRecipe s;
  s.seed = ctx.seed;
  s.files = ctx.files;
  s.folders = ctx.folders;
  s.canary = ctx.canary;
  s.nowSec = ctx.nowSec;
  return s;
}

void settle(const std::string& path) {
  const Fd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) syncfs(fd.get());
}

std::string bytesText(std::int64_t bytes) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld B (%.2f GiB)", static_cast<long long>(bytes),
                static_cast<double>(bytes) / (1024.0 * 1024 * 1024));
  return buf;
}

std::string figureText(double value, bool memory) {
  char buf[64];
  if (memory) std::snprintf(buf, sizeof buf, "%.1f MiB", value / 1024.0);
  else if (value < 1) std::snprintf(buf, sizeof buf, "%.2f ms", value * 1000.0);
  else std::snprintf(buf, sizeof buf, "%.3f s", value);
  return buf;
}

void progress(const std::string& what) {
  static const auto start = std::chrono::steady_clock::now();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "[%7.1f s] %s\n", s, what.c_str());
}

void rounds(const std::string& name, int warmups, int runs, const std::function<void(bool measured)>& round) {
  for (int i = 0; i < warmups; ++i) {
    progress(name + ": warm-up");
    round(false);
  }
  for (int i = 0; i < runs; ++i) {
    progress(name + ": measured run " + std::to_string(i + 1) + "/" + std::to_string(runs));
    round(true);
  }
}

}  // namespace bench
