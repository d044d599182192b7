// Side-by-side benchmark of the engine's sweeps against du, find and rm on generated
// trees, and of the program's check and window against the least they could cost. Exits 1
// when any case disagrees, 2 when it cannot run.
#include <cstdio>
#include <ctime>
#include <exception>

#include "cases.hpp"
#include "cleaner/cleaner.hpp"
#include "cleaner/workers.hpp"
#include "generator.hpp"
#include "machine.hpp"
#include "options.hpp"
#include "parallel.hpp"
#include "probe.hpp"
#include "process.hpp"
#include "report.hpp"
#include "scratch.hpp"
#include "walk.hpp"

using namespace bench;

namespace {

int run(const Options& opt) {
  Context ctx;
  ctx.threads = usableCpus();
  ctx.scratch = prepareScratch(opt.dir, ctx.threads);
  ctx.canary = ctx.scratch + "/canary";
  ctx.seed = opt.seed;
  ctx.files = opt.files;
  ctx.folders = opt.folders;
  ctx.runs = opt.runs;
  ctx.warmups = opt.warmups;
  ctx.nowSec = static_cast<std::int64_t>(std::time(nullptr));
  makeCanary(ctx.canary);

  std::printf("machine: %s\n", machineLine(ctx.scratch).c_str());
  std::printf("tools: %s\n", toolVersions(ctx.scratch).c_str());
  std::printf("trees: %lld files in %lld folders each, seed %llu; %d measured runs of each side after %d warm-up%s, "
              "interleaved ours/theirs; warm cache, file system flushed before every timed run\n",
              static_cast<long long>(ctx.files), static_cast<long long>(ctx.folders),
              static_cast<unsigned long long>(ctx.seed), ctx.runs, ctx.warmups, ctx.warmups == 1 ? "" : "s");
  if (ctx.runs < 5) std::printf("note: fewer than 5 measured runs; not a result to quote\n");
  std::fflush(stdout);

  if (opt.makeTree) {
    const TreeModel model(plainRecipe(ctx));
    const std::string root = ctx.scratch + "/main";
    generate(model, root, ctx.threads);
    std::printf("tree kept at %s\n", root.c_str());
    return 0;
  }

  std::vector<CaseResult> results;
  auto has = [&](char c) { return opt.cases.find(c) != std::string::npos; };
  if (has('1') || has('2') || has('7') || has('8') || has('9')) {
    const TreeModel model(plainRecipe(ctx));
    const std::string root = ctx.scratch + "/main";
    const double s = timed([&] { generate(model, root, ctx.threads); });
    std::printf("generated the tree in %.2f s (%.0f files/s on %d threads)\n", s, static_cast<double>(ctx.files) / s,
                ctx.threads);
    std::fflush(stdout);
    if (has('1')) results.push_back(caseDirSize(ctx, model, root));
    if (has('7')) results.push_back(casePreview(ctx, model, root));
    if (has('9')) results.push_back(caseLinuxPreview(ctx, model, root));
    if (has('8')) results.push_back(caseFrames(ctx, root));
    if (has('2')) results.push_back(caseOldFiles(ctx, model, root));
    removeTree(root, ctx.threads);
  }
  if (has('3')) results.push_back(caseWholeTree(ctx));
  if (has('4')) results.push_back(caseCaches(ctx));
  if (has('5')) results.push_back(caseCheck(ctx));
  if (has('6')) results.push_back(caseWindow(ctx));
  if (has('t')) results.push_back(caseTrash(ctx));
  if (has('i')) results.push_back(caseItems(ctx));

  int threads = 0;
  for (const auto& c : results)
    for (const auto& [name, p] : c.probes) threads = std::max(threads, p.threads);
  if (threads > 0)
    std::printf("engine threads: %d (most seen in the process during any probed call), at most %u here "
                "(the walk's budget)\n", threads, Cleaner::detail::descriptorBudget(Cleaner::detail::usableCpus()).workers);
  const bool ok = printReport(results, maxRssKb());
  if (!opt.keep) dropScratch(ctx.scratch, ctx.threads);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const Options opt = parseOptions(argc, argv);
  try {
    if (!opt.probeOp.empty()) return probeMain(opt.probeOp, opt.probePath);
    if (!opt.measure.empty()) return measureMain(opt.measure);
    return run(opt);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tavrin_bench: %s\n", e.what());
    return 2;
  }
}
