#include "machine.hpp"

#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <thread>

#include "parallel.hpp"
#include "spawn.hpp"

namespace bench {
namespace {

std::string fsName(unsigned long type) {
  switch (type) {
    case 0xEF53: return "ext4";  // the same magic for ext2/3/4; ext4 on any current system
    case 0x9123683E: return "btrfs";
    case 0x58465342: return "xfs";
    case 0x01021994: return "tmpfs";
    case 0x794C7630: return "overlayfs";
    case 0x2FC12FC1: return "zfs";
    case 0xF2F52010: return "f2fs";
    case 0x6969: return "nfs";
    case 0x65735546: return "fuse";
    default: return "unknown";
  }
}

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  return "unknown CPU";
}

}  // namespace

std::int64_t statusKb(const char* key, pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  const std::string prefix = std::string(key) + ":";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
  return -1;
}

std::string machineLine(const std::string& dir) {
  std::ostringstream s;
  s << std::thread::hardware_concurrency() << " cores (" << usableCpus() << " usable by this process), ";
  struct statfs fs{};
  if (statfs(dir.c_str(), &fs) == 0) {
    char magic[32];
    std::snprintf(magic, sizeof magic, "0x%lx", static_cast<unsigned long>(fs.f_type));
    s << fsName(static_cast<unsigned long>(fs.f_type)) << " (statfs " << magic << ")";
  } else {
    s << "unknown file system";
  }
  s << " at " << dir << ", ";
  struct utsname u{};
  if (uname(&u) == 0) s << u.sysname << ' ' << u.release << ' ' << u.machine << ", ";
  s << cpuModel();
  return s.str();
}

std::string toolVersions(const std::string& scratch) {
  std::string all;
  for (const char* tool : {"du", "find", "rm", "gdu", "trash-empty"}) {
    const ToolRun r = runTool({tool, "--version"}, scratch);
    std::string first = r.out.substr(0, r.out.find('\n'));
    if (!all.empty()) all += "; ";
    all += first.empty() ? std::string(tool) + " (version unknown)" : first;
  }
  return all;
}

std::int64_t peakRssKb() { return statusKb("VmHWM"); }

std::int64_t maxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

int threadCount() {
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return 1;
  int n = 0;
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

}  // namespace bench
