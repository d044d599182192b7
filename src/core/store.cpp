#include "core/store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_codec.hpp"
#include "core/identifiers.hpp"
#include "core/salvage.hpp"
#include "core/store_text.hpp"
#include "platform/atomic_file.hpp"
#include "platform/clock.hpp"
#include "platform/file_text.hpp"

namespace Cz {
namespace {

std::string parentOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

void makeParent(const std::string& path) {
  std::error_code ignored;
  std::filesystem::create_directories(parentOf(path), ignored);
}

// The regular files beside the store whose names `wanted` takes.
std::vector<std::filesystem::path> siblings(const std::string& path,
                                            const std::function<bool(std::string_view)>& wanted) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  for (std::filesystem::directory_iterator it(std::filesystem::path(path).parent_path(), error), end;
       !error && it != end; it.increment(error)) {
    // Only plain files are ever written there; anything else of such a name is not ours.
    std::error_code vanished;
    if (wanted(it->path().filename().string()) &&
        it->symlink_status(vanished).type() == std::filesystem::file_type::regular)
      found.push_back(it->path());
  }
  return found;
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool isDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

// A damaged copy is "<store>.damaged-<UTC time>", then "-1", "-2", … for later copies of
// the same second: its place in time is the time, then that number.
std::pair<std::string, unsigned long> copyOrder(const std::string& name, const std::string& prefix) {
  const std::string rest = name.substr(prefix.size());
  const std::size_t dash = rest.rfind('-');
  if (dash != std::string::npos && dash > 0 && rest[dash - 1] == 'Z' &&
      isDigits(std::string_view(rest).substr(dash + 1)) && rest.size() - dash <= 10)
    return {rest.substr(0, dash), std::stoul(rest.substr(dash + 1))};
  return {rest, 0};
}

std::string copyPrefix(const std::string& path) { return fileName(path) + ".damaged-"; }

// The damaged copies beside the store, oldest first.
std::vector<std::filesystem::path> damagedCopies(const std::string& path) {
  const std::string prefix = copyPrefix(path);
  std::vector<std::filesystem::path> copies =
      siblings(path, [&](std::string_view name) { return name.starts_with(prefix); });
  std::sort(copies.begin(), copies.end(), [&](const auto& a, const auto& b) {
    return copyOrder(a.filename().string(), prefix) < copyOrder(b.filename().string(), prefix);
  });
  return copies;
}

// Removes all but the newest kDamagedCopies copies: a file that keeps being damaged (a
// program that writes it badly) must not fill the folder.
void pruneDamagedCopies(const std::string& path) {
  const std::vector<std::filesystem::path> copies = damagedCopies(path);
  for (std::size_t i = 0; i + kDamagedCopies < copies.size(); ++i) ::unlink(copies[i].c_str());
}

// Moves the store to a damaged copy's name after every copy there is, never over one.
bool moveAside(const std::string& path) {
  std::string stamp = dates::toIso8601(platform::now(), false);
  std::erase(stamp, ':');  // colons are awkward in file names on several systems
  const std::string base = path + ".damaged-" + stamp;
  unsigned long first = 0;
  const std::vector<std::filesystem::path> copies = damagedCopies(path);
  if (!copies.empty()) {
    const auto [newest, number] = copyOrder(copies.back().filename().string(), copyPrefix(path));
    if (newest == stamp) first = number + 1;
  }
  for (unsigned long attempt = first; attempt < first + 1000; ++attempt) {
    const std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    // link(2) fails rather than replace an existing name; rename(2) would replace it.
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      return true;
    }
    if (errno == EEXIST) continue;
    // A file system without hard links: the writers hold the lock, so a plain rename
    // to a name that is free now cannot replace anything.
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) continue;
    return ::rename(path.c_str(), target.c_str()) == 0;
  }
  return false;
}

// Moves the unreadable store to a name of its own, never over an earlier damaged copy.
// False when it could not be moved, so that the caller does not write over it.
bool keepAside(const std::string& path) {
  if (!moveAside(path)) return false;
  pruneDamagedCopies(path);
  return true;
}

// FNV-1a: stable from one run to the next, which std::hash does not promise.
std::uint64_t digest(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return hash;
}

// The temporary files of a write are "<store>.tmp-<pid>-<n>": the process and its n-th
// write, so that writers never pick the same name.
std::string tempName(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return fileName(path) + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// Whether `name` is exactly a name that tempName() gives beside the store `storeName`.
bool isTempName(std::string_view name, const std::string& storeName) {
  const std::string prefix = storeName + ".tmp-";
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  return dash != std::string_view::npos && isDigits(name.substr(0, dash)) &&
         isDigits(name.substr(dash + 1));
}

// Removes the temporary files that writers killed mid-write left beside the store. Only
// a holder of the lock may call it: no other writer can then be between creating its
// temporary file and renaming it, so every such file is an orphan.
void removeOrphanedTemps(const std::string& path) {
  const std::string storeName = fileName(path);
  for (const std::filesystem::path& temp :
       siblings(path, [&](std::string_view name) { return isTempName(name, storeName); }))
    ::unlink(temp.c_str());
}

// Writes `doc` whole over the store, so the store always holds either the old or the new
// object in full (platform/atomic_file.hpp).
bool replaceAtomically(const std::string& path, const nlohmann::json& doc) {
  return platform::replaceFile(path, storeText(doc), tempName(path), 0600);
}

// Holds the exclusive lock for its lifetime. A lock file that cannot be opened or locked
// (a folder in its place, a file of another user) leaves the lock not held, and the
// caller writes nothing: without it, a concurrent edit would be lost.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const std::string& lockPath) {
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd_ < 0) return;
    int result;
    while ((result = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = result == 0;
  }
  ~ExclusiveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
  }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace

Store::Store(std::string path) : path_(std::move(path)) {}

Store Store::standard() { return Store(settingsFile()); }

StoreReading Store::load() const {
  const platform::FileText file = platform::readFileText(path_, kMaxStoreBytes);
  StoreReading reading;
  if (!file.exists) return reading;
  if (file.complete) {
    if (std::optional<nlohmann::json> stored = parseStoreText(file.text)) {
      reading.doc = std::move(*stored);
      return reading;
    }
  }
  // An empty file holds nothing worth keeping; anything else might.
  reading.damaged = !file.complete || !file.text.empty();
  Salvage saved = salvage(file);
  reading.doc = std::move(saved.doc);
  reading.keepLost = saved.keepLost;
  reading.selectionLost = saved.selectionLost;
  reading.unreadable = std::move(saved.unreadable);
  reading.damage = digest(file.text);
  return reading;
}

nlohmann::json Store::read() const { return load().doc; }

bool Store::update(const std::function<void(nlohmann::json&)>& change) const {
  makeParent(path_);
  const ExclusiveLock lock(lockPath());
  if (lock.held()) removeOrphanedTemps(path_);
  StoreReading stored = load();
  // Replaced, the file would leave a store whose keep list reads empty or whose switches
  // read as on, and the next clean would take what the user asked to keep; so it stays as
  // it is until it is mended. Without the lock, no write: another writer could be halfway.
  if (!lock.held() || stored.refused()) return false;
  if (stored.damaged && !keepAside(path_)) return false;
  nlohmann::json doc = std::move(stored.doc);
  change(doc);
  if (!doc.is_object()) doc = nlohmann::json::object();
  return replaceAtomically(path_, doc);
}

}  // namespace Cz
