#include "scratch.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "walk.hpp"

#ifndef TAVRIN_BENCH_SCRATCH
#define TAVRIN_BENCH_SCRATCH "bench-scratch"
#endif

namespace bench {
namespace {

constexpr const char* kMarker = "/.tavrin-bench-scratch";

[[noreturn]] void refuse(const std::string& dir, const char* why) {
  std::fprintf(stderr, "tavrin_bench: refusing scratch folder %s: %s\n", dir.c_str(), why);
  std::exit(2);
}

bool under(const std::string& path, const std::string& top) {
  return path == top || path.rfind(top + "/", 0) == 0;
}

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string absolute(const std::string& requested) {
  // The folder may not exist yet; its parent must.
  const std::string dir = withoutTrailingSlashes(requested);
  const auto slash = dir.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
  const std::string leaf = slash == std::string::npos ? dir : dir.substr(slash + 1);
  char buf[PATH_MAX];
  if (leaf == "." || leaf == "..") {
    if (realpath(dir.c_str(), buf) == nullptr) refuse(dir, "it does not exist");
    return buf;
  }
  if (realpath(parent.c_str(), buf) == nullptr) refuse(dir, "its parent folder does not exist");
  std::string p = buf;
  return (p == "/" ? "" : p) + "/" + leaf;
}

// `path` with links and dots resolved when it exists, else as given.
std::string resolved(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : withoutTrailingSlashes(path);
}

}  // namespace

std::string prepareScratch(const std::string& requested, int threads) {
  const std::string dir = absolute(requested.empty() ? std::string(TAVRIN_BENCH_SCRATCH) : requested);
  // Only a folder the benchmark made, or an empty one, is ever emptied (below), so any
  // other place is safe, a clone in /tmp included. These few are not, since the scratch
  // folder itself is removed and made again.
  const char* tmpdir = std::getenv("TMPDIR");
  for (const std::string& shared : {std::string("/tmp"), std::string("/var/tmp"), std::string(tmpdir ? tmpdir : "")})
    if (!shared.empty() && dir == resolved(shared))
      refuse(dir, ("it is the system's temporary folder; pass a folder of its own in it, e.g. --dir " + dir +
                   "/tavrin-bench").c_str());
  if (dir == "/") refuse(dir, "it is the root folder; pass a folder of its own, e.g. --dir /srv/tavrin-bench");
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0' && under(resolved(home), dir))
    refuse(dir, ("it holds the home folder; pass a folder of its own, e.g. --dir " + resolved(home) +
                 "/tavrin-bench").c_str());
  // Two runs in one scratch folder would remove each other's trees; the lock lives beside
  // the folder because the folder itself is removed and made again.
  const int lock = open((dir + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) refuse(dir, "another benchmark is using it");
  struct stat st{};
  if (lstat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) refuse(dir, "it is not a folder");
    if (access((dir + kMarker).c_str(), F_OK) != 0 && !isEmptyFolder(dir))
      refuse(dir, "it holds files the benchmark did not make");
    removeTree(dir, threads);
  }
  if (mkdir(dir.c_str(), 0755) != 0) refuse(dir, std::strerror(errno));
  const int fd = open((dir + kMarker).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
  return dir;
}

void dropScratch(const std::string& dir, int threads) {
  if (access((dir + kMarker).c_str(), F_OK) == 0) removeTree(dir, threads);
}

}  // namespace bench
