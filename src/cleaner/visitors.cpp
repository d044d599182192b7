// What the walker does with each entry of a folder, by the task of the folder: judge it
// by the rules, take it apart, or search it for a time that makes its tree young.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "cleaner/bytes.hpp"
#include "cleaner/rules.hpp"
#include "cleaner/walk.hpp"
#include "platform/entry_stat.hpp"

namespace Cleaner::detail::walk {

// Freed bytes gather in a local and are booked once after the listing, so workers do not meet at a
// shared total for each entry.
void Walk::visit(Folder& folder, Sink& sink) {
  const int dir = folder.fd.get();
  // A search reports nothing by path, so it never pays for building one; other tasks do so only
  // when the remover tracks paths.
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
        // False means the tree's answer is already known. Leaving here drops nothing, since a
        // search fills no batch and counts no bytes.
        if (!search(folder, dir, entry.name, sink)) return;
        break;
      case Task::Batch: return;  // never listed: it is no folder
    }
  }
  // The last batch is rarely full and must go out here: its names belong to this folder, and
  // removeEntry would otherwise add the next folder's entries to it.
  if (sink.batch) queue(folder, std::move(sink.batch), sink);
  // Bytes freed inside an item stay with its folder, while those freed directly under a judged
  // folder go to the walk's total.
  if (folder.task == Task::TakeApart) add(folder, bytes);
  else addBytes(bytes_, bytes);
}

void Walk::judge(Folder& folder, const Place& at, EntryType type, Sink& sink, std::int64_t& bytes) {
  Verdict verdict = rules_->judge(at.dir, at.name, type, folder.depth);
  switch (verdict.what) {
    case Verdict::What::Skip:
      // A skip without a reason, such as an entry whose lstat failed, is passed over in silence.
      if (verdict.why) remover_.skipped(at, *verdict.why);
      break;
    case Verdict::What::Count: addBytes(bytes, verdict.st.st_size); break;
    case Verdict::What::Enter: enter(folder, at.name, verdict.expect, sink); break;
    case Verdict::What::Remove:
      handOver(folder, at, type, verdict.haveStat ? &verdict.st : nullptr, sink, bytes);
      break;
    case Verdict::What::Untouched: {
      auto tree = child(folder, Task::Search, at.name);
      // The root of the search points to itself, so every folder below shares its one touched
      // flag.
      tree->tree = tree.get();
      tree->depth = folder.depth + 1;
      tree->expect = platform::idOf(verdict.st);
      tree->seen = look(at.dir, at.name, type, &verdict.st, Stat::IfUnknown);
      tree->otherwise = verdict.otherwise;
      queue(folder, std::move(tree), sink);
      break;
    }
  }
}

// `expect` is empty when the rules chose to enter by the listed type alone, without a stat.
void Walk::enter(Folder& folder, const char* name, const std::optional<platform::FolderId>& expect,
                 Sink& sink) {
  auto sub = child(folder, Task::Judge, name);
  sub->depth = folder.depth + 1;
  sub->expect = expect;
  queue(folder, std::move(sub), sink);
}

void Walk::handOver(Folder& folder, const Place& at, EntryType type, const struct stat* known, Sink& sink,
                    std::int64_t& bytes) {
  const Look first = look(at.dir, at.name, type, known, Stat::Always);
  // A preview removes nothing, so an entry that an earlier item covers is still found here and
  // must not be listed twice.
  if (first.vanished || remover_.taken(at)) return;
  const Below below{remover_.guardsItem(at), false};
  // An unknown type may be a folder, so it takes the folder's way.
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
  removeEntry(folder, at, first, sink, bytes);
}

// Removes at once when the sink has levels; otherwise gathers entries into batches that are queued
// as work of their own.
void Walk::removeEntry(Folder& folder, const Place& at, const Look& seen, Sink& sink, std::int64_t& bytes) {
  if (sink.levels) return removeNow(folder, at, seen, bytes);
  if (!sink.batch) {
    sink.batch = child(folder, Task::Batch, "");
    sink.batch->item = folder.item;
  }
  sink.batch->batch.emplace_back(at.name, seen);
  if (sink.batch->batch.size() >= kBatchEntries) queue(folder, std::move(sink.batch), sink);
}

// Inside an item, an entry only adds bytes or marks its folder as resisted; directly under a
// judged folder it is an item itself, and the rules are told its outcome.
void Walk::removeNow(Folder& folder, const Place& at, const Look& seen, std::int64_t& bytes) {
  if (folder.task == Task::TakeApart) {
    const Entered step = remover_.handle(at, seen, folder.below, std::nullopt, bytes);
    if (step.step == Step::Resisted) folder.resisted = true;
    return;
  }
  Removal removal;
  const Below below{remover_.guardsItem(at), false};
  const Entered step = remover_.handle(at, seen, below, std::nullopt, removal.bytes);
  removal.gone = step.step == Step::Done;
  // Added even when the entry is not gone, since part of it may have been freed.
  addBytes(bytes, removal.bytes);
  rules_->handedOver(remover_, at.path(), at.name, removal, seen);
}

// The names are resolved against the parent's descriptor, so the parent must stay open until its
// batches have run.
void Walk::removeBatch(Folder& batch) {
  Folder& folder = *batch.parent;
  const std::string path = remover_.tracksPaths() ? pathOf(folder) : std::string();
  std::int64_t bytes = 0;
  for (const auto& [name, seen] : batch.batch)
    removeNow(folder, {folder.fd.get(), path, name.c_str()}, seen, bytes);
  add(batch, bytes);
}

// The rules are not asked again inside an item: the verdict on its top covers the whole tree, and
// `below` is passed down unchanged.
void Walk::takeApart(Folder& folder, const Place& at, EntryType type, Sink& sink, std::int64_t& bytes) {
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
  removeEntry(folder, at, seen, sink, bytes);
}

bool Walk::search(Folder& folder, int dir, const char* name, Sink& sink) {
  Folder& tree = *folder.tree;
  // Another folder of the same tree may have settled the answer meanwhile.
  if (tree.touched) return false;
  struct stat st;
  if (!platform::lstatAt(dir, name, st)) {
    // An entry that vanished after being listed cannot make the tree young.
    if (errno == ENOENT) return true;
    tree.touched = true;  // what cannot be read may be in use
    return false;
  }
  // Relies on the scope having a cutoff: a rule may answer Untouched only when untouchedBefore is
  // set, as the whole-tree sweep does.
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

// Acts on the finished search. With a maxDepth of 2, an old folder at depth 1 holding a fresh file
// has `otherwise` Enter (1 < 2), so its entries are judged one by one; the same folder at depth 2
// has Skip and stays as young.
void Walk::decide(Folder& tree, Sink& sink) {
  Folder& parent = *tree.parent;
  const std::string path = remover_.tracksPaths() ? pathOf(parent) : std::string();
  const Place at{parent.fd.get(), path, tree.name.c_str()};
  try {
    if (!tree.touched) {
      std::int64_t bytes = 0;
      handOver(parent, at, EntryType::Folder, &tree.seen.st, sink, bytes);
    } else if (tree.otherwise == Verdict::What::Enter) {
      // Entered from the parent, so the folder gets the same depth it had as a search root.
      enter(parent, tree.name.c_str(), tree.expect, sink);
    } else {
      remover_.skipped(at, Why::Young);
    }
  } catch (...) {  // out of memory: the tree stays as it is
  }
}

}  // namespace Cleaner::detail::walk
