#pragma once
// The settings store: one JSON object in one file. Reads take the file as it is on disk
// at that moment; every write replaces it whole (temporary file, fsync, rename), so a
// reader or a crash never sees half a file. Writes, and read-modify-write transactions,
// hold an exclusive flock(2) on a lock file beside the store, so several processes of the
// same user (the window, an agent run, a command-line clean) lose none of each other's
// updates.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Cz {

// Far above any settings file this program writes: a longer file is damage, read only this
// far (core/salvage.hpp).
inline constexpr std::size_t kMaxStoreBytes = std::size_t{16} << 20;

// One reading of the store's file.
struct StoreReading {
  // The stored object; {} when there is no file. Of a damaged file, what could be saved of
  // it (core/salvage.hpp): every value that can be made out, the rest reading as absent.
  nlohmann::json doc = nlohmann::json::object();
  // A file is there that holds something but no readable object: not JSON, not an object,
  // nested deeper than kMaxStoreDepth (core/store_text.hpp), larger than kMaxStoreBytes,
  // not a regular file, or unreadable.
  bool damaged = false;
  // Damaged, and keep entries it may hold cannot all be made out.
  bool keepLost = false;
  // Damaged, and its category selection cannot be made out at all.
  bool selectionLost = false;
  // Damaged: the names of what could not be made out (core/salvage.hpp).
  std::vector<std::string> unreadable;
  // Damaged: a digest of what the file held, which tells one damage from the next.
  std::uint64_t damage = 0;

  // What a clean deletes cannot be told, so none runs and the file is never replaced.
  bool refused() const { return keepLost || selectionLost; }
};

// How many damaged settings files are kept beside the store; older ones go.
inline constexpr std::size_t kDamagedCopies = 5;

class Store {
 public:
  explicit Store(std::string path);

  // The store at settingsFile(), taken afresh so a changed environment is seen.
  static Store standard();

  const std::string& path() const { return path_; }
  std::string lockPath() const { return path_ + ".lock"; }

  // The file as it is now. Only a regular file is read, without blocking and at most
  // kMaxStoreBytes of it, so a FIFO or a device in its place reads as damaged at once.
  StoreReading load() const;
  // load().doc.
  nlohmann::json read() const;

  // Under the lock: reads the object afresh, lets `change` edit it and writes it back.
  // A damaged file is first kept aside as "<store>.damaged-<UTC time>" so that nothing a
  // hand edit left there is lost (the newest kDamagedCopies such copies stay); `change`
  // gets what was saved of it, so every value it still shows passes into the new file. A
  // damaged file whose keep list or selection is lost is never replaced.
  // Temporary files that writers killed mid-write left beside the store are removed.
  // `change` must not use the store itself; it works on the document it is given.
  // Returns false when the new file could not be written (the old one then stays).
  bool update(const std::function<void(nlohmann::json&)>& change) const;

 private:
  std::string path_;
};

}  // namespace Cz
