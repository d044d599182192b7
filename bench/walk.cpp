#include "walk.hpp"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/fd.hpp"
#include "model.hpp"
#include "parallel.hpp"

namespace bench {

using platform::Fd;

void Digest::add(const std::string& rel) {
  const std::uint64_t h = hashBytes(rel);
  ++count;
  sum += h;
  xorv ^= mix(h);
}

void Digest::merge(const Digest& o) {
  count += o.count;
  sum += o.sum;
  xorv ^= o.xorv;
}

namespace {

// Called for each entry: worker index, open parent folder, parent's relative path, entry
// name, whether it is a folder (which the walk then enters).
using Visit = std::function<void(int, int, const std::string&, const char*, bool)>;

std::string join(const std::string& rel, const char* name) {
  return rel.empty() ? std::string(name) : rel + '/' + name;
}

void walk(const std::string& root, int threads, const Visit& visit) {
  const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) throw std::runtime_error("open " + root + ": " + std::strerror(errno));
  const Fd rootOwner(rootFd);
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::string> queue{std::string()};
  int busy = 0;
  bool done = false;
  auto worker = [&](int id) {
    std::vector<std::string> found;
    for (;;) {
      std::string rel;
      {
        std::unique_lock<std::mutex> guard(lock);
        wake.wait(guard, [&] { return !queue.empty() || done; });
        if (queue.empty()) return;
        rel = std::move(queue.front());
        queue.pop_front();
        ++busy;
      }
      const int fd = openat(rootFd, rel.empty() ? "." : rel.c_str(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0) {
        DIR* d = fdopendir(fd);
        if (d == nullptr) {
          close(fd);
        } else {
          while (const dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            bool folder = e->d_type == DT_DIR;
            if (e->d_type == DT_UNKNOWN) {
              struct stat st{};
              folder = fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            visit(id, fd, rel, e->d_name, folder);
            if (folder) found.push_back(join(rel, e->d_name));
          }
          closedir(d);
        }
      }
      std::lock_guard<std::mutex> guard(lock);
      for (auto& f : found) queue.push_back(std::move(f));
      found.clear();
      --busy;
      if (queue.empty() && busy == 0) done = true;
      wake.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(worker, t);
  worker(0);
  for (auto& t : pool) t.join();
}

bool hiddenOnPath(const std::string& rel) {
  return !rel.empty() && (rel[0] == '.' || rel.find("/.") != std::string::npos);
}

}  // namespace

Digest digestTree(const std::string& root, int threads) {
  std::vector<Digest> per(threads);
  walk(root, threads, [&](int id, int, const std::string& rel, const char* name, bool) {
    per[id].add(join(rel, name));
  });
  Digest total;
  for (const auto& d : per) total.merge(d);
  return total;
}

Apparent apparentSizes(const std::string& root, int threads) {
  struct Linked {
    dev_t dev;
    ino_t ino;
    std::int64_t size;
    bool operator<(const Linked& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  };
  struct Part {
    Apparent sizes;
    std::vector<Linked> linked;
  };
  std::vector<Part> per(threads);
  walk(root, threads, [&](int id, int fd, const std::string& rel, const char* name, bool folder) {
    struct stat st{};
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!folder && st.st_nlink > 1) {
      per[id].linked.push_back({st.st_dev, st.st_ino, st.st_size});
      return;
    }
    per[id].sizes.all += st.st_size;
    if (folder && name[0] != '.' && !hiddenOnPath(rel)) per[id].sizes.visibleFolders += st.st_size;
  });
  struct stat st{};
  if (lstat(root.c_str(), &st) != 0) throw std::runtime_error("lstat " + root);
  Apparent total;
  total.all = st.st_size;
  total.visibleFolders = st.st_size;
  std::set<Linked> seen;  // each hard-linked inode once, as du counts it
  for (const auto& p : per) {
    total.all += p.sizes.all;
    total.visibleFolders += p.sizes.visibleFolders;
    for (const auto& l : p.linked)
      if (seen.insert(l).second) total.all += l.size;
  }
  return total;
}

void removeTree(const std::string& root, int threads) {
  struct stat st{};
  if (lstat(root.c_str(), &st) != 0) return;
  std::vector<std::vector<std::pair<std::size_t, std::string>>> folders(threads);
  walk(root, threads, [&](int id, int fd, const std::string& rel, const char* name, bool folder) {
    if (folder) {
      const std::string path = join(rel, name);
      folders[id].emplace_back(static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')), path);
    } else {
      unlinkat(fd, name, 0);
    }
  });
  std::vector<std::pair<std::size_t, std::string>> all;
  for (auto& f : folders)
    for (auto& item : f) all.push_back(std::move(item));
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const int rootFd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) throw std::runtime_error("open " + root);
  const Fd owner(rootFd);
  // Deepest first, one depth at a time, so every folder is empty when its turn comes.
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i;
    while (j < all.size() && all[j].first == all[i].first) ++j;
    parallelFor(static_cast<std::int64_t>(j - i), threads, [&](std::int64_t n) {
      unlinkat(rootFd, all[i + n].second.c_str(), AT_REMOVEDIR);
    });
    i = j;
  }
  if (rmdir(root.c_str()) != 0)
    throw std::runtime_error("rmdir " + root + ": " + std::strerror(errno));
}

bool isEmptyFolder(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  bool empty = true;
  while (const dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
  closedir(d);
  return empty;
}

}  // namespace bench
