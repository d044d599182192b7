#pragma once
// The settings store: one JSON object in one file. Reads take the file as it is on disk
// at that moment; every write replaces it whole (temporary file, fsync, rename), so a
// reader or a crash never sees half a file. Writes, and read-modify-write transactions,
// hold an exclusive flock(2) on a lock file beside the store, so several processes of the
// same user (the window, an agent run, a command-line clean) lose none of each other's
// updates.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace Cz {

class Store {
 public:
  explicit Store(std::string path);

  // The store at settingsFile(), taken afresh so a changed environment is seen.
  static Store standard();

  const std::string& path() const { return path_; }
  std::string lockPath() const { return path_ + ".lock"; }

  // The stored object; {} when the file is missing, unreadable, cannot be parsed, does
  // not hold an object or is nested deeper than kMaxStoreDepth (core/store_text.hpp).
  nlohmann::json read() const;

  // Under the lock: reads the object afresh, lets `change` edit it and writes it back.
  // A file that held no readable object is first kept aside as
  // "<store>.damaged-<UTC time>" so that nothing a hand edit left there is lost.
  // Temporary files that writers killed mid-write left beside the store are removed.
  // `change` must not use the store itself; it works on the document it is given.
  // Returns false when the new file could not be written (the old one then stays).
  bool update(const std::function<void(nlohmann::json&)>& change) const;

 private:
  std::string path_;
};

// The per-user store of this application (the store at settingsFile()).
inline Store defaults() { return Store::standard(); }

}  // namespace Cz
