#include "cleaner/walker.hpp"

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "cleaner/pool.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/workers.hpp"
#include "platform/dir_listing.hpp"
#include "platform/folder_open.hpp"

namespace Cleaner::detail {
namespace {

using platform::EntryType;

// What a folder of the walk is visited for.
enum class Task : unsigned char {
  Judge,      // its entries are judged by the rules
  TakeApart,  // it is being removed: everything in it goes, then the folder itself
  Search,     // its tree is searched for a time at or after the whole-tree cutoff
};

struct Folder {
  Task task = Task::Judge;
  Folder* parent = nullptr;
  int outside = -1;  // without a parent: the caller's folder that holds this one
  platform::Fd fd;   // from when it is opened until everything below it has finished
  platform::FolderId id;
  bool counted = false;  // its descriptor counts against the walk's budget
  std::string name;
  // Without a parent, when the run follows paths: its own path and that of the caller's
  // folder that holds it. Below, a path is built from the names on the way down when it is
  // needed, so that a deep tree holds each name once rather than every path in full.
  std::string rootPath;
  std::string outsidePath;
  std::atomic<long> pending{1};  // its own listing, and each subfolder queued from it
  std::size_t depth = 1;         // judged: the swept folder is 1; searched: the tree's own
  std::optional<platform::FolderId> expect;  // the folder opened must be this one
  Look seen;                                 // as its parent's listing saw it

  // Taken apart.
  std::atomic<bool> resisted{false};
  bool top = false;  // the entry the remover was handed, an item of the run
  Below below;  // what holds below its parent, and below itself once it is entered
  bool gone = false;                       // settled without being entered
  Folder* item = nullptr;                  // the item it belongs to
  std::atomic<std::int64_t> itemBytes{0};  // an item: what went of it

  // Searched.
  Folder* tree = nullptr;             // the entry whose tree this is part of
  std::atomic<bool> touched{false};   // the tree: something in it is recent, or unseen
  Verdict::What otherwise = Verdict::What::Skip;  // the tree: what becomes of it then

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

std::unique_ptr<Folder> child(Folder& parent, Task task, const char* name) {
  auto folder = std::make_unique<Folder>();
  folder->task = task;
  folder->name = name;
  folder->parent = &parent;
  return folder;
}

// A folder walked on one worker alone, depth first: the subfolders of each level that
// wait their turn, and where that level is in them.
struct Level {
  Folder* folder;
  std::vector<std::unique_ptr<Folder>> waiting;
  std::size_t next = 0;
};

class Walk {
 public:
  Walk(const Context& context, const Scope& scope, const Rules* rules)
      : budget_(budgetOfAWalk()),
        pool_(budget_.workers),
        remover_(context, scope),
        rules_(rules),
        listings_(pool_.workers()) {}

  // Runs from `top` until every folder has finished.
  void run(std::unique_ptr<Folder> top) {
    if (top->fd) {
      top->counted = true;
      open_.fetch_add(1);
    }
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
  // Where a subfolder found by a worker goes: to the pool, or, when the worker walks on
  // its own, to the level of its parent.
  struct Sink {
    unsigned worker;
    std::vector<Level>* levels = nullptr;
  };

  void work(Folder* folder, unsigned worker) {
    Sink sink{worker};
    if (!folder->fd && overBudget()) return alone(folder, sink);
    try {
      if (open(*folder, true)) visit(*folder, sink);
    } catch (...) {  // out of memory: what was not reached stays, and so do its parents
      failed(*folder);
    }
    release(folder, sink);
  }

  platform::Listing& listing(unsigned worker) {
    if (!listings_[worker]) listings_[worker] = std::make_unique<platform::Listing>();
    return *listings_[worker];
  }

  bool overBudget() const { return open_.load(std::memory_order_relaxed) >= budget_.openFolders; }

  // What was not reached of a folder: what is taken apart stays with its parents, and a
  // tree not searched whole may be in use.
  static void failed(Folder& folder) {
    folder.resisted = true;
    if (folder.tree) folder.tree->touched = true;
  }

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

  // Opens `folder` by the rule of its task; false when it is not to be walked.
  bool open(Folder& folder, bool counted) {
    if (folder.fd) return true;
    switch (folder.task) {
      case Task::Judge: {
        SweptFolder child = openBelow(folder.parentFd(), folder.name.c_str(), remover_.scope());
        if (!accepts(child, folder.expect)) return false;
        folder.fd = std::move(child.fd);
        folder.id = child.id;
        break;
      }
      case Task::TakeApart: {
        const std::string parentPath = remover_.tracksPaths() ? parentPathOf(folder) : std::string();
        std::int64_t bytes = 0;
        Entered entered = remover_.handle({folder.parentFd(), parentPath, folder.name.c_str()}, folder.seen,
                                          folder.below, folder.expect, bytes);
        if (entered.step != Step::Entered) {
          add(folder, bytes);
          folder.gone = entered.step == Step::Done;
          return false;
        }
        folder.fd = std::move(entered.fd);
        folder.id = entered.id;
        folder.below = entered.below;
        break;
      }
      case Task::Search: {
        if (folder.tree->touched) return false;
        SearchedFolder child = openSearched(folder.parentFd(), folder.name.c_str(), *folder.expect,
                                            remover_.scope());
        if (child.unseen) folder.tree->touched = true;
        if (!child.fd) return false;
        folder.fd = std::move(child.fd);
        folder.id = *folder.expect;
        break;
      }
    }
    folder.counted = counted;
    if (counted) open_.fetch_add(1);
    return true;
  }

  // Every entry of the open `folder`, by its task.
  void visit(Folder& folder, Sink& sink) {
    const int dir = folder.fd.get();
    const bool paths = folder.task != Task::Search && remover_.tracksPaths();
    const std::string path = paths ? pathOf(folder) : std::string();
    platform::Listing& entries = listing(sink.worker);
    entries.start(dir);
    std::int64_t bytes = 0;
    for (platform::Name entry; entries.next(entry);) {
      switch (folder.task) {
        case Task::Judge: judge(folder, {dir, path, entry.name}, entry.type, sink, bytes); break;
        case Task::TakeApart: takeApart(folder, {dir, path, entry.name}, entry.type, sink, bytes); break;
        case Task::Search:
          if (!search(folder, dir, entry.name, sink)) return;
          break;
      }
    }
    if (folder.task == Task::TakeApart) add(folder, bytes);
    else bytes_.fetch_add(bytes);
  }

  // The visitor of the rules.
  void judge(Folder& folder, const Place& at, EntryType type, Sink& sink, std::int64_t& bytes) {
    Verdict verdict = rules_->judge(at.dir, at.name, type, folder.depth);
    switch (verdict.what) {
      case Verdict::What::Skip:
        if (verdict.why) remover_.skipped(at, *verdict.why);
        break;
      case Verdict::What::Count: bytes += verdict.st.st_size; break;
      case Verdict::What::Enter: enter(folder, at.name, verdict.expect, sink); break;
      case Verdict::What::Remove:
        handOver(folder, at, type, verdict.haveStat ? &verdict.st : nullptr, sink, bytes);
        break;
      case Verdict::What::Untouched: {
        auto tree = child(folder, Task::Search, at.name);
        tree->tree = tree.get();
        tree->depth = folder.depth + 1;
        tree->expect = platform::idOf(verdict.st);
        tree->seen = look(at.dir, at.name, type, &verdict.st, false);
        tree->otherwise = verdict.otherwise;
        queue(folder, std::move(tree), sink);
        break;
      }
    }
  }

  void enter(Folder& folder, const char* name, const std::optional<platform::FolderId>& expect, Sink& sink) {
    auto sub = child(folder, Task::Judge, name);
    sub->depth = folder.depth + 1;
    sub->expect = expect;
    queue(folder, std::move(sub), sink);
  }

  // An entry the rules chose goes to the remover: a folder is taken apart on the workers,
  // anything else is one step here.
  void handOver(Folder& folder, const Place& at, EntryType type, const struct stat* known, Sink& sink,
                std::int64_t& bytes) {
    const Look first = look(at.dir, at.name, type, known, true);
    if (first.vanished || remover_.taken(at)) return;
    const Below below{remover_.guardsItem(at), false};
    if (first.type == EntryType::Folder || first.type == EntryType::Unknown) {
      auto item = child(folder, Task::TakeApart, at.name);
      item->top = true;
      item->below = below;
      item->seen = first;
      if (first.haveStat) item->expect = platform::idOf(first.st);
      item->item = item.get();
      queue(folder, std::move(item), sink);
      return;
    }
    Removal removal;
    const Entered step = remover_.handle(at, first, below, std::nullopt, removal.bytes);
    removal.gone = step.step == Step::Done;
    bytes += removal.bytes;
    remover_.itemDone(at.path(), removal, first);
    rules_->handedOver(at.name, removal);
  }

  // The visitor of the remover: every entry of a folder being taken apart.
  void takeApart(Folder& folder, const Place& at, EntryType type, Sink& sink, std::int64_t& bytes) {
    const Look seen = look(at.dir, at.name, type, nullptr, Remover::needsStat(type));
    if (seen.vanished) return;
    if (seen.type == EntryType::Folder || seen.type == EntryType::Unknown) {
      auto sub = child(folder, Task::TakeApart, at.name);
      sub->below = folder.below;
      sub->seen = seen;
      sub->item = folder.item;
      queue(folder, std::move(sub), sink);
      return;
    }
    const Entered step = remover_.handle(at, seen, folder.below, std::nullopt, bytes);
    if (step.step == Step::Resisted) folder.resisted = true;
  }

  // The visitor of a tree's age: false once the tree is known to be touched.
  bool search(Folder& folder, int dir, const char* name, Sink& sink) {
    Folder& tree = *folder.tree;
    if (tree.touched) return false;
    struct stat st;
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return true;
      tree.touched = true;  // what cannot be read may be in use
      return false;
    }
    if (touchedSince(st, *remover_.scope().untouchedBefore)) {
      tree.touched = true;
      return false;
    }
    // Nothing on another file system is looked at.
    if (S_ISDIR(st.st_mode) && st.st_dev == remover_.scope().dev) {
      auto sub = child(folder, Task::Search, name);
      sub->tree = &tree;
      sub->expect = platform::idOf(st);
      queue(folder, std::move(sub), sink);
    }
    return true;
  }

  void queue(Folder& parent, std::unique_ptr<Folder> child, Sink& sink) {
    parent.pending.fetch_add(1);
    try {
      if (sink.levels && !sink.levels->empty() && sink.levels->back().folder == &parent)
        sink.levels->back().waiting.push_back(std::move(child));
      else
        pool_.push(sink.worker, child.get());
    } catch (...) {
      parent.pending.fetch_sub(1);
      throw;
    }
    child.release();
  }

  // `start` and all below it on this worker, depth first. A level's listing counts as
  // pending until the walk leaves it, so a folder finishes only once the walk is back in
  // its parent, whose descriptor it needs.
  void alone(Folder* start, Sink& sink) {
    std::vector<Level> levels;
    sink.levels = &levels;
    std::size_t firstOpen = 1;  // levels [1, firstOpen) gave up their descriptors
    bool lost = false;          // the way back up could not be found: the rest stays
    auto descend = [&](Folder* folder) {
      bool opened = false;
      try {
        opened = !lost && open(*folder, false);
        if (opened) {
          levels.push_back(Level{folder, {}, 0});
          while (levels.size() - firstOpen + 1 > budget_.stackLimit) levels[firstOpen++].folder->fd.reset();
          visit(*folder, sink);
        }
      } catch (...) {
        failed(*folder);
      }
      if (!opened) {
        if (lost) failed(*folder);
        release(folder, sink);
      }
    };
    descend(start);
    while (!levels.empty()) {
      Level& level = levels.back();
      if (level.next < level.waiting.size()) {
        descend(level.waiting[level.next++].release());
        continue;
      }
      Folder* done = level.folder;
      levels.pop_back();
      if (lost) failed(*done);
      if (!levels.empty() && levels.size() - 1 < firstOpen && levels.size() > 1) {
        firstOpen = levels.size() - 1;
        if (!lost && !climb(*done, *levels.back().folder)) lost = true;
        if (lost) failed(*done);
      }
      release(done, sink);
    }
  }

  // Opens `parent` again through ".." of its open subfolder `child`: it must be the same
  // folder as before, or something moved under the walk.
  static bool climb(const Folder& child, Folder& parent) {
    platform::Fd up(::openat(child.fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (!up || ::fstat(up.get(), &st) != 0 || platform::idOf(st) != parent.id) return false;
    parent.fd = std::move(up);
    return true;
  }

  // A folder's own listing, or one below it, has finished; the last one finishes it, and
  // possibly its parent in turn.
  void release(Folder* folder, Sink& sink) {
    while (folder && folder->pending.fetch_sub(1) == 1) folder = finish(folder, sink);
  }

  bool removeEmpty(const Folder& folder) const {
    const std::string parentPath = remover_.tracksPaths() ? parentPathOf(folder) : std::string();
    return remover_.removeEmptyFolder({folder.parentFd(), parentPath, folder.name.c_str()});
  }

  // Everything below `folder` has finished: a folder being taken apart goes now that it
  // is empty, and keeps its parent when it cannot; a tree searched whole is decided.
  // Returns the parent to release.
  Folder* finish(Folder* folder, Sink& sink) {
    Folder* parent = folder->parent;
    const bool removing = folder->task == Task::TakeApart;
    bool gone = folder->gone;
    if (folder->fd) {
      folder->fd.reset();
      if (folder->counted) open_.fetch_sub(1);
      if (removing) gone = !folder->resisted && removeEmpty(*folder);
    }
    if (removing && !gone && !folder->top && parent) parent->resisted = true;
    // An item the walk itself handed over reports here; one from outside, to its caller.
    if (folder->top && parent) {
      const Removal removal{folder->itemBytes.load(), gone};
      remover_.itemDone(pathOf(*folder), removal, folder->seen);
      rules_->handedOver(folder->name.c_str(), removal);
    }
    if (folder->tree == folder) decide(*folder, sink);
    if (!parent) topGone_ = gone;
    delete folder;
    return parent;
  }

  // A tree searched whole: untouched, it goes; else it gets what the rules said for then.
  void decide(Folder& tree, Sink& sink) {
    Folder& parent = *tree.parent;
    const std::string path = remover_.tracksPaths() ? pathOf(parent) : std::string();
    const Place at{parent.fd.get(), path, tree.name.c_str()};
    try {
      if (!tree.touched) {
        std::int64_t bytes = 0;
        handOver(parent, at, EntryType::Folder, &tree.seen.st, sink, bytes);
      } else if (tree.otherwise == Verdict::What::Enter) {
        enter(parent, tree.name.c_str(), tree.expect, sink);
      } else {
        remover_.skipped(at, Why::Young);
      }
    } catch (...) {  // out of memory: the tree stays as it is
    }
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

// Takes apart the folder at `at`, seen as `seen`, on every worker.
Removal removeFolder(const Context& context, const Scope& scope, const Place& at, const Look& seen) {
  Walk walk(context, scope, nullptr);
  auto folder = std::make_unique<Folder>();
  folder->task = Task::TakeApart;
  folder->outside = at.dir;
  folder->name = at.name;
  if (walk.remover().tracksPaths()) {
    folder->outsidePath = at.dirPath;
    folder->rootPath = at.path();
  }
  folder->below.guarded = walk.remover().guardsItem(at);
  folder->top = true;
  folder->seen = seen;
  if (seen.haveStat) folder->expect = platform::idOf(seen.st);
  walk.run(std::move(folder));
  return {walk.bytes(), walk.topGone()};
}

}  // namespace

std::int64_t walkSwept(const Context& context, SweptFolder top, const Rules& rules) {
  Walk walk(context, top.scope, &rules);
  auto folder = std::make_unique<Folder>();
  folder->fd = std::move(top.fd);
  folder->id = top.id;
  if (walk.remover().tracksPaths()) folder->rootPath = top.path;
  walk.run(std::move(folder));
  return walk.bytes();
}

// The hand-off of every sweep outside a walk by rules: a folder is taken apart on the
// walker, anything else is one step here.
Removal Remover::remove(const Place& at, EntryType type, const struct stat* known) const {
  const Look first = look(at.dir, at.name, type, known, true);
  if (first.vanished || taken(at)) return {0, true};
  Removal removal;
  if (first.type == EntryType::Folder || first.type == EntryType::Unknown) {
    removal = removeFolder(context_, scope_, at, first);
  } else {
    const Entered step = handle(at, first, {guardsItem(at), false}, std::nullopt, removal.bytes);
    removal.gone = step.step == Step::Done;
  }
  itemDone(at.path(), removal, first);
  return removal;
}

}  // namespace Cleaner::detail
