// dirSize against du -sb. The two count different things (du: apparent sizes of
// everything, folders and hidden entries included, hard-linked inodes once; dirSize:
// non-hidden non-folders, every name), so agreement is checked where the rules coincide.
#include <cstdlib>

#include "cases.hpp"
#include "cleaner/cleaner.hpp"
#include "expect.hpp"
#include "spawn.hpp"
#include "walk.hpp"

namespace bench {
namespace {

std::int64_t duTotal(const ToolRun& r) {
  if (r.exitCode != 0) return -1;
  return std::strtoll(r.out.c_str(), nullptr, 10);
}

}  // namespace

CaseResult caseDirSize(const Context& ctx, const TreeModel& model, const std::string& root) {
  CaseResult res;
  const std::int64_t expected = expectDirSize(model, ctx.threads);
  const Apparent apparent = apparentSizes(root, ctx.threads);
  const std::vector<std::string> du = {"du", "-sb", root};
  Row row{"Cleaner::dirSize(DIR)", "du -sb DIR", {}, {}};

  int oursWrong = 0, duWrong = 0;
  std::int64_t oursLast = 0, duLast = 0;
  auto ours = [&](bool measured) {
    std::int64_t got = 0;
    const double s = timed([&] { got = Cleaner::dirSize(root); });
    oursLast = got;
    if (got != expected) ++oursWrong;
    if (measured) row.oursTimes.add(s);
  };
  auto theirs = [&](bool measured) {
    const ToolRun r = runTool(du, ctx.scratch);
    duLast = duTotal(r);
    if (duLast != apparent.all) ++duWrong;
    if (measured) row.theirTimes.add(r.seconds);
  };
  // Nothing is removed here, so an extra warm-up round costs little and fills the caches.
  rounds("dirSize", ctx.warmups + 1, ctx.runs, [&](bool measured) {
    ours(measured);
    theirs(measured);
  });
  res.rows.push_back(row);
  res.checks.push_back({oursWrong == 0, "dirSize returned the model's total " + bytesText(expected) +
                                             " in every run (non-hidden non-folders, links as links, each hard-link "
                                             "name counted)" +
                                             (oursWrong ? "; got " + std::to_string(oursLast) : "")});
  res.checks.push_back({duWrong == 0, "du -sb printed " + std::to_string(duLast) +
                                          " in every run = the benchmark's own lstat walk of everything "
                                          "(folders and hidden entries included, hard-linked inodes once): " +
                                          std::to_string(apparent.all)});
  // Where the rules coincide: leave hidden names out and count every hard-link name, and
  // du's total is dirSize's plus the folders' own sizes.
  const ToolRun same = runTool({"du", "-sbl", "--exclude=.*", root}, ctx.scratch);
  const std::int64_t sameTotal = duTotal(same);
  res.checks.push_back({sameTotal == oursLast + apparent.visibleFolders,
                        "where the rules coincide, `du -sbl --exclude='.*' DIR` = " + std::to_string(sameTotal) +
                            " equals dirSize " + std::to_string(oursLast) + " + the non-hidden folders' own sizes " +
                            std::to_string(apparent.visibleFolders)});
  const ProbeResult p = probe("dirSize", root, ctx.scratch);
  res.probes.emplace_back("dirSize", p);
  res.checks.push_back({p.bytes == expected, "dirSize in a fresh process returned the same total"});
  return res;
}

}  // namespace bench
