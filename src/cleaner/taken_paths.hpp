#pragma once
// What a preview has listed so far, kept for the one question a later sweep asks of it:
// whether an entry it reaches was already taken by an earlier item (see Context::taken).
// A preview of a million items must not hold a million paths, nor pass one lock for each:
// every path is kept as a 128-bit key (16 bytes, where a path in a set took about 180),
// each worker adds to a shard of its own, and what a sweep added is sorted into the keys
// the next sweep reads once no worker of it runs. Items of one sweep never lie inside one
// another, so a sweep needs to see only the sweeps before it.
#include <array>
#include <compare>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Cleaner::detail {

class TakenPaths {
 public:
  // From any worker: an item that went whole or in part, and an entry of one that stayed.
  void item(const std::string& path, bool partial);
  void resisted(const std::string& path);

  // Where no worker of a sweep runs (before the next sweep starts): what was added since
  // becomes what taken() and overlapsEarlier() read.
  void settle();

  // Context::taken and Context::overlapsEarlier, over what was settled.
  bool taken(const std::string& path) const;
  bool overlapsEarlier(const std::string& path) const;

  struct Key {
    std::uint64_t high = 0, low = 0;
    auto operator<=>(const Key&) const = default;
  };

 private:
  // What a key says of its path: the kind is hashed into the key, so one sorted list
  // holds them all.
  enum class Kind : std::uint8_t { Gone, Partial, Resisting, HoldsItem, HoldsResisting };
  struct Stream;
  struct KeyHash {
    std::size_t operator()(const Key& key) const { return static_cast<std::size_t>(key.low); }
  };
  static Key keyOf(std::string_view path, Kind kind);
  bool has(std::string_view path, Kind kind) const;
  bool has(const Key& key) const;
  // Something recorded as `kind` (an item, or what resisted) is `path` or lies below it.
  bool holdsAny(std::string_view path, Kind kind, Kind below) const;

  struct Shard {
    std::mutex lock;  // only its own worker takes it while a sweep runs
    std::deque<Key> keys;
    // The keys of the folders that hold an item, and of those that hold an entry that
    // resisted: as many as there are such folders, however many items they hold, and each
    // of a size of its own, however deep the folder lies.
    std::unordered_set<Key, KeyHash> holders[2];
  };
  void add(const std::string& path, Kind kind, Kind ancestors);

  static constexpr std::size_t kShards = 64;
  std::array<Shard, kShards> shards_;
  // Sorted runs of keys, each at most half the size of the one before (merged as they
  // grow), so that a sweep of one item adds to them without copying the rest.
  std::vector<std::vector<Key>> runs_;
};

}  // namespace Cleaner::detail
