#include "cleaner/mount_trashes.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "cleaner/bytes.hpp"
#include "cleaner/desktop_trash.hpp"
#include "cleaner/folder.hpp"
#include "platform/answers.hpp"
#include "platform/mounts.hpp"
#include "platform/path.hpp"

namespace Cleaner::detail {
namespace {

// The trash folders of this user at the top of the file system mounted at `mount`.
std::vector<SweptFolder> trashesAt(const platform::Mount& mount) {
  std::vector<SweptFolder> found;
  SweptFolder top = openSwept(mount.point);
  // What is there now must be what is mounted there, not a link put in its place since.
  if (!top || top.scope.dev != mount.dev) return found;
  const std::string uid = std::to_string(::geteuid());
  // The shared .Trash counts only as its administrator made it: sticky, so that no user
  // can remove or rename another's folder in it, and root's or the disk owner's. On a top
  // that every user can write (a shared data disk) only the user's own entries are in the
  // top's scope; the administrator's .Trash is the one entry of another user entered
  // there, as freedesktop.org's trash layout has it, and the user's own folder in it the only
  // thing swept.
  struct stat topSt, st;
  if (::fstat(top.fd.get(), &topSt) != 0) return found;
  Scope administered = top.scope;
  administered.owner.reset();
  SweptFolder shared = openBelow(top.fd.get(), ".Trash", administered);
  if (shared) shared.path = (top.path.ends_with('/') ? top.path : top.path + "/") + ".Trash";
  const bool administrators = shared && ::fstat(shared.fd.get(), &st) == 0 && (st.st_mode & S_ISVTX) != 0 &&
                              (st.st_uid == 0 || st.st_uid == topSt.st_uid);
  if (administrators) {
    // Its other entries are other users' whatever its mode says.
    shared.scope.owner = ::geteuid();
    if (SweptFolder own = openBelow(shared, uid); usersOwn(own)) found.push_back(std::move(own));
  }
  if (SweptFolder own = openBelow(top, ".Trash-" + uid); usersOwn(own)) found.push_back(std::move(own));
  return found;
}

// How long a disk that may hang has to answer before its trash is passed over.
constexpr std::chrono::milliseconds kPatience{1500};

// Whether the way to `mount` passes through a file system that may hang, or it is one:
// then a child looks first (platform/answers.hpp), so that a hung disk never stalls the
// clean, nor the check that runs it every ten minutes.
bool answers(const platform::Mount& mount, const std::vector<platform::Mount>& all) {
  const bool risky = std::any_of(all.begin(), all.end(), [&mount](const platform::Mount& other) {
    return platform::mayHang(other.type) && platform::atOrBelow(mount.point, other.point);
  });
  return !risky || platform::answersWithin(mount.point, kPatience);
}

}  // namespace

std::int64_t sweepMountTrashes(const Context& context, int days, std::vector<platform::FolderId> swept) {
  std::int64_t freed = 0;
  try {
    const std::vector<platform::Mount> all = platform::mounts();
    for (const platform::Mount& mount : all) {
      if (mount.readOnly || !platform::isLocalDisk(mount.type) || !answers(mount, all)) continue;
      for (const SweptFolder& trash : trashesAt(mount)) {
        if (std::find(swept.begin(), swept.end(), trash.id) != swept.end()) continue;
        swept.push_back(trash.id);
        addBytes(freed, sweepDesktopTrash(context, trash, days, mount.point));
      }
    }
  } catch (...) {  // out of memory: keep what went
  }
  return freed;
}

}  // namespace Cleaner::detail
