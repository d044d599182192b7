#include "cleaner/walk.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cleaner/pool.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/workers.hpp"
#include "platform/dir_listing.hpp"
#include "platform/dir_stack.hpp"

namespace Cleaner::detail {
namespace {

using platform::EntryType;

// One folder of the walk: walked by the rules, or being taken apart.
struct Folder {
  Folder* parent = nullptr;
  int outside = -1;  // without a parent: the caller's folder that holds this one
  platform::Fd fd;   // from when it is opened until everything below it has finished
  std::string name;
  // Without a parent, when the run follows paths: its own path and that of the caller's
  // folder that holds it. Below, a path is built from the names on the way down when it is
  // needed, so that a deep tree holds each name once rather than every path in full.
  std::string rootPath;
  std::string outsidePath;
  std::atomic<long> pending{1};  // its own listing, and each subfolder queued from it
  std::atomic<bool> resisted{false};
  bool removing = false;
  bool top = false;  // removing: the entry the remover was handed, an item of the run
  Below below;  // removing: what holds below its parent, and below itself once it is entered
  bool gone = false;       // removing, when it was settled without being entered
  std::size_t depth = 1;   // walked: the swept folder is 1
  Look seen;               // removing: the entry as its parent's listing saw it
  std::optional<platform::FolderId> expect;
  Folder* item = nullptr;                 // removing: the item it belongs to
  std::atomic<std::int64_t> itemBytes{0};  // an item: what went of it

  int parentFd() const { return parent ? parent->fd.get() : outside; }
};

// The path of `folder`.
std::string pathOf(const Folder& folder) {
  std::size_t length = 0;
  const Folder* top = &folder;
  for (; top->parent; top = top->parent) length += 1 + top->name.size();
  std::string path(top->rootPath.size() + length, '/');
  path.replace(0, top->rootPath.size(), top->rootPath);
  for (const Folder* at = &folder; at->parent; at = at->parent) {
    length -= at->name.size();
    path.replace(top->rootPath.size() + length, at->name.size(), at->name);
    length -= 1;
  }
  return path;
}

std::string parentPathOf(const Folder& folder) {
  return folder.parent ? pathOf(*folder.parent) : folder.outsidePath;
}

DescriptorBudget budgetOfAWalk() {
  raiseDescriptorLimitOnce();
  return descriptorBudget(usableCpus());
}

class Walk {
 public:
  Walk(const Scope& scope, const Rules* rules)
      : budget_(budgetOfAWalk()),
        pool_(budget_.workers),
        remover_(scope, budget_.stackLimit),
        rules_(rules),
        listings_(pool_.workers()) {}

  // Runs from `top` until every folder has finished.
  void run(std::unique_ptr<Folder> top) {
    if (top->fd) open_.fetch_add(1);
    auto work = [this](Folder* folder, unsigned worker) { this->work(folder, worker); };
    Folder* first = top.release();
    try {
      pool_.run(first, work);
    } catch (...) {  // not even the first folder could be queued
      delete first;
    }
  }

  std::int64_t bytes() const { return bytes_.load(); }
  bool topGone() const { return topGone_; }
  const Remover& remover() const { return remover_; }

 private:
  void work(Folder* folder, unsigned worker) {
    try {
      if (folder->removing) takeApart(*folder, worker);
      else walk(*folder, worker);
    } catch (...) {  // out of memory: what was not reached stays, and so do its parents
      folder->resisted = true;
    }
    release(folder);
  }

  platform::Listing& listing(unsigned worker) {
    if (!listings_[worker]) listings_[worker] = std::make_unique<platform::Listing>();
    return *listings_[worker];
  }

  bool overBudget() const { return open_.load(std::memory_order_relaxed) >= budget_.openFolders; }

  // A subfolder is walked by the rules of the walk's own scope; one that other users can
  // write, inside a folder they cannot, would need a narrower one and is left as it is.
  bool accepts(const SweptFolder& child, const std::optional<platform::FolderId>& expect) const {
    return child && child.scope.owner == remover_.scope().owner && rules_->walks(child) &&
           (!expect || child.id == *expect);
  }

  // What went of a folder being taken apart counts for the walk and for its item.
  void add(Folder& folder, std::int64_t bytes) {
    bytes_.fetch_add(bytes);
    if (folder.item) folder.item->itemBytes.fetch_add(bytes);
  }

  static std::unique_ptr<Folder> child(Folder& parent, const char* name) {
    auto folder = std::make_unique<Folder>();
    folder->name = name;
    folder->parent = &parent;
    return folder;
  }

  void walk(Folder& folder, unsigned worker) {
    if (!folder.fd) {
      if (overBudget()) return walkHere(folder);
      SweptFolder child = openBelow(folder.parentFd(), folder.name.c_str(), remover_.scope());
      if (!accepts(child, folder.expect)) return;
      folder.fd = std::move(child.fd);
      open_.fetch_add(1);
    }
    const int dir = folder.fd.get();
    const std::string path = remover_.tracksPaths() ? pathOf(folder) : std::string();
    platform::Listing& entries = listing(worker);
    entries.start(dir);
    std::int64_t bytes = 0;
    for (platform::Name entry; entries.next(entry);) {
      Verdict verdict = rules_->judge(dir, entry.name, entry.type, folder.depth);
      const Place at{dir, path, entry.name};
      switch (verdict.what) {
        case Verdict::What::Skip: break;
        case Verdict::What::Count: bytes += verdict.st.st_size; break;
        case Verdict::What::Enter: {
          auto sub = child(folder, entry.name);
          sub->depth = folder.depth + 1;
          sub->expect = verdict.expect;
          queue(folder, std::move(sub), worker);
          break;
        }
        case Verdict::What::Remove:
          if (verdict.haveStat && S_ISDIR(verdict.st.st_mode)) {
            if (remover_.taken(at)) break;
            auto item = child(folder, entry.name);
            item->removing = true;
            item->top = true;
            item->below.guarded = remover_.tracksPaths() && remover_.guards(at.path());
            item->seen = look(dir, entry.name, entry.type, &verdict.st, false);
            item->expect = platform::idOf(verdict.st);
            item->item = item.get();
            queue(folder, std::move(item), worker);
          } else {
            bytes += remover_
                         .remove(at, entry.type, verdict.haveStat ? &verdict.st : nullptr,
                                 Remover::Where::ThisThread)
                         .bytes;
          }
          break;
      }
    }
    bytes_.fetch_add(bytes);
  }

  // A walked folder past the descriptor budget: it and all below it on this thread, with
  // the bounded folder stack.
  void walkHere(const Folder& folder) {
    SweptFolder start = openBelow(folder.parentFd(), folder.name.c_str(), remover_.scope());
    if (!accepts(start, folder.expect)) return;
    platform::DirStack stack(budget_.stackLimit);
    stack.push(std::move(start.fd), start.id, std::string());
    // The path of the folder on top, when paths are followed, and its length before each.
    std::string path = remover_.tracksPaths() ? pathOf(folder) : std::string();
    std::vector<std::size_t> lengths;
    std::int64_t bytes = 0;
    while (!stack.empty()) {
      std::optional<platform::DirEntry> entry = stack.next();
      if (!entry) {
        platform::DirStack::Left left;
        if (!stack.pop(left)) break;
        if (!lengths.empty()) {
          path.resize(lengths.back());
          lengths.pop_back();
        }
        continue;
      }
      const int dir = stack.fd();
      const char* name = entry->name.c_str();
      const Place at{dir, path, name};
      const Verdict verdict = rules_->judge(dir, name, entry->type, folder.depth + stack.depth() - 1);
      switch (verdict.what) {
        case Verdict::What::Skip: break;
        case Verdict::What::Count: bytes += verdict.st.st_size; break;
        case Verdict::What::Enter: {
          SweptFolder child = openBelow(dir, name, remover_.scope());
          if (accepts(child, verdict.expect)) {
            lengths.push_back(path.size());
            if (remover_.tracksPaths()) path = at.path();
            stack.push(std::move(child.fd), child.id, std::move(entry->name));
          }
          break;
        }
        case Verdict::What::Remove:
          bytes += remover_
                       .remove(at, entry->type, verdict.haveStat ? &verdict.st : nullptr,
                               Remover::Where::ThisThread)
                       .bytes;
          break;
      }
    }
    bytes_.fetch_add(bytes);
  }

  void takeApart(Folder& folder, unsigned worker) {
    std::int64_t bytes = 0;
    const std::string parentPath = remover_.tracksPaths() ? parentPathOf(folder) : std::string();
    const Place self{folder.parentFd(), parentPath, folder.name.c_str()};
    if (!folder.fd) {
      if (overBudget()) {
        const Removal removal = remover_.removeApart(self, folder.seen, folder.below, folder.top, folder.expect);
        add(folder, removal.bytes);
        folder.gone = removal.gone;
        return;
      }
      Entered entered = remover_.handle(self, folder.seen, folder.below, folder.top, folder.expect, bytes);
      if (entered.step != Step::Entered) {
        add(folder, bytes);
        folder.gone = entered.step == Step::Done;
        return;
      }
      folder.fd = std::move(entered.fd);
      folder.below = entered.below;
      open_.fetch_add(1);
    }
    const int dir = folder.fd.get();
    const std::string path = remover_.tracksPaths() ? self.path() : std::string();
    platform::Listing& entries = listing(worker);
    entries.start(dir);
    for (platform::Name entry; entries.next(entry);) {
      const Look seen = look(dir, entry.name, entry.type, nullptr, Remover::needsStat(entry.type));
      if (seen.vanished) continue;
      if (seen.type == EntryType::Folder || seen.type == EntryType::Unknown) {
        auto sub = child(folder, entry.name);
        sub->removing = true;
        sub->below = folder.below;
        sub->seen = seen;
        sub->item = folder.item;
        queue(folder, std::move(sub), worker);
        continue;
      }
      const Place at{dir, path, entry.name};
      const Entered step = remover_.handle(at, seen, folder.below, false, std::nullopt, bytes);
      if (step.step == Step::Resisted) folder.resisted = true;
    }
    add(folder, bytes);
  }

  void queue(Folder& parent, std::unique_ptr<Folder> child, unsigned worker) {
    parent.pending.fetch_add(1);
    try {
      pool_.push(worker, child.get());
    } catch (...) {
      parent.pending.fetch_sub(1);
      throw;
    }
    child.release();
  }

  // A folder's own listing, or one below it, has finished; the last one finishes it, and
  // possibly its parent in turn.
  void release(Folder* folder) {
    while (folder && folder->pending.fetch_sub(1) == 1) folder = finish(folder);
  }

  bool removeEmpty(const Folder& folder) const {
    const std::string parentPath = remover_.tracksPaths() ? parentPathOf(folder) : std::string();
    return remover_.removeEmptyFolder({folder.parentFd(), parentPath, folder.name.c_str()});
  }

  // Everything below `folder` has finished: a folder being taken apart goes now that it
  // is empty, and keeps its parent when it cannot. Returns the parent to release.
  Folder* finish(Folder* folder) {
    Folder* parent = folder->parent;
    bool gone = folder->gone;
    if (folder->fd) {
      folder->fd.reset();
      open_.fetch_sub(1);
      if (folder->removing) gone = !folder->resisted && removeEmpty(*folder);
    }
    if (folder->removing && !gone && !folder->top && parent) parent->resisted = true;
    // An item the walk itself handed over reports here; one from outside, to its caller.
    if (folder->top && parent)
      remover_.itemDone(pathOf(*folder), {folder->itemBytes.load(), gone}, folder->seen);
    if (!parent) topGone_ = gone;
    delete folder;
    return parent;
  }

  DescriptorBudget budget_;
  Pool<Folder*> pool_;
  Remover remover_;
  const Rules* rules_;
  std::vector<std::unique_ptr<platform::Listing>> listings_;
  std::atomic<std::size_t> open_{0};
  std::atomic<std::int64_t> bytes_{0};
  bool topGone_ = false;  // written by the worker that finishes the top, read after the run
};

}  // namespace

std::int64_t walkSwept(SweptFolder top, const Rules& rules) {
  Walk walk(top.scope, &rules);
  auto folder = std::make_unique<Folder>();
  folder->fd = std::move(top.fd);
  if (walk.remover().tracksPaths()) folder->rootPath = top.path;
  walk.run(std::move(folder));
  return walk.bytes();
}

Removal removeFolder(const Scope& scope, const Place& at, const Look& seen) {
  Walk walk(scope, nullptr);
  auto folder = std::make_unique<Folder>();
  folder->outside = at.dir;
  folder->name = at.name;
  if (walk.remover().tracksPaths()) {
    folder->outsidePath = at.dirPath;
    folder->rootPath = at.path();
    folder->below.guarded = walk.remover().guards(folder->rootPath);
  }
  folder->removing = true;
  folder->top = true;
  folder->seen = seen;
  folder->expect = platform::idOf(seen.st);
  walk.run(std::move(folder));
  return {walk.bytes(), walk.topGone()};
}

}  // namespace Cleaner::detail
