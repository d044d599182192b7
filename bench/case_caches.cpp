// cleanOldChildren(DIR, 7, 2) over a caches-like tree: a thousand application folders,
// half used this week and half long ago, with protected names among them. The reference
// is the find line that makes the same decisions: at depth 1 and 2 it passes over hidden
// and protected names without entering them, removes an old entry whole without entering
// it, and enters a young folder of depth 1 only:
//   find DIR -mindepth 1 -maxdepth 2 \( -name '.*' -o -name '*Tavrin*' -o -name
//        '*Rererodidod*' \) -prune -o -mtime +7 -prune -exec rm -rf {} +
// The ages keep out of the 6-to-9-day band, so -mtime +7 (eight whole days) and the
// engine's cutoff in seconds agree.
#include "cases.hpp"
#include "cleaner/cleaner.hpp"
#include "expect.hpp"
#include "generator.hpp"
#include "spawn.hpp"
#include "walk.hpp"

namespace bench {

CaseResult caseCaches(const Context& ctx) {
  CaseResult res;
  TreeRecipe recipe = plainRecipe(ctx);
  recipe.seed = ctx.seed + 2;
  recipe.shape = Shape::Caches;
  recipe.folders = std::max<std::int64_t>(ctx.folders, 2000);
  const TreeModel model(recipe);
  const Expected expected = expectOldChildren2(model, 7, ctx.threads);
  const std::string root = ctx.scratch + "/caches";
  const std::vector<std::string> find = {"find", root, "-mindepth", "1", "-maxdepth", "2", "(", "-name", ".*", "-o",
                                         "-name", "*Tavrin*", "-o", "-name", "*Rererodidod*", ")", "-prune", "-o",
                                         "-mtime", "+7", "-prune", "-exec", "rm", "-rf", "{}", "+"};
  Row row{"Cleaner::cleanOldChildren(DIR, 7, 2)", "find DIR -mindepth 1 -maxdepth 2 (hidden|protected) -prune -o -mtime +7 -prune -exec rm -rf {} +", {}, {}};

  int oursBytesWrong = 0, oursSetWrong = 0, findSetWrong = 0;
  std::int64_t oursLast = 0;
  auto fresh = [&] {
    removeTree(root, ctx.threads);
    generate(model, root, ctx.threads);
    settle(root);
  };
  auto check = [&](int& wrong) {
    if (!(digestTree(root, ctx.threads) == expected.survivors) || !canaryIntact(ctx.canary)) ++wrong;
  };
  auto ours = [&](bool measured) {
    fresh();
    std::int64_t got = 0;
    const double s = timed([&] { got = Cleaner::cleanOldChildren(root, 7, 2); });
    oursLast = got;
    if (got != expected.bytes) ++oursBytesWrong;
    if (measured) row.oursTimes.add(s);
    check(oursSetWrong);
  };
  auto theirs = [&](bool measured) {
    fresh();
    const ToolRun r = runTool(find, ctx.scratch);
    if (r.exitCode != 0) ++findSetWrong;
    if (measured) row.theirTimes.add(r.seconds);
    check(findSetWrong);
  };
  rounds("caches", ctx.warmups, ctx.runs, [&](bool measured) {
    ours(measured);
    theirs(measured);
  });
  res.rows.push_back(row);
  res.checks.push_back({oursBytesWrong == 0, "cleanOldChildren(DIR, 7, 2) returned the model's " +
                                                 bytesText(expected.bytes) + " in every run" +
                                                 (oursBytesWrong ? "; got " + std::to_string(oursLast) : "")});
  res.checks.push_back({oursSetWrong == 0 && findSetWrong == 0,
                        "ours and the find line left the same tree in every run (the model's survivors, path by "
                        "path, after " + std::to_string(expected.removed) + " entries were taken at depth 1 or 2)" +
                            (oursSetWrong ? "; ours differed in " + std::to_string(oursSetWrong) + " runs" : "") +
                            (findSetWrong ? "; find differed in " + std::to_string(findSetWrong) + " runs" : "")});
  fresh();
  const ProbeResult p = probe("oldChildren2", root, ctx.scratch);
  res.probes.emplace_back("cleanOldChildren(DIR, 7, 2)", p);
  res.checks.push_back({p.bytes == expected.bytes, "cleanOldChildren in a fresh process removed the same"});
  removeTree(root, ctx.threads);
  return res;
}

}  // namespace bench
