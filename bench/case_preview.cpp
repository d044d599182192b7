// The preview of a whole home against du -sb of the same folder: both read a tree and
// remove nothing. The home is a scratch one whose ~/Library/Caches is the benchmark's
// tree (a link, which a swept folder may be), so the preview walks it by the caches rule
// (old entries measured whole, young folders judged one level down) and its total is the
// model's answer for cleanOldChildren(DIR, 7, 2).
#include <filesystem>

#include "cases.hpp"
#include "cleaner/cleaner.hpp"
#include "expect.hpp"
#include "generator.hpp"
#include "spawn.hpp"
#include "walk.hpp"
#include "world.hpp"

namespace bench {

CaseResult casePreview(const Context& ctx, const TreeModel& model, const std::string& root) {
  CaseResult res;
  const std::string base = ctx.scratch + "/preview-world";
  homeWithCaches(base, root);
  const Expected expected = expectOldChildren2(model, 7, ctx.threads);
  const std::vector<std::string> du = {"du", "-sb", root};
  Row row{"Cleaner::preview(every category) of a home whose caches are DIR", "du -sb DIR", {}, {}};

  int oursWrong = 0, duFailed = 0;
  std::int64_t oursLast = 0;
  {
    const World home(base);
    rounds("preview", ctx.warmups + 1, ctx.runs, [&](bool measured) {
      Cleaner::Details details;
      const double s = timed([&] { details = Cleaner::preview(Cleaner::Config{}); });
      oursLast = details.freed;
      if (details.freed != expected.bytes) ++oursWrong;
      if (measured) row.oursTimes.add(s);
      const ToolRun r = runTool(du, ctx.scratch);
      if (r.exitCode != 0) ++duFailed;
      if (measured) row.theirTimes.add(r.seconds);
    });
  }
  res.rows.push_back(row);
  res.checks.push_back({oursWrong == 0, "the preview's total was the model's answer for cleanOldChildren(DIR, 7, 2), " +
                                            bytesText(expected.bytes) + ", in every run" +
                                            (oursWrong ? "; got " + std::to_string(oursLast) : "")});
  res.checks.push_back({duFailed == 0, "du -sb exited 0 in every run"});
  res.checks.push_back({digestTree(root, ctx.threads) == expectAll(model, ctx.threads) && canaryIntact(ctx.canary),
                        "the preview removed nothing: every entry of the tree is still there"});
  std::filesystem::remove_all(base);
  return res;
}

}  // namespace bench
