#include "expect.hpp"

#include <map>
#include <mutex>
#include <vector>

#include "parallel.hpp"

namespace bench {
namespace {

bool protectedName(const std::string& name) {
  return name.find("Tavrin") != std::string::npos || name.find("Rererodidod") != std::string::npos;
}

std::string join(const std::string& rel, const std::string& name) {
  return rel.empty() ? name : rel + '/' + name;
}

// Which bytes below a folder count: the visible ones, by the dirSize rule (every name of a
// file with several), or all that a removal of the folder frees, hidden ones too, each file
// once (its hard links lie in its own folder, so they go with it).
enum class Bytes { Visible, All };

std::vector<std::int64_t> bytesBelow(const TreeModel& model, Bytes which, int threads) {
  const std::int64_t n = model.folderCount();
  std::vector<std::int64_t> own(n, 0);
  parallelFor(n, threads, [&](std::int64_t k) {
    std::int64_t sum = 0;
    for (std::int64_t j = model.firstEntry(k); j < model.firstEntry(k + 1); ++j) {
      const Entry e = model.entry(k, j);
      if (which == Bytes::All ? e.kind != Kind::HardLink : !e.hidden) sum += e.size;
    }
    own[k] = sum;
  });
  // Children have larger indexes than their parents, so one backward pass adds them up.
  for (std::int64_t k = n - 1; k >= 1; --k)
    if (which == Bytes::All || !model.folderHidden(k)) own[model.parent(k)] += own[k];
  return own;
}

}  // namespace

std::int64_t expectDirSize(const TreeModel& model, int threads) {
  return bytesBelow(model, Bytes::Visible, threads)[0];
}

std::int64_t expectRemovedWhole(const TreeModel& model, int threads) {
  return bytesBelow(model, Bytes::All, threads)[0];
}

Digest expectAll(const TreeModel& model, int threads) {
  std::mutex lock;
  Digest total;
  parallelFor(model.folderCount(), threads, [&](std::int64_t k) {
    Digest d;
    const std::string rel = model.relPath(k);
    if (k != 0) d.add(rel);
    for (std::int64_t j = model.firstEntry(k); j < model.firstEntry(k + 1); ++j)
      d.add(join(rel, model.entry(k, j).name));
    std::lock_guard<std::mutex> guard(lock);
    total.merge(d);
  });
  return total;
}

bool takenByOldFiles(const TreeModel& model, const Entry& e, double days, std::int64_t minSize) {
  return e.kind != Kind::Symlink && e.size >= minSize && model.isOld(e.mtime, days);
}

Expected expectOldFiles(const TreeModel& model, double days, std::int64_t minSize, int threads) {
  std::mutex lock;
  Expected total;
  parallelFor(model.folderCount(), threads, [&](std::int64_t k) {
    Expected part;
    const std::string rel = model.relPath(k);
    if (k != 0) part.survivors.add(rel);
    for (std::int64_t j = model.firstEntry(k); j < model.firstEntry(k + 1); ++j) {
      const Entry e = model.entry(k, j);
      if (takenByOldFiles(model, e, days, minSize)) {
        // Every name of a file is as old and as large as the file: all go, the file counts once.
        if (e.kind != Kind::HardLink) part.bytes += e.size;
        ++part.removed;
      } else {
        part.survivors.add(join(rel, e.name));
      }
    }
    std::lock_guard<std::mutex> guard(lock);
    total.add(part);
  });
  return total;
}

Expected expectOldChildren2(const TreeModel& model, double days, int threads) {
  const std::int64_t n = model.folderCount();
  const std::vector<std::int64_t> below = bytesBelow(model, Bytes::All, threads);
  auto judgedOld = [&](const std::string& name, bool hidden, const timespec& t) {
    return !hidden && !protectedName(name) && model.isOld(t, days);
  };
  // open: the folder's entries are judged one by one (the root, and young folders of depth 1).
  std::vector<char> open(n, 0), gone(n, 0);
  std::vector<char> taken(n, 0);  // removed whole as an entry judged by itself
  open[0] = 1;
  for (std::int64_t k = 1; k < n; ++k) {
    const std::int64_t p = model.parent(k);
    if (open[p]) {
      const std::string name = model.folderName(k);
      const bool hidden = model.folderHidden(k);
      if (judgedOld(name, hidden, model.folderMtime(k))) {
        gone[k] = taken[k] = 1;
      } else if (model.depth(k) == 1 && !hidden && !protectedName(name)) {
        open[k] = 1;
      }
    } else {
      gone[k] = gone[p];
    }
  }
  std::mutex lock;
  Expected total;
  parallelFor(n, threads, [&](std::int64_t k) {
    Expected part;
    const std::string rel = model.relPath(k);
    if (taken[k]) {
      part.bytes += below[k];
      ++part.removed;
    }
    if (k != 0 && !gone[k]) part.survivors.add(rel);
    // A file judged by its names counts once all of them went (a hidden name stays).
    std::map<std::int64_t, std::pair<int, int>> names;  // file's index: its names, those that went
    for (std::int64_t j = model.firstEntry(k); j < model.firstEntry(k + 1); ++j) {
      if (gone[k]) break;
      const Entry e = model.entry(k, j);
      const bool goes = open[k] && judgedOld(e.name, e.hidden, e.mtime);
      auto& [all, went] = names[e.kind == Kind::HardLink ? e.hardTarget : j];
      ++all;
      if (goes) {
        ++went;
        ++part.removed;
      } else {
        part.survivors.add(join(rel, e.name));
      }
    }
    for (const auto& [file, count] : names)
      if (count.first == count.second) part.bytes += model.entry(k, file).size;
    std::lock_guard<std::mutex> guard(lock);
    total.add(part);
  });
  return total;
}

}  // namespace bench
