#pragma once
// The side-by-side cases. Each runs our engine in this process and a reference tool as a
// child over the same tree, alternating, after warm-up runs, and checks that both came to
// the same answer as the model.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model.hpp"
#include "probe.hpp"
#include "stats.hpp"

namespace bench {

struct Context {
  std::string scratch;  // everything the benchmark makes lives below this folder
  std::string canary;
  std::uint64_t seed = 0;
  std::int64_t files = 0;
  std::int64_t folders = 0;
  int runs = 5;
  int warmups = 1;
  int threads = 1;      // for generating and checking, never for the timed work
  std::int64_t nowSec = 0;
};

struct Row {
  std::string ours;
  std::string reference;
  Samples oursTimes;
  Samples theirTimes;
};

struct Check {
  bool ok = false;
  std::string text;
};

// A figure of a whole program, ours and the reference's, one sample per measured run.
struct Measure {
  std::string what;     // "CPU", "peak RSS", ...
  bool memory = false;  // samples in KiB; else in seconds
  Samples ours;
  Samples theirs;
};

struct ProcessRow {
  std::string ours;
  std::string reference;
  std::vector<Measure> measures;
};

struct CaseResult {
  std::vector<Row> rows;
  std::vector<ProcessRow> processes;
  std::vector<std::string> notes;  // printed under the table of processes
  std::vector<Check> checks;
  std::vector<std::pair<std::string, ProbeResult>> probes;
};

TreeRecipe plainRecipe(const Context& ctx);

// Case 1, on the tree at `root` (left as it was).
CaseResult caseDirSize(const Context& ctx, const TreeModel& model, const std::string& root);
// Case 2, on the same tree (restored after every run, and at the end).
CaseResult caseOldFiles(const Context& ctx, const TreeModel& model, const std::string& root);
// Case 3, on freshly generated trees.
CaseResult caseWholeTree(const Context& ctx);
// Case 4, on freshly generated caches-like trees.
CaseResult caseCaches(const Context& ctx);
// Case 5: `tavrin --check` as a whole process against the check alone.
CaseResult caseCheck(const Context& ctx);
// Case 6: the window's start against a minimal Qt Quick Controls window.
CaseResult caseWindow(const Context& ctx);
// Case 7: the preview of a whole home against du -sb, on the tree at `root` (left as it was).
CaseResult casePreview(const Context& ctx, const TreeModel& model, const std::string& root);
// Case 9: the preview of a Linux home whose ~/.cache is the tree at `root` (left as it
// was) against du -sb and gdu.
CaseResult caseLinuxPreview(const Context& ctx, const TreeModel& model, const std::string& root);
// Case i: the JSON and text previews of N items against du -ab --max-depth=2 and gdu's
// JSON export, at three sizes up to --files.
CaseResult caseItems(const Context& ctx);
// Case t: emptying a desktop trash of old items against trash-empty.
CaseResult caseTrash(const Context& ctx);
// Case 8: the window's frames while it scans a home whose caches are the tree at `root`,
// and one whose caches hold as many files as items of that one category.
CaseResult caseFrames(const Context& ctx, const std::string& root);

// Flushes the file system holding `path`, so that a timed run does not pay for the
// write-back of the tree just made.
void settle(const std::string& path);

std::string bytesText(std::int64_t bytes);

// A figure as the tables show it: "2.31 ms", "1.204 s", "3.7 MiB" (`memory`: KiB in).
std::string figureText(double value, bool memory);

// One line on standard error, so that a long run shows where it is.
void progress(const std::string& what);

// `warmups` unmeasured rounds, then `runs` measured ones, each reported as it starts. A
// round runs ours and then theirs, so the two sides alternate under the same conditions.
void rounds(const std::string& name, int warmups, int runs, const std::function<void(bool measured)>& round);

}  // namespace bench
