// The preview of a Linux home against du -sb and gdu of the same folder: a scratch home
// whose ~/.cache is the benchmark's tree, walked by the whole-tree rule (an entry is old
// only when nothing in its tree was modified or changed within 7 days). The engine's clock
// is set a month ahead, so that the change times the generator left (today's) are old too
// and every tree must be searched to its end before it is measured whole: the most such a
// preview can read.
#include <chrono>
#include <filesystem>

#include "cases.hpp"
#include "cleaner/cleaner.hpp"
#include "expect.hpp"
#include "generator.hpp"
#include "platform/clock.hpp"
#include "spawn.hpp"
#include "walk.hpp"
#include "world.hpp"

namespace bench {
namespace {

constexpr int kAheadDays = 30;

void homeWithCache(const std::string& dir, const std::string& cache) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/home");
  std::filesystem::create_directory_symlink(cache, dir + "/home/.cache");
}

}  // namespace

CaseResult caseLinuxPreview(const Context& ctx, const TreeModel& model, const std::string& root) {
  CaseResult res;
  const std::string base = ctx.scratch + "/linux-world";
  homeWithCache(base, root);
  // A month ahead every entry of the tree is old by both its times.
  const Expected expected = expectOldChildren2(model, 7 - kAheadDays, ctx.threads);
  const std::vector<std::string> du = {"du", "-sb", root};
  const std::vector<std::string> gdu = {"gdu", "-n", "-p", "-s", "-a", "--no-prefix", root};
  Row duRow{"Cleaner::preview(every category) of a home whose ~/.cache is DIR", "du -sb DIR", {}, {}};
  Row gduRow{duRow.ours, "gdu -n -p -s -a --no-prefix DIR", {}, {}};

  int oursWrong = 0, duFailed = 0, gduFailed = 0;
  std::int64_t oursLast = 0;
  {
    const World home(base);
    rounds("Linux preview", ctx.warmups + 1, ctx.runs, [&](bool measured) {
      Cleaner::Details details;
      platform::setNowForTesting(std::chrono::system_clock::now() + std::chrono::hours(24 * kAheadDays));
      const double s = timed([&] { details = Cleaner::preview(Cleaner::Config{}); });
      platform::setNowForTesting(std::nullopt);
      oursLast = details.freed;
      if (details.freed != expected.bytes) ++oursWrong;
      const ToolRun d = runTool(du, ctx.scratch);
      if (d.exitCode != 0) ++duFailed;
      const ToolRun g = runTool(gdu, ctx.scratch);
      if (g.exitCode != 0) ++gduFailed;
      if (measured) {
        duRow.oursTimes.add(s);
        gduRow.oursTimes.add(s);
        duRow.theirTimes.add(d.seconds);
        gduRow.theirTimes.add(g.seconds);
      }
    });
  }
  res.rows.push_back(duRow);
  res.rows.push_back(gduRow);
  res.checks.push_back({oursWrong == 0, "the preview's total was the model's answer for every tree of DIR old, " +
                                            bytesText(expected.bytes) + ", in every run" +
                                            (oursWrong ? "; got " + std::to_string(oursLast) : "")});
  res.checks.push_back({duFailed == 0 && gduFailed == 0, "du -sb and gdu exited 0 in every run"});
  res.checks.push_back({digestTree(root, ctx.threads) == expectAll(model, ctx.threads) && canaryIntact(ctx.canary),
                        "the preview removed nothing: every entry of the tree is still there"});
  std::filesystem::remove_all(base);
  return res;
}

}  // namespace bench
