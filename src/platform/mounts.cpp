#include "platform/mounts.hpp"

#if defined(__linux__)
#include <sys/sysmacros.h>  // makedev; on macOS it comes with sys/types.h
#else
#include <sys/types.h>
#endif

#include <algorithm>
#include <iterator>
#include <charconv>

#include "platform/file_text.hpp"
#include "platform/path.hpp"
#include "platform/places.hpp"

namespace platform {
namespace {

// A machine with thousands of mounts (containers, snaps) still lists them in a few MiB.
constexpr std::size_t kMostMountInfoBytes = 16 * 1024 * 1024;

// The fields of one line, split at blanks.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// The kernel writes a blank, a tab, a line feed and a backslash in a path as \ and three
// octal digits.
std::string unescaped(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool hasOption(std::string_view options, std::string_view wanted) {
  std::size_t at = 0;
  while (at <= options.size()) {
    const std::size_t end = std::min(options.find(',', at), options.size());
    if (options.substr(at, end - at) == wanted) return true;
    at = end + 1;
  }
  return false;
}

// "8:1" as a device number.
bool deviceOf(std::string_view field, dev_t& dev) {
  const std::size_t colon = field.find(':');
  unsigned major = 0, minor = 0;
  if (colon == std::string_view::npos) return false;
  const char* end = field.data() + field.size();
  if (std::from_chars(field.data(), field.data() + colon, major).ptr != field.data() + colon ||
      std::from_chars(field.data() + colon + 1, end, minor).ptr != end)
    return false;
  dev = makedev(major, minor);
  return true;
}

}  // namespace

std::vector<Mount> parseMountInfo(std::string_view text) {
  // id parent major:minor root point options [optional fields…] - type source super-options
  std::vector<Mount> found;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::vector<std::string_view> fields = fieldsOf(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 6 || dash < fields.begin() + 6 || fields.end() - dash < 4) continue;
    Mount mount;
    if (!deviceOf(fields[2], mount.dev) || !fields[4].starts_with('/')) continue;
    mount.point = unescaped(fields[4]);
    mount.type = unescaped(dash[1]);
    mount.readOnly = hasOption(fields[5], "ro") || hasOption(dash[3], "ro");
    found.push_back(std::move(mount));
  }
  return found;
}

std::vector<Mount> mounts() {
  const FileText info = readFileText(systemPath("/proc/self/mountinfo"), kMostMountInfoBytes);
  std::vector<Mount> all = parseMountInfo(info.text);
  const std::string named = systemPath("");
  if (named.empty()) return all;
  // The kernel names mount points where they really are; a relative root is no place.
  const std::string root = resolvedPath(named);
  std::erase_if(all, [&root](const Mount& mount) { return root.empty() || !atOrBelow(mount.point, root); });
  return all;
}

bool isLocalDisk(std::string_view type) {
  static constexpr std::string_view kDisks[] = {
      "ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs", "nilfs2", "bcachefs", "zfs",
      "vfat", "msdos", "exfat", "ntfs", "ntfs3", "hfs", "hfsplus", "apfs", "udf", "tmpfs", "fuseblk"};
  return std::find(std::begin(kDisks), std::end(kDisks), type) != std::end(kDisks);
}

bool mayHang(std::string_view type) {
  static constexpr std::string_view kNetwork[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs",
                                                  "ceph", "glusterfs", "9p", "lustre", "davfs", "coda"};
  if (type == "fuse" || type == "fuseblk" || type.starts_with("fuse.")) return true;
  return std::find(std::begin(kNetwork), std::end(kNetwork), type) != std::end(kNetwork);
}

}  // namespace platform
