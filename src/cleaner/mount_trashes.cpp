#include "cleaner/mount_trashes.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cleaner/bytes.hpp"
#include "cleaner/desktop_trash.hpp"
#include "cleaner/folder.hpp"
#include "platform/mounts.hpp"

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
  // can remove or rename another's folder in it.
  const SweptFolder shared = openBelow(top, ".Trash");
  struct stat st;
  if (shared && ::fstat(shared.fd.get(), &st) == 0 && (st.st_mode & S_ISVTX) != 0)
    if (SweptFolder own = openBelow(shared, uid); usersOwn(own)) found.push_back(std::move(own));
  if (SweptFolder own = openBelow(top, ".Trash-" + uid); usersOwn(own)) found.push_back(std::move(own));
  return found;
}

}  // namespace

std::int64_t sweepMountTrashes(const Context& context, int days, std::vector<platform::FolderId> swept) {
  std::int64_t freed = 0;
  try {
    for (const platform::Mount& mount : platform::mounts()) {
      if (mount.readOnly || !platform::isLocalDisk(mount.type)) continue;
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
