#include "generator.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fd.hpp"
#include "parallel.hpp"

namespace bench {

using platform::Fd;
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& name) {
  throw std::runtime_error(what + " " + name + ": " + std::strerror(errno));
}

void setTimes(int fd, const timespec& t) {
  const timespec times[2] = {t, t};
  if (futimens(fd, times) != 0) fail("futimens", "");
}

// Creates one entry in the open folder `dir`; false when it already exists.
bool makeEntry(int dir, const TreeModel& model, std::int64_t k, const Entry& e) {
  const timespec times[2] = {e.mtime, e.mtime};
  switch (e.kind) {
    case Kind::File: {
      const int fd = openat(dir, e.name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
      if (fd < 0) {
        if (errno == EEXIST) return false;
        fail("create", e.name);
      }
      Fd file(fd);
      if (e.size > 0 && ftruncate(fd, e.size) != 0) fail("ftruncate", e.name);
      if (futimens(fd, times) != 0) fail("futimens", e.name);
      return true;
    }
    case Kind::Symlink:
      if (symlinkat(e.linkTarget.c_str(), dir, e.name.c_str()) != 0) {
        if (errno == EEXIST) return false;
        fail("symlink", e.name);
      }
      if (utimensat(dir, e.name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) fail("utimensat", e.name);
      return true;
    case Kind::HardLink: {
      const std::string target = model.entry(k, e.hardTarget).name;
      if (linkat(dir, target.c_str(), dir, e.name.c_str(), 0) != 0) {
        if (errno == EEXIST) return false;
        fail("link", e.name);
      }
      return true;
    }
  }
  return false;
}

Fd openFolder(int rootFd, const TreeModel& model, std::int64_t k) {
  const std::string rel = k == 0 ? std::string(".") : model.relPath(k);
  const int fd = openat(rootFd, rel.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) fail("open", rel);
  return Fd(fd);
}

Fd openRoot(const std::string& root) {
  const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("open", root);
  return Fd(fd);
}

}  // namespace

void generate(const TreeModel& model, const std::string& root, int threads) {
  if (mkdir(root.c_str(), 0755) != 0) fail("mkdir", root);
  const Fd rootFd = openRoot(root);
  const auto& order = model.byDepth();
  const auto& starts = model.depthStart();
  // One level at a time: a folder's children are made by the thread that fills it, so
  // they exist before the next level opens them.
  for (std::size_t d = 0; d + 1 < starts.size(); ++d) {
    const std::int64_t begin = starts[d];
    parallelFor(starts[d + 1] - begin, threads, [&](std::int64_t i) {
      const std::int64_t k = order[begin + i];
      const Fd dir = openFolder(rootFd.get(), model, k);
      for (const std::int32_t* c = model.childBegin(k); c != model.childEnd(k); ++c) {
        const std::string name = model.folderName(*c);
        if (mkdirat(dir.get(), name.c_str(), 0755) != 0) fail("mkdir", name);
      }
      for (std::int64_t j = model.firstEntry(k); j < model.firstEntry(k + 1); ++j)
        makeEntry(dir.get(), model, k, model.entry(k, j));
      setTimes(dir.get(), model.folderMtime(k));
    });
  }
}

std::int64_t restore(const TreeModel& model, const std::string& root, int threads,
                     const std::function<bool(const Entry&)>& wanted) {
  const Fd rootFd = openRoot(root);
  std::atomic<std::int64_t> restored{0};
  parallelFor(model.folderCount(), threads, [&](std::int64_t k) {
    Fd dir;
    std::int64_t here = 0;
    for (std::int64_t j = model.firstEntry(k); j < model.firstEntry(k + 1); ++j) {
      const Entry e = model.entry(k, j);
      if (!wanted(e)) continue;
      if (!dir) dir = openFolder(rootFd.get(), model, k);
      if (makeEntry(dir.get(), model, k, e)) ++here;
    }
    if (here > 0) {
      setTimes(dir.get(), model.folderMtime(k));
      restored += here;
    }
  });
  return restored.load();
}

void makeCanary(const std::string& dir) {
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) fail("mkdir", dir);
  const std::string sub = dir + "/dir";
  if (mkdir(sub.c_str(), 0755) != 0 && errno != EEXIST) fail("mkdir", sub);
  const timespec old{1, 0};
  const timespec times[2] = {old, old};
  for (const std::string& path : {dir + "/keep.bin", sub + "/keep.bin"}) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) fail("create", path);
    Fd file(fd);
    // Old and large, so any sweep that followed a link would take it.
    if (ftruncate(fd, 64LL * 1024 * 1024) != 0) fail("ftruncate", path);
    if (futimens(fd, times) != 0) fail("futimens", path);
  }
  if (utimensat(AT_FDCWD, sub.c_str(), times, 0) != 0) fail("utimensat", sub);
}

bool canaryIntact(const std::string& dir) {
  struct stat st{};
  for (const std::string& path : {dir + "/keep.bin", dir + "/dir/keep.bin"})
    if (lstat(path.c_str(), &st) != 0 || st.st_size != 64LL * 1024 * 1024) return false;
  return true;
}

}  // namespace bench
