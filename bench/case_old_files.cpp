// cleanOldFiles(DIR, 7, 10 MiB) against find's delete line. The tree is put back between
// runs, outside the timing, so every run removes the same set from the same tree.
//
// find rounds: -mtime +7 means at least eight whole days, and -size +10M means more than
// ten MiB in MiB rounded up. The model keeps every age out of the 6-to-9-day band, so the
// days cannot differ, and find is given the byte-exact `-size +10485759c` (at least
// 10,485,760 bytes), the engine's rule; the model makes files of exactly 10 MiB and one
// byte either side of it.
#include "cases.hpp"
#include "cleaner/cleaner.hpp"
#include "expect.hpp"
#include "generator.hpp"
#include "spawn.hpp"
#include "walk.hpp"

namespace bench {

CaseResult caseOldFiles(const Context& ctx, const TreeModel& model, const std::string& root) {
  constexpr std::int64_t kMin = 10LL * 1024 * 1024;
  CaseResult res;
  const Expected expected = expectOldFiles(model, 7, kMin, ctx.threads);
  const auto wanted = [&](const Entry& e) { return takenByOldFiles(model, e, 7, kMin); };
  const std::vector<std::string> find = {"find", root, "-type", "f", "-mtime", "+7", "-size", "+10485759c", "-delete"};
  Row row{"Cleaner::cleanOldFiles(DIR, 7, 10 MiB)", "find DIR -type f -mtime +7 -size +10485759c -delete", {}, {}};

  int oursBytesWrong = 0, oursSetWrong = 0, findSetWrong = 0, findFailed = 0, restoreWrong = 0;
  std::int64_t oursLast = 0;
  auto after = [&](int& setWrong) {
    if (!(digestTree(root, ctx.threads) == expected.survivors)) ++setWrong;
    if (restore(model, root, ctx.threads, wanted) != expected.removed) ++restoreWrong;
    if (!canaryIntact(ctx.canary)) ++setWrong;
    settle(root);
  };
  auto ours = [&](bool measured) {
    std::int64_t got = 0;
    const double s = timed([&] { got = Cleaner::cleanOldFiles(root, 7, kMin); });
    oursLast = got;
    if (got != expected.bytes) ++oursBytesWrong;
    if (measured) row.oursTimes.add(s);
    after(oursSetWrong);
  };
  auto theirs = [&](bool measured) {
    const ToolRun r = runTool(find, ctx.scratch);
    if (r.exitCode != 0) ++findFailed;
    if (measured) row.theirTimes.add(r.seconds);
    after(findSetWrong);
  };
  settle(root);
  rounds("cleanOldFiles", ctx.warmups, ctx.runs, [&](bool measured) {
    ours(measured);
    theirs(measured);
  });
  res.rows.push_back(row);
  const std::string n = std::to_string(expected.removed);
  res.checks.push_back({oursBytesWrong == 0, "cleanOldFiles returned the model's " + bytesText(expected.bytes) +
                                                 " in every run" +
                                                 (oursBytesWrong ? "; got " + std::to_string(oursLast) : "")});
  res.checks.push_back({oursSetWrong == 0 && findSetWrong == 0 && findFailed == 0 && restoreWrong == 0,
                        "the same " + n + " files were removed by ours and by find in every run (what is left = the "
                        "model's survivors, path by path; the put-back found exactly " + n +
                        " missing; links never followed)" +
                        (oursSetWrong ? "; ours differed in " + std::to_string(oursSetWrong) + " runs" : "") +
                        (findSetWrong ? "; find differed in " + std::to_string(findSetWrong) + " runs" : "") +
                        (findFailed ? "; find failed" : "")});
  const ProbeResult p = probe("oldFiles", root, ctx.scratch);
  res.probes.emplace_back("cleanOldFiles", p);
  const bool back = restore(model, root, ctx.threads, wanted) == expected.removed;
  res.checks.push_back({p.bytes == expected.bytes && back, "cleanOldFiles in a fresh process removed the same"});
  return res;
}

}  // namespace bench
