#include "cleaner/mount_trashes.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "cleaner/desktop_trash.hpp"
#include "cleaner/folder.hpp"
#include "platform/mounts.hpp"

namespace Cleaner::detail {
namespace {

std::string joined(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.ends_with('/')) path += '/';
  return path.append(name);
}

// The folder `name` of `parent`, opened as every sweep opens a subfolder (a real folder,
// not through a link, not a mount point, in the parent's scope).
SweptFolder below(const SweptFolder& parent, const std::string& name) {
  SweptFolder folder = openBelow(parent.fd.get(), name.c_str(), parent.scope);
  if (folder) folder.path = joined(parent.path, name);
  return folder;
}

// A trash folder that may be trusted: a real folder (below() follows no link) of this user
// that it can read.
bool usersOwn(const SweptFolder& folder) {
  struct stat st;
  return folder && ::fstat(folder.fd.get(), &st) == 0 && st.st_uid == ::geteuid() &&
         ::faccessat(folder.fd.get(), ".", R_OK | X_OK, AT_EACCESS) == 0;
}

// The trash folders of this user at the top of the file system mounted at `mount`.
std::vector<SweptFolder> trashesAt(const platform::Mount& mount) {
  std::vector<SweptFolder> found;
  SweptFolder top = openSwept(mount.point);
  // What is there now must be what is mounted there, not a link put in its place since.
  if (!top || top.scope.dev != mount.dev) return found;
  top.path = mount.point;
  const std::string uid = std::to_string(::geteuid());
  // The shared .Trash counts only as its administrator made it: sticky, so that no user
  // can remove or rename another's folder in it.
  const SweptFolder shared = below(top, ".Trash");
  struct stat st;
  if (shared && ::fstat(shared.fd.get(), &st) == 0 && (st.st_mode & S_ISVTX) != 0)
    if (SweptFolder own = below(shared, uid); usersOwn(own)) found.push_back(std::move(own));
  if (SweptFolder own = below(top, ".Trash-" + uid); usersOwn(own)) found.push_back(std::move(own));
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
        freed += sweepDesktopTrash(context, trash, days, mount.point);
      }
    }
  } catch (...) {  // out of memory: keep what went
  }
  return freed;
}

}  // namespace Cleaner::detail
