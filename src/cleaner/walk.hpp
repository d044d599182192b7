#pragma once
// One walk of the walker (walker.hpp): the folders it has open or queued, each with the
// task it is visited for, and the workers that run them. The traversal is in walker.cpp:
// opening each folder by the rule of its task, queueing, walking alone past the budget,
// and finishing a folder once everything below it has; what is done with each entry is
// in visitors.cpp: the rules' judgement, the taking apart, the search for a tree's age.
#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cleaner/bytes.hpp"
#include "cleaner/context.hpp"
#include "cleaner/folder.hpp"
#include "cleaner/pool.hpp"
#include "cleaner/remover.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/workers.hpp"
#include "platform/dir_listing.hpp"
#include "platform/entry.hpp"
#include "platform/fd.hpp"

namespace Cleaner::detail::walk {

using platform::EntryType;

// What a folder of the walk is visited for.
enum class Task : unsigned char {
  Judge,      // its entries are judged by the rules
  TakeApart,  // it is being removed: everything in it goes, then the folder itself
  Search,     // its tree is searched for a time at or after the whole-tree cutoff
  Batch,      // not a folder: entries of its parent other than folders, to be removed on
              // whichever worker takes them, so a large folder's files go on all of them
};

// Entries put in one batch: enough that a batch outweighs its queueing, few enough that
// the files of one folder spread over every worker.
inline constexpr std::size_t kBatchEntries = 64;

// One folder of the walk, from when it is queued until everything below it has finished.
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

  // A batch: the entries of its parent, as they were seen.
  std::vector<std::pair<std::string, Look>> batch;

  // Searched.
  Folder* tree = nullptr;             // the entry whose tree this is part of
  std::atomic<bool> touched{false};   // the tree: something in it is recent, or unseen
  Verdict::What otherwise = Verdict::What::Skip;  // the tree: what becomes of it then

  int parentFd() const { return parent ? parent->fd.get() : outside; }
};

// The path of `folder`, and of the folder that holds it.
std::string pathOf(const Folder& folder);
std::string parentPathOf(const Folder& folder);

// A subfolder `name` of `parent`, to be visited for `task`.
inline std::unique_ptr<Folder> child(Folder& parent, Task task, const char* name) {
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
  void run(std::unique_ptr<Folder> top);

  std::int64_t bytes() const { return bytes_.load(); }
  bool topGone() const { return topGone_; }
  const Remover& remover() const { return remover_; }

 private:
  // Where a subfolder found by a worker goes: to the pool, or, when the worker walks on
  // its own, to the level of its parent.
  struct Sink {
    unsigned worker;
    std::vector<Level>* levels = nullptr;
    std::unique_ptr<Folder> batch;  // being filled by the folder being visited
  };

  void work(Folder* folder, unsigned worker);

  platform::Listing& listing(unsigned worker) {
    if (!listings_[worker]) listings_[worker] = std::make_unique<platform::Listing>();
    return *listings_[worker];
  }

  bool overBudget() const { return open_.load(std::memory_order_relaxed) >= budget_.openFolders; }

  // What was not reached of a folder: what is taken apart stays with its parents, and a
  // tree not searched whole may be in use.
  static void failed(Folder& folder) {
    folder.resisted = true;
    if (folder.task == Task::Batch) folder.parent->resisted = true;
    if (folder.tree) folder.tree->touched = true;
  }

  // A subfolder is walked by the rules of the walk's own scope; one that other users can
  // write, inside a folder they cannot, would need a narrower one and is left as it is.
  // Why `child` is not walked by these rules, if it is not: it could not be opened, other
  // users can write it inside a folder they cannot, the rules pass it over (a folder hidden
  // by its flag), or it is not the folder that was judged.
  std::optional<Why> refusal(const SweptFolder& child, const std::optional<platform::FolderId>& expect) const {
    if (!child) return child.refused;
    if (child.scope.owner != remover_.scope().owner) return Why::OtherUser;
    if (!rules_->walks(child)) return Why::Hidden;
    if (expect && child.id != *expect) return Why::Failed;
    return std::nullopt;
  }

  // What went of a folder being taken apart counts for the walk and for its item.
  void add(Folder& folder, std::int64_t bytes) {
    addBytes(bytes_, bytes);
    if (folder.item) addBytes(folder.item->itemBytes, bytes);
  }

  // Whether a folder's descriptor counts against the walk's budget: not on the walk of a
  // worker that went on alone, which holds its own few.
  enum class Budget { Counted, Own };
  // Opens `folder` by the rule of its task; false when it is not to be walked.
  bool open(Folder& folder, Budget budget);

  // Every entry of the open `folder`, by its task.
  void visit(Folder& folder, Sink& sink);

  // The visitor of the rules.
  void judge(Folder& folder, const Place& at, EntryType type, Sink& sink, std::int64_t& bytes);

  void enter(Folder& folder, const char* name, const std::optional<platform::FolderId>& expect, Sink& sink);

  // An entry the rules chose goes to the remover: a folder is taken apart on the workers,
  // anything else is one step here.
  void handOver(Folder& folder, const Place& at, EntryType type, const struct stat* known, Sink& sink,
                std::int64_t& bytes);

  // The visitor of the remover: every entry of a folder being taken apart.
  void takeApart(Folder& folder, const Place& at, EntryType type, Sink& sink, std::int64_t& bytes);

  // Removes the non-folder at `at` in `folder`, seen as `seen`: an item of the run when
  // `folder` is judged, part of it when it is taken apart. In a batch that any worker may
  // take, or at once when this worker walks alone.
  void removeEntry(Folder& folder, const Place& at, const Look& seen, Sink& sink, std::int64_t& bytes);
  void removeNow(Folder& folder, const Place& at, const Look& seen, std::int64_t& bytes);
  void removeBatch(Folder& batch);

  // The visitor of a tree's age: false once the tree is known to be touched.
  bool search(Folder& folder, int dir, const char* name, Sink& sink);

  void queue(Folder& parent, std::unique_ptr<Folder> child, Sink& sink);

  // `start` and all below it on this worker, depth first. A level's listing counts as
  // pending until the walk leaves it, so a folder finishes only once the walk is back in
  // its parent, whose descriptor it needs.
  void alone(Folder* start, Sink& sink);

  // Opens `parent` again through ".." of its open subfolder `child`: it must be the same
  // folder as before, or something moved under the walk.
  static bool climb(const Folder& child, Folder& parent);

  // A folder's own listing, or one below it, has finished; the last one finishes it, and
  // possibly its parent in turn.
  void release(Folder* folder, Sink& sink);

  bool removeEmpty(const Folder& folder) const;

  // Everything below `folder` has finished: a folder being taken apart goes now that it
  // is empty, and keeps its parent when it cannot; a tree searched whole is decided.
  // Returns the parent to release.
  Folder* finish(Folder* folder, Sink& sink);

  // A tree searched whole: untouched, it goes; else it gets what the rules said for then.
  void decide(Folder& tree, Sink& sink);

  DescriptorBudget budget_;
  Pool<Folder*> pool_;
  Remover remover_;
  const Rules* rules_;
  std::vector<std::unique_ptr<platform::Listing>> listings_;
  std::atomic<std::size_t> open_{0};
  std::atomic<std::int64_t> bytes_{0};
  bool topGone_ = false;  // written by the worker that finishes the top, read after the run
};

}  // namespace Cleaner::detail::walk
