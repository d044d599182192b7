#include "model.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bench {
namespace {

constexpr std::int64_t kMiB = 1024 * 1024;
constexpr int kCachesApps = 1000;

// Salts keep the choices of one index independent of one another.
enum Salt : std::uint64_t {
  kParent = 1, kWeight, kFolderHidden, kFolderAge, kFolderNs, kKind, kHidden, kSize, kSizeEdge,
  kAge, kNs, kOddName, kLinkTarget, kHardTarget, kAppAge,
};

double unit(std::uint64_t h) { return static_cast<double>(h >> 11) * 0x1.0p-53; }

double drawAgeDays(std::uint64_t h) {
  // Skewed towards the recent past, as caches are: about 8% of the ages fall in the last week.
  const double u = unit(h);
  double days = 1095.0 * u * u;
  if (days >= kGapFromDays && days < kGapToDays) days += kGapToDays - kGapFromDays;
  return days;
}

timespec instant(std::int64_t nowSec, double ageDays, std::uint64_t nsHash) {
  timespec t{};
  t.tv_sec = nowSec - static_cast<std::int64_t>(ageDays * 86400.0) - 1;
  t.tv_nsec = static_cast<long>(nsHash % 1000000000ULL);
  return t;
}

bool protectedCachesApp(std::int64_t k) { return k == 7 || k == 11; }

}  // namespace

std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

std::uint64_t hashBytes(const std::string& s) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ULL;
  return mix(h);
}

namespace {
std::uint64_t pick(const TreeRecipe& s, std::uint64_t salt, std::int64_t i) {
  return mix(s.seed ^ mix(salt * 0x100000001b3ULL + static_cast<std::uint64_t>(i)));
}
}  // namespace

TreeModel::TreeModel(TreeRecipe recipe) : recipe_(std::move(recipe)) {
  const std::int64_t folders = std::max<std::int64_t>(recipe_.folders, 1);
  const std::int64_t apps = recipe_.shape == Shape::Caches ? std::min<std::int64_t>(kCachesApps, folders - 1) : 0;
  parent_.assign(folders, 0);
  depth_.assign(folders, 0);
  for (std::int64_t k = 1; k < folders; ++k) {
    std::int64_t p = 0;
    if (k > apps) {
      const double f = 0.02 + 0.18 * unit(pick(recipe_, kParent, k));
      p = static_cast<std::int64_t>(static_cast<double>(k) * f);
      if (apps > 0) p = std::max<std::int64_t>(p, 1);
    }
    parent_[k] = static_cast<std::int32_t>(p);
    depth_[k] = depth_[p] + 1;
  }
  childStart_.assign(folders + 1, 0);
  for (std::int64_t k = 1; k < folders; ++k) ++childStart_[parent_[k] + 1];
  for (std::int64_t k = 0; k < folders; ++k) childStart_[k + 1] += childStart_[k];
  children_.assign(std::max<std::int64_t>(folders - 1, 1), 0);
  {
    std::vector<std::int32_t> fill(childStart_.begin(), childStart_.end() - 1);
    for (std::int64_t k = 1; k < folders; ++k) children_[fill[parent_[k]]++] = static_cast<std::int32_t>(k);
  }
  const int maxDepth = *std::max_element(depth_.begin(), depth_.end());
  depthStart_.assign(maxDepth + 2, 0);
  for (std::int64_t k = 0; k < folders; ++k) ++depthStart_[depth_[k] + 1];
  for (int d = 0; d <= maxDepth; ++d) depthStart_[d + 1] += depthStart_[d];
  byDepth_.assign(folders, 0);
  {
    std::vector<std::int32_t> fill(depthStart_.begin(), depthStart_.end() - 1);
    for (std::int64_t k = 0; k < folders; ++k) byDepth_[fill[depth_[k]]++] = static_cast<std::int32_t>(k);
  }
  // Uneven folders: most hold a handful of entries, one in a hundred holds a hundred times more.
  std::vector<std::int64_t> weight(folders);
  std::int64_t total = 0;
  for (std::int64_t k = 0; k < folders; ++k) {
    const std::uint64_t h = pick(recipe_, kWeight, k);
    weight[k] = (h % 100 == 0) ? 100 : 1 + static_cast<std::int64_t>((h >> 8) % 8);
    total += weight[k];
  }
  entryStart_.assign(folders + 1, 0);
  std::int64_t acc = 0;
  for (std::int64_t k = 0; k < folders; ++k) {
    entryStart_[k] = static_cast<std::int64_t>(static_cast<long double>(recipe_.files) * acc / total);
    acc += weight[k];
  }
  entryStart_[folders] = recipe_.files;
}

std::string TreeModel::folderName(std::int64_t k) const {
  if (recipe_.shape == Shape::Caches && k >= 1 && k <= kCachesApps) {
    if (k == 7) return "com.Tavrin.agent";
    if (k == 11) return "Rererodidod Support";
    std::string name(folderHidden(k) ? ".app" : "com.vendor");
    name += std::to_string(k);
    if (!folderHidden(k)) name += ".app";
    return name;
  }
  std::string name(folderHidden(k) ? ".d" : "d");
  name += std::to_string(k);
  return name;
}

bool TreeModel::folderHidden(std::int64_t k) const {
  if (k == 0) return false;
  if (recipe_.shape == Shape::Caches && (k == 3 || protectedCachesApp(k))) return false;
  return pick(recipe_, kFolderHidden, k) % 100 < 5;
}

timespec TreeModel::folderMtime(std::int64_t k) const {
  double days = 0;
  if (k == 0 && recipe_.rootAgeDays >= 0) {
    days = recipe_.rootAgeDays;
  } else if (recipe_.shape == Shape::Caches && k >= 1 && k <= kCachesApps) {
    // Half the applications were used this week, half long ago.
    const std::uint64_t h = pick(recipe_, kAppAge, k);
    const bool young = k == 3 || (!protectedCachesApp(k) && h % 2 == 0);
    days = young ? unit(h) * 5.0 : kGapToDays + 1 + unit(mix(h)) * 1000.0;
  } else {
    days = drawAgeDays(pick(recipe_, kFolderAge, k));
  }
  return instant(recipe_.nowSec, days, pick(recipe_, kFolderNs, k));
}

Entry TreeModel::entry(std::int64_t k, std::int64_t j) const {
  Entry e;
  const std::uint64_t kindHash = pick(recipe_, kKind, j);
  const std::uint64_t roll = kindHash % 1000;
  const std::int64_t first = firstEntry(k);
  if (roll < 10) {
    e.kind = Kind::Symlink;
  } else if (roll < 15 && j > first) {
    const std::int64_t t = first + static_cast<std::int64_t>((kindHash >> 16) % static_cast<std::uint64_t>(j - first));
    const std::uint64_t troll = pick(recipe_, kKind, t) % 1000;
    if (troll >= 15) {  // only plain files are linked to, so a link never chains
      Entry target = entry(k, t);
      e.kind = Kind::HardLink;
      e.hardTarget = t;
      e.size = target.size;
      e.mtime = target.mtime;
    }
  }
  e.hidden = pick(recipe_, kHidden, j) % 100 < 5;
  const std::uint64_t odd = pick(recipe_, kOddName, j) % 1000;
  std::string base(e.kind == Kind::Symlink ? "l" : e.kind == Kind::HardLink ? "h" : "f");
  base += std::to_string(j);
  // Names are bytes: a few carry blanks, non-ASCII, invalid UTF-8 or a newline.
  if (odd < 4) base += " \xe6\x96\x87\xe4\xbb\xb6";
  else if (odd < 6) base += " \xff\xfe";
  else if (odd < 7) base += "\nx";
  if (e.hidden) base.insert(base.begin(), '.');
  e.name = std::move(base);
  if (e.kind == Kind::File) {
    const std::uint64_t sh = pick(recipe_, kSize, j);
    if (sh % 100 == 0) {
      static constexpr std::int64_t edges[] = {10 * kMiB - 1, 10 * kMiB, 10 * kMiB + 1, 0, 64 * kMiB};
      e.size = edges[(sh >> 8) % 5];
    } else {
      // Spread evenly over the orders of magnitude from 1 byte to 64 MiB.
      e.size = static_cast<std::int64_t>(std::exp2(26.0 * unit(mix(sh)))) - 1;
    }
    e.mtime = instant(recipe_.nowSec, drawAgeDays(pick(recipe_, kAge, j)), pick(recipe_, kNs, j));
  } else if (e.kind == Kind::Symlink) {
    switch (pick(recipe_, kLinkTarget, j) % 3) {
      case 0: e.linkTarget = recipe_.canary + "/keep.bin"; break;
      case 1: e.linkTarget = recipe_.canary + "/dir"; break;
      default:
        e.linkTarget = "../missing-";
        e.linkTarget += std::to_string(j);
        break;
    }
    e.size = static_cast<std::int64_t>(e.linkTarget.size());
    e.mtime = instant(recipe_.nowSec, drawAgeDays(pick(recipe_, kAge, j)), pick(recipe_, kNs, j));
  }
  if (recipe_.shape == Shape::Caches && k == 3 && j == first) {
    // The activity log lies in a young application folder, old itself, and must stay.
    e = Entry{};
    e.name = "Tavrin.log";
    e.size = 4096;
    e.mtime = instant(recipe_.nowSec, 400, 0);
  }
  return e;
}

std::string TreeModel::relPath(std::int64_t k) const {
  std::vector<std::int64_t> chain;
  for (std::int64_t c = k; c != 0; c = parent_[c]) chain.push_back(c);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += folderName(*it);
  }
  return path;
}

bool TreeModel::isOld(const timespec& t, double days) const {
  const double cutoff = static_cast<double>(recipe_.nowSec) - days * 86400.0;
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9 < cutoff;
}

}  // namespace bench
