// Emptying the desktop trash of items trashed more than 7 days ago: cleanTrash against
// trash-cli's trash-empty 7, both in a scratch world whose $XDG_DATA_HOME/Trash holds
// files/ and info/ as a file manager leaves them. Every tenth item is a folder of ten
// files, the rest are files; four items in five were trashed a month ago, the rest two
// days ago. Every run gets its trash made afresh, outside the timing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include "cases.hpp"
#include "cleaner/cleaner.hpp"
#include "parallel.hpp"
#include "platform/fd.hpp"
#include "spawn.hpp"
#include "stats.hpp"
#include "walk.hpp"
#include "world.hpp"

namespace bench {
namespace {

constexpr int kFilesPerFolderItem = 10;

struct TrashItem {
  std::string name;
  bool folder = false;
  bool old = false;
  std::int64_t size = 0;  // of each file of the item
};

TrashItem itemOf(std::int64_t i) {
  TrashItem item;
  item.name = "item " + std::to_string(i) + (i % 7 == 0 ? ".tar.gz" : ".txt");
  item.folder = i % 10 == 0;
  item.old = i % 5 != 0;
  item.size = (i * 7919) % 65536;
  return item;
}

std::string infoText(const TrashItem& item, std::int64_t nowSec) {
  const std::time_t when = static_cast<std::time_t>(nowSec - (item.old ? 30 : 2) * 86400);
  std::tm local{};
  localtime_r(&when, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=/home/me/" + item.name + "\nDeletionDate=" + date + "\n";
}

void writeFile(const std::string& path, const std::string& text, std::int64_t size) {
  const platform::Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!fd) return;
  if (!text.empty() && ::write(fd.get(), text.data(), text.size()) < 0) return;
  if (size > 0 && ::ftruncate(fd.get(), size) != 0) return;
}

// Makes the trash below `trash` afresh; returns the bytes a clean of it must report: every
// file of the old items and their info files.
std::int64_t makeTrash(const std::string& trash, std::int64_t items, std::int64_t nowSec, int threads) {
  removeTree(trash, threads);
  std::filesystem::create_directories(trash + "/files");
  std::filesystem::create_directories(trash + "/info");
  std::atomic<std::int64_t> bytes{0};
  parallelFor(items, threads, [&](std::int64_t i) {
    const TrashItem item = itemOf(i);
    const std::string path = trash + "/files/" + item.name;
    std::int64_t itemBytes = 0;
    if (item.folder) {
      ::mkdir(path.c_str(), 0755);
      for (int f = 0; f < kFilesPerFolderItem; ++f) writeFile(path + "/part" + std::to_string(f), "", item.size);
      itemBytes = item.size * kFilesPerFolderItem;
    } else {
      writeFile(path, "", item.size);
      itemBytes = item.size;
    }
    const std::string info = infoText(item, nowSec);
    writeFile(trash + "/info/" + item.name + ".trashinfo", info, 0);
    if (item.old) bytes += itemBytes + static_cast<std::int64_t>(info.size());
  });
  return bytes.load();
}

// Whether exactly the young items and their info files are left.
bool onlyYoungLeft(const std::string& trash, std::int64_t items) {
  std::set<std::string> files, infos;
  for (const auto& e : std::filesystem::directory_iterator(trash + "/files")) files.insert(e.path().filename());
  for (const auto& e : std::filesystem::directory_iterator(trash + "/info")) infos.insert(e.path().filename());
  std::size_t young = 0;
  for (std::int64_t i = 0; i < items; ++i) {
    const TrashItem item = itemOf(i);
    if (item.old) continue;
    ++young;
    if (!files.count(item.name) || !infos.count(item.name + ".trashinfo")) return false;
  }
  return files.size() == young && infos.size() == young;
}

}  // namespace

CaseResult caseTrash(const Context& ctx) {
  CaseResult res;
  const std::int64_t items = std::max<std::int64_t>(ctx.files / 10, 10);
  const std::string base = ctx.scratch + "/trash-world";
  const std::string trash = base + "/home/.local/share/Trash";
  const std::vector<std::string> empty = {"trash-empty", "7"};
  Row row{"Cleaner::cleanTrash(7) of " + std::to_string(items) + " items", "trash-empty 7", {}, {}};
  int oursWrong = 0, leftOurs = 0, leftTheirs = 0;
  std::int64_t expected = 0, oursLast = 0;
  {
    std::filesystem::remove_all(base);
    const World world(base);
    auto fresh = [&] {
      expected = makeTrash(trash, items, ctx.nowSec, ctx.threads);
      settle(trash);
    };
    rounds("trash", ctx.warmups, ctx.runs, [&](bool measured) {
      fresh();
      std::int64_t got = 0;
      const double s = timed([&] { got = Cleaner::cleanTrash(7).freed; });
      oursLast = got;
      if (got != expected) ++oursWrong;
      if (!onlyYoungLeft(trash, items)) ++leftOurs;
      fresh();
      const ToolRun r = runTool(empty, ctx.scratch);
      if (r.exitCode != 0 || !onlyYoungLeft(trash, items)) ++leftTheirs;
      if (measured) {
        row.oursTimes.add(s);
        row.theirTimes.add(r.seconds);
      }
    });
  }
  std::filesystem::remove_all(base);
  res.rows.push_back(row);
  res.checks.push_back({oursWrong == 0, "cleanTrash reported every file of the old items and their info files, " +
                                            bytesText(expected) + ", in every run" +
                                            (oursWrong ? "; got " + std::to_string(oursLast) : "")});
  res.checks.push_back({leftOurs == 0 && leftTheirs == 0,
                        "ours and trash-empty each left exactly the items trashed two days ago, with their info "
                        "files, in every run" +
                            (leftOurs ? "; ours failed " + std::to_string(leftOurs) + " times" : "") +
                            (leftTheirs ? "; trash-empty failed " + std::to_string(leftTheirs) + " times" : "")});
  return res;
}

}  // namespace bench
