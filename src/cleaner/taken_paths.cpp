/*
 * Keeps the paths a run has listed as hashed keys and tells whether an earlier one covers or
 * overlaps a later path. Workers append to shards under a lock, settle() moves the shards into
 * sorted runs, and the queries read just those runs, so a path has no effect on an answer until
 * settle() has run. The queries take no lock and must not overlap with settle(). Folders that hold
 * a recorded path get keys of their own, so asking what lies below a path takes a lookup and no
 * scan.
 */
#include "cleaner/taken_paths.hpp"

#include <algorithm>
#include <iterator>

#include "cleaner/worker_shard.hpp"

namespace Cleaner::detail {
namespace {

std::uint64_t mixed(std::uint64_t x) {  // splitmix64's finaliser
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Calls `each` with every ancestor of the absolute `path` below the root and then `path`
// itself, shortest first, until it returns true.
template <class Each>
bool anyPrefix(std::string_view path, Each each) {
  // The search starts at 1 so that the leading slash yields no empty prefix: "/a/b/c" gives "/a",
  // "/a/b" and then the whole path. The root itself is not passed, and add() puts it in
  // separately.
  for (std::size_t slash = path.find('/', 1); slash != std::string_view::npos; slash = path.find('/', slash + 1))
    if (each(path.substr(0, slash))) return true;
  return each(path);
}

std::string_view parentOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // "/a/b" gives "/a" and "/a" gives "/". A path without a slash gives an empty view, which add()
  // takes to mean that no folder holds it.
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

// Two unrelated 64-bit hashes of the bytes and the kind, each finalised: for two paths to
// be taken for one, both halves must agree, which a million items and as many questions
// leave at odds of about one in 10^26.
TakenPaths::Key TakenPaths::keyOf(std::string_view path, Kind kind) {
  std::uint64_t fnv = 0xcbf29ce484222325ULL;
  std::uint64_t poly = 0x9e3779b97f4a7c15ULL ^ path.size();
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    fnv = (fnv ^ byte) * 0x100000001b3ULL;
    poly = (poly + byte + 1) * 0xff51afd7ed558ccdULL;
  }
  // One is added because the first kind is 0 and would otherwise leave both hashes as they were.
  const auto k = static_cast<std::uint64_t>(kind) + 1;
  return {mixed(fnv + k * 0xd6e8feb86659fd93ULL), mixed(poly ^ (k * 0xc4ceb9fe1a85ec53ULL))};
}

void TakenPaths::add(const std::string& path, Kind kind, Kind ancestors) {
  Shard& shard = shards_[workerShard(kShards)];
  std::lock_guard<std::mutex> guard(shard.lock);
  shard.keys.push_back(keyOf(path, kind));
  // The root and every folder on the way hold it; siblings share them.
  const std::string_view parent = parentOf(path);
  std::unordered_set<std::string>& holders = shard.holders[ancestors == Kind::HoldsItem ? 0 : 1];
  // A folder already in the set brought its ancestors in with it, so the walk up can stop here.
  // After "/a/b/c" the set holds "/a/b", "/a" and "/", and "/a/b/d" adds nothing.
  if (parent.empty() || !holders.emplace(parent).second) return;
  holders.emplace("/");
  anyPrefix(parent, [&](std::string_view prefix) {
    holders.emplace(prefix);
    return false;
  });
}

void TakenPaths::item(const std::string& path, bool partial) {
  add(path, partial ? Kind::Partial : Kind::Gone, Kind::HoldsItem);
}

void TakenPaths::resisted(const std::string& path) { add(path, Kind::Resisting, Kind::HoldsResisting); }

void TakenPaths::settle() {
  std::vector<Key> run;
  for (Shard& shard : shards_) {
    std::lock_guard<std::mutex> guard(shard.lock);
    run.insert(run.end(), shard.keys.begin(), shard.keys.end());
    // Swapping with an empty deque gives the memory back, which clear() need not do.
    std::deque<Key>().swap(shard.keys);
    for (const Kind kind : {Kind::HoldsItem, Kind::HoldsResisting}) {
      std::unordered_set<std::string>& holders = shard.holders[kind == Kind::HoldsItem ? 0 : 1];
      for (const std::string& holder : holders) run.push_back(keyOf(holder, kind));
      holders.clear();
    }
  }
  if (run.empty()) return;
  std::sort(run.begin(), run.end());
  // Two shards can name the same holding folder, so equal keys are dropped here.
  run.erase(std::unique(run.begin(), run.end()), run.end());
  runs_.push_back(std::move(run));
  // Merging goes on until the older run is more than twice as long as the newest, which keeps the
  // number of runs logarithmic. With runs of 100 and 40 keys, a new one of 25 merges with the 40
  // (40 <= 50) into at most 65, and that merges with the 100 (100 <= 130).
  while (runs_.size() > 1 && runs_[runs_.size() - 2].size() <= 2 * runs_.back().size()) {
    std::vector<Key>& older = runs_[runs_.size() - 2];
    std::vector<Key> merged;
    merged.reserve(older.size() + runs_.back().size());
    std::set_union(older.begin(), older.end(), runs_.back().begin(), runs_.back().end(), std::back_inserter(merged));
    runs_.pop_back();
    runs_.back() = std::move(merged);
  }
}

bool TakenPaths::has(std::string_view path, Kind kind) const {
  const Key key = keyOf(path, kind);
  return std::any_of(runs_.begin(), runs_.end(),
                     [&](const std::vector<Key>& run) { return std::binary_search(run.begin(), run.end(), key); });
}

bool TakenPaths::holdsAny(std::string_view path, Kind kind, Kind below) const {
  return has(path, below) || (path != "/" && has(path, kind));
}

bool TakenPaths::taken(const std::string& path) const {
  if (runs_.empty()) return false;
  bool insidePartial = false;
  if (anyPrefix(path, [&](std::string_view prefix) {
        if (has(prefix, Kind::Partial)) insidePartial = true;
        return has(prefix, Kind::Gone);
      }))
    return true;
  // Inside a partial item the answer depends on what resisted. With "/a" partial and "/a/b/c"
  // resisting, "/a/x" is taken, but "/a/b" is not because it holds what stayed, nor is "/a/b/c/d"
  // because it lies below it.
  if (!insidePartial) return false;
  if (holdsAny(path, Kind::Resisting, Kind::HoldsResisting)) return false;
  return !anyPrefix(path, [&](std::string_view prefix) { return has(prefix, Kind::Resisting); });
}

bool TakenPaths::overlapsEarlier(const std::string& path) const {
  if (runs_.empty()) return false;
  // An item below the path, at the path, or a partial one above it counts as an overlap. An
  // ancestor that went whole is asked about in taken().
  return has(path, Kind::HoldsItem) || (path != "/" && (has(path, Kind::Gone) || has(path, Kind::Partial))) ||
         anyPrefix(path, [&](std::string_view prefix) { return has(prefix, Kind::Partial); });
}

}  // namespace Cleaner::detail
