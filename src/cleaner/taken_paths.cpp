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

}  // namespace

// Two unrelated 64-bit hashes of the bytes, fed in pieces so that the key of every prefix
// of a path comes in one pass over it (a path thousands of folders deep must not be hashed
// again for each of them), finalised with the length and the kind: for two paths to be
// taken for one, both halves must agree, which a million items and as many questions
// leave at odds of about one in 10^26.
struct TakenPaths::Stream {
  std::uint64_t fnv = 0xcbf29ce484222325ULL;
  std::uint64_t poly = 0x9e3779b97f4a7c15ULL;
  std::uint64_t length = 0;

  void feed(std::string_view bytes) {
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      fnv = (fnv ^ byte) * 0x100000001b3ULL;
      poly = (poly + byte + 1) * 0xff51afd7ed558ccdULL;
    }
    length += bytes.size();
  }
  Key key(Kind kind) const {
    const auto k = static_cast<std::uint64_t>(kind) + 1;
    return {mixed(fnv + k * 0xd6e8feb86659fd93ULL + length), mixed(poly ^ (k * 0xc4ceb9fe1a85ec53ULL) ^ (length << 7))};
  }
};

namespace {

// Calls `each` with the stream of every ancestor of the absolute `path` below the root and
// then of `path` itself, shortest first, until it returns true.
template <class Stream, class Each>
bool anyPrefix(std::string_view path, Each each) {
  Stream stream;
  std::size_t fed = 0;
  for (std::size_t slash = path.find('/', 1); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    stream.feed(path.substr(fed, slash - fed));
    fed = slash;
    if (each(stream)) return true;
  }
  stream.feed(path.substr(fed));
  return each(stream);
}

std::string_view parentOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // "/a/b" gives "/a" and "/a" gives "/". A path without a slash gives an empty view, which add()
  // takes to mean that no folder holds it.
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

TakenPaths::Key TakenPaths::keyOf(std::string_view path, Kind kind) {
  Stream stream;
  stream.feed(path);
  return stream.key(kind);
}

void TakenPaths::add(const std::string& path, Kind kind, Kind ancestors) {
  Shard& shard = shards_[workerShard(kShards)];
  std::lock_guard<std::mutex> guard(shard.lock);
  shard.keys.push_back(keyOf(path, kind));
  // The root and every folder on the way hold it; siblings share them.
  const std::string_view parent = parentOf(path);
  std::unordered_set<Key, KeyHash>& holders = shard.holders[ancestors == Kind::HoldsItem ? 0 : 1];
  if (parent.empty() || !holders.insert(keyOf(parent, ancestors)).second) return;
  holders.insert(keyOf("/", ancestors));
  anyPrefix<Stream>(parent, [&](const Stream& prefix) {
    holders.insert(prefix.key(ancestors));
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
    std::deque<Key>().swap(shard.keys);
    for (std::unordered_set<Key, KeyHash>& holders : shard.holders) {
      run.insert(run.end(), holders.begin(), holders.end());
      std::unordered_set<Key, KeyHash>().swap(holders);
    }
  }
  if (run.empty()) return;
  std::sort(run.begin(), run.end());
  run.erase(std::unique(run.begin(), run.end()), run.end());
  runs_.push_back(std::move(run));
  while (runs_.size() > 1 && runs_[runs_.size() - 2].size() <= 2 * runs_.back().size()) {
    std::vector<Key>& older = runs_[runs_.size() - 2];
    std::vector<Key> merged;
    merged.reserve(older.size() + runs_.back().size());
    std::set_union(older.begin(), older.end(), runs_.back().begin(), runs_.back().end(), std::back_inserter(merged));
    runs_.pop_back();
    runs_.back() = std::move(merged);
  }
}

bool TakenPaths::has(std::string_view path, Kind kind) const { return has(keyOf(path, kind)); }

bool TakenPaths::has(const Key& key) const {
  return std::any_of(runs_.begin(), runs_.end(),
                     [&](const std::vector<Key>& run) { return std::binary_search(run.begin(), run.end(), key); });
}

bool TakenPaths::holdsAny(std::string_view path, Kind kind, Kind below) const {
  return has(path, below) || (path != "/" && has(path, kind));
}

bool TakenPaths::taken(const std::string& path) const {
  if (runs_.empty()) return false;
  bool insidePartial = false;
  if (anyPrefix<Stream>(path, [&](const Stream& prefix) {
        if (has(prefix.key(Kind::Partial))) insidePartial = true;
        return has(prefix.key(Kind::Gone));
      }))
    return true;
  if (!insidePartial) return false;
  if (holdsAny(path, Kind::Resisting, Kind::HoldsResisting)) return false;
  return !anyPrefix<Stream>(path, [&](const Stream& prefix) { return has(prefix.key(Kind::Resisting)); });
}

bool TakenPaths::overlapsEarlier(const std::string& path) const {
  if (runs_.empty()) return false;
  return has(path, Kind::HoldsItem) || (path != "/" && (has(path, Kind::Gone) || has(path, Kind::Partial))) ||
         anyPrefix<Stream>(path, [&](const Stream& prefix) { return has(prefix.key(Kind::Partial)); });
}

}  // namespace Cleaner::detail
