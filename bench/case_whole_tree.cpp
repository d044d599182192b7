// Removing one whole old tree: cleanOldChildren on the parent that holds it, against
// rm -rf and find -delete on the tree. Every run gets a tree generated afresh (never a
// hard-link copy, which would make removal cheaper than it is), outside the timing.
#include <sys/stat.h>

#include "cases.hpp"
#include "cleaner/cleaner.hpp"
#include "expect.hpp"
#include "generator.hpp"
#include "spawn.hpp"
#include "walk.hpp"

namespace bench {

CaseResult caseWholeTree(const Context& ctx) {
  CaseResult res;
  TreeRecipe recipe = plainRecipe(ctx);
  recipe.seed = ctx.seed + 1;
  recipe.rootAgeDays = 400;
  const TreeModel model(recipe);
  const std::int64_t expected = expectRemovedWhole(model, ctx.threads);
  const std::string parent = ctx.scratch + "/whole";
  const std::string tree = parent + "/old-tree";
  const std::vector<std::string> rm = {"rm", "-rf", tree};
  const std::vector<std::string> find = {"find", tree, "-delete"};
  Row rmRow{"Cleaner::cleanOldChildren(PARENT, 7, 1)", "rm -rf DIR", {}, {}};
  Row findRow{"Cleaner::cleanOldChildren(PARENT, 7, 1)", "find DIR -delete", {}, {}};

  int oursBytesWrong = 0, leftOurs = 0, leftRm = 0, leftFind = 0;
  auto fresh = [&] {
    removeTree(parent, ctx.threads);
    mkdir(parent.c_str(), 0755);
    generate(model, tree, ctx.threads);
    settle(parent);
  };
  auto left = [&](int& count) {
    if (!isEmptyFolder(parent) || !canaryIntact(ctx.canary)) ++count;
  };
  auto round = [&](bool measured) {
    fresh();
    std::int64_t got = 0;
    const double s = timed([&] { got = Cleaner::cleanOldChildren(parent, 7, 1); });
    if (got != expected) ++oursBytesWrong;
    left(leftOurs);
    fresh();
    const ToolRun r = runTool(rm, ctx.scratch);
    if (r.exitCode != 0) ++leftRm;
    left(leftRm);
    fresh();
    const ToolRun f = runTool(find, ctx.scratch);
    if (f.exitCode != 0) ++leftFind;
    left(leftFind);
    if (measured) {
      rmRow.oursTimes.add(s);
      findRow.oursTimes.add(s);
      rmRow.theirTimes.add(r.seconds);
      findRow.theirTimes.add(f.seconds);
    }
  };
  rounds("whole tree", ctx.warmups, ctx.runs, round);
  removeTree(parent, ctx.threads);
  res.rows.push_back(rmRow);
  res.rows.push_back(findRow);
  res.checks.push_back({oursBytesWrong == 0, "cleanOldChildren reported every byte of the old tree, hidden "
                                             "files included, " + bytesText(expected) + ", in every run"});
  res.checks.push_back({leftOurs == 0 && leftRm == 0 && leftFind == 0,
                        "ours, rm -rf and find -delete each left the parent empty in every run, and the folder the "
                        "tree's links point into intact" +
                            (leftOurs ? "; ours failed " + std::to_string(leftOurs) + " times" : "") +
                            (leftRm ? "; rm failed " + std::to_string(leftRm) + " times" : "") +
                            (leftFind ? "; find failed " + std::to_string(leftFind) + " times" : "")});
  return res;
}

}  // namespace bench
