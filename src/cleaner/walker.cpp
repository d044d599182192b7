// The traversal of the walker: opening each folder by the rule of its task, queueing and
// walking alone past the budget, and finishing each folder once all below it has.
#include "cleaner/walker.hpp"

#include <fcntl.h>

#include <memory>
#include <string>
#include <vector>

#include "cleaner/walk.hpp"
#include "platform/folder_open.hpp"

namespace Cleaner::detail {
namespace walk {

// The length is added up first, so the string is allocated once and then filled from the end
// towards the root, over a run of '/' that leaves the separators in place. With root "/a" and
// folders "b" and "cd" below it, length is 2 + 3 = 5 and the path starts as seven slashes; "cd"
// goes in at 5, "b" at 3, giving "/a/b/cd".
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

void Walk::run(std::unique_ptr<Folder> top) {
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

void Walk::work(Folder* folder, unsigned worker) {
  Sink sink{worker, nullptr, nullptr};
  // A folder that already holds its descriptor is visited as usual, since going on alone would
  // save nothing for it. alone() releases what it visits, so the release below must not run as
  // well.
  if (folder->task != Task::Batch && !folder->fd && overBudget()) return alone(folder, sink);
  try {
    if (folder->task == Task::Batch) removeBatch(*folder);
    else if (open(*folder, Budget::Counted)) visit(*folder, sink);
  } catch (...) {  // out of memory: what was not reached stays, and so do its parents
    failed(*folder);
  }
  // Reached after a failure too: without it the parent's pending count would never fall to zero
  // and the folders above would never finish.
  release(folder, sink);
}

bool Walk::open(Folder& folder, Budget budget) {
  if (folder.fd) return true;
  switch (folder.task) {
    case Task::Judge: {
      SweptFolder child = openBelow(folder.parentFd(), folder.name.c_str(), remover_.scope());
      if (const std::optional<Why> why = refusal(child, folder.expect)) {
        if (remover_.hearsSkips())
          remover_.skipped({folder.parentFd(), parentPathOf(folder), folder.name.c_str()}, *why);
        return false;
      }
      folder.fd = std::move(child.fd);
      folder.id = child.id;
      break;
    }
    case Task::TakeApart: {
      const std::string parentPath = remover_.tracksPaths() ? parentPathOf(folder) : std::string();
      std::int64_t bytes = 0;
      Entered entered = remover_.handle({folder.parentFd(), parentPath, folder.name.c_str()}, folder.seen,
                                        folder.below, folder.expect, bytes);
      // The remover settled the entry without opening it. When that was not Done, gone stays false
      // and finish() passes the resistance on to the parent.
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
      // One recent entry decides the whole tree, so folders still queued from it are dropped
      // unopened once it is touched.
      if (folder.tree->touched) return false;
      SearchedFolder child = openSearched(folder.parentFd(), folder.name.c_str(), *folder.expect,
                                          remover_.scope());
      // What cannot be looked into counts as recent, so a tree is never judged untouched on a
      // partial search.
      if (child.unseen) folder.tree->touched = true;
      if (!child.fd) return false;
      folder.fd = std::move(child.fd);
      folder.id = *folder.expect;
      break;
    }
    case Task::Batch: return false;  // it is no folder
  }
  folder.counted = budget == Budget::Counted;
  if (folder.counted) open_.fetch_add(1);
  return true;
}

void Walk::queue(Folder& parent, std::unique_ptr<Folder> child, Sink& sink) {
  // Counted before the push, because another worker may take the child and finish it at once; its
  // release could otherwise bring the parent to zero while that is still being listed.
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
  // Whoever took the raw pointer owns the folder now and may already have deleted it, so it is
  // only let go here, not read. If the push threw, the unique_ptr still frees it.
  child.release();
}

void Walk::alone(Folder* start, Sink& sink) {
  std::vector<Level> levels;
  sink.levels = &levels;
  // Level 0 keeps its descriptor throughout and counts towards the limit. With a stackLimit of 3,
  // entering a fourth level gives 4 - 1 + 1 = 4, so level 1 is closed and firstOpen becomes 2,
  // leaving levels 0, 2 and 3 open.
  std::size_t firstOpen = 1;  // levels [1, firstOpen) gave up their descriptors
  bool lost = false;          // the way back up could not be found: the rest stays
  auto descend = [&](Folder* folder) {
    bool opened = false;
    try {
      opened = !lost && open(*folder, Budget::Own);
      if (opened) {
        levels.push_back(Level{folder, {}, 0});
        while (levels.size() - firstOpen + 1 > budget_.stackLimit) levels[firstOpen++].folder->fd.reset();
        visit(*folder, sink);
      }
    } catch (...) {
      failed(*folder);
    }
    // A folder that was not opened has no level whose end would release it, so that happens here.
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
      // descend() may have grown the vector, which leaves `level` dangling; the next round fetches
      // it again.
      continue;
    }
    Folder* done = level.folder;
    levels.pop_back();
    if (lost) failed(*done);
    // The level now on top had given up its descriptor. It is opened again before `done` is
    // released, because finish() closes the descriptor that climb() starts from and then needs the
    // parent's to remove `done` by name.
    if (!levels.empty() && levels.size() - 1 < firstOpen && levels.size() > 1) {
      firstOpen = levels.size() - 1;
      if (!lost && !climb(*done, *levels.back().folder)) lost = true;
      // Without the parent's descriptor `done` cannot be removed, so it is marked as resisting;
      // the levels above and their waiting subfolders follow as the loop unwinds.
      if (lost) failed(*done);
    }
    release(done, sink);
  }
}

bool Walk::climb(const Folder& child, Folder& parent) {
  platform::Fd up(::openat(child.fd.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st;
  // If `child` was moved meanwhile, ".." leads to another folder, and names removed through it
  // would be the wrong ones. On false, `parent` is left unchanged.
  if (!up || ::fstat(up.get(), &st) != 0 || platform::idOf(st) != parent.id) return false;
  parent.fd = std::move(up);
  return true;
}

void Walk::release(Folder* folder, Sink& sink) {
  while (folder && folder->pending.fetch_sub(1) == 1) folder = finish(folder, sink);
}

bool Walk::removeEmpty(const Folder& folder) const {
  const std::string parentPath = remover_.tracksPaths() ? parentPathOf(folder) : std::string();
  return remover_.removeEmptyFolder({folder.parentFd(), parentPath, folder.name.c_str()});
}

// The parent is still alive and open here, because this folder's share of its pending count is
// dropped only after the return. That is what lets removeEmpty() and pathOf() go through it.
Folder* Walk::finish(Folder* folder, Sink& sink) {
  Folder* parent = folder->parent;
  const bool removing = folder->task == Task::TakeApart;
  bool gone = folder->gone;
  if (folder->fd) {
    folder->fd.reset();
    // Folders opened by alone() were never added to open_, so taking them off would let the walk
    // exceed its budget.
    if (folder->counted) open_.fetch_sub(1);
    // Once something below has resisted the folder cannot be empty, so its removal is not tried.
    // For a folder that never opened, `gone` keeps what open() recorded.
    if (removing) gone = !folder->resisted && removeEmpty(*folder);
  }
  // An item that stays does not mark its parent, which is being judged rather than removed.
  if (removing && !gone && !folder->top && parent) parent->resisted = true;
  // An item the walk itself handed over reports here; one from outside, to its caller.
  if (folder->top && parent) {
    const Removal removal{folder->itemBytes.load(), gone};
    rules_->handedOver(remover_, pathOf(*folder), folder->name.c_str(), removal, folder->seen);
  }
  // Only the root of a searched tree points to itself, so the decision falls once, after its whole
  // subtree has finished.
  if (folder->tree == folder) decide(*folder, sink);
  if (!parent) topGone_ = gone;
  delete folder;
  return parent;
}

}  // namespace walk

namespace {

using walk::Folder;
using walk::Task;
using walk::Walk;
using platform::EntryType;

// Takes apart the folder at `at`, seen as `seen`, on every worker.
Removal removeFolder(const Context& context, const Scope& scope, const Place& at, const Look& seen) {
  Walk walk(context, scope, nullptr);
  auto folder = std::make_unique<Folder>();
  folder->task = Task::TakeApart;
  // The descriptor stays the caller's and must remain open until run() returns, since the folder
  // is opened and finally removed by name through it.
  folder->outside = at.dir;
  folder->name = at.name;
  if (walk.remover().tracksPaths()) {
    folder->outsidePath = at.dirPath;
    folder->rootPath = at.path();
  }
  folder->below.guarded = walk.remover().guardsItem(at);
  folder->top = true;
  folder->seen = seen;
  // Without a stat there is no identity to hold the opened folder to, and `expect` stays empty.
  if (seen.haveStat) folder->expect = platform::idOf(seen.st);
  walk.run(std::move(folder));
  return {walk.bytes(), walk.topGone()};
}

}  // namespace

std::int64_t walkSwept(const Context& context, SweptFolder top, const Rules& rules) {
  context.settle();
  Walk walk(context, top.scope, &rules);
  auto folder = std::make_unique<Folder>();
  // The top arrives open, so open() returns at once for it and the checks in refusal() apply only
  // to the folders below.
  folder->fd = std::move(top.fd);
  folder->id = top.id;
  if (walk.remover().tracksPaths()) folder->rootPath = top.path;
  walk.run(std::move(folder));
  return walk.bytes();
}

namespace {

// takeEntry() of an entry seen as `first`: a folder is taken apart on the walker, anything
// else is one step of the remover.
Removal takeSeen(const Remover& remover, const Place& at, const Look& first) {
  // An entry of unknown type takes this way too, as it may turn out to be a folder.
  if (first.type == platform::EntryType::Folder || first.type == platform::EntryType::Unknown)
    return removeFolder(remover.context(), remover.scope(), at, first);
  Removal removal;
  const Entered step = remover.handle(at, first, {remover.guardsItem(at), false}, std::nullopt, removal.bytes);
  removal.gone = step.step == Step::Done;
  return removal;
}

}  // namespace

Removal removeItem(const Remover& remover, const Place& at, platform::EntryType type, const struct stat* known) {
  remover.context().settle();
  const Look first = look(at.dir, at.name, type, known, Stat::Always);
  // Nothing is left to do for this entry: it counts as gone with 0 bytes, and itemDone() is not
  // called.
  if (first.vanished || remover.taken(at)) return {0, true};
  const Removal removal = takeSeen(remover, at, first);
  remover.itemDone(at.path(), removal, first);
  return removal;
}

// Unlike removeItem(), this neither settles the context nor reports the outcome through
// itemDone(); both are left to the caller.
Removal takeEntry(const Remover& remover, const Place& at, platform::EntryType type, const struct stat* known) {
  const Look first = look(at.dir, at.name, type, known, Stat::Always);
  if (first.vanished || remover.taken(at)) return {0, true};
  return takeSeen(remover, at, first);
}

}  // namespace Cleaner::detail
