// The reports as the number of items grows: `tavrin --preview --json` (and the text
// preview) of a home whose caches hold N old files in young application folders of 1,000,
// every file an item of the caches category, at 3%, 30% and all of --files (30,000,
// 300,000 and 1,000,000 by default), against `du -ab --max-depth=2` and gdu's JSON export
// of the same folder, which list every file too. Time and peak memory of each whole
// process; the report must stay of one size in memory however many items it lists.
#include <nlohmann/json.hpp>

#include <filesystem>

#include "cases.hpp"
#include "items_tree.hpp"
#include "model.hpp"
#include "process.hpp"
#include "spawn.hpp"
#include "walk.hpp"
#include "world.hpp"

namespace bench {
namespace {

// Counts the items of a --preview --json object and sums their bytes as it reads, holding
// nothing of them: the report of a million items is itself too large to parse whole here.
class ItemCount final : public nlohmann::json::json_sax_t {
 public:
  std::int64_t items = 0, bytes = 0, freed = -1;

  bool number_integer(number_integer_t n) override { return number(n); }
  bool number_unsigned(number_unsigned_t n) override { return number(static_cast<std::int64_t>(n)); }
  bool key(string_t& k) override {
    key_ = k;
    return true;
  }
  bool start_object(std::size_t) override {
    if (++depth_ == kItemDepth) ++items;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  static constexpr int kItemDepth = 3;  // the report, a category, an item
  bool number(std::int64_t n) {
    if (depth_ == kItemDepth && key_ == "bytes") bytes += n;
    if (depth_ == 1 && key_ == "freed") freed = n;
    return true;
  }
  int depth_ = 0;
  std::string key_;
};

struct Side {
  std::string name;
  std::vector<std::string> argv;
  int failed = 0;
  Samples wall = {}, peak = {};
};

ProcessRow versus(const Side& ours, const Side& reference) {
  return {ours.name,
          reference.name,
          {{"wall", false, ours.wall, reference.wall}, {"peak RSS (VmHWM)", true, ours.peak, reference.peak}}};
}

void itemsOf(const Context& ctx, std::int64_t items, CaseResult& res) {
  const std::string tree = ctx.scratch + "/items-" + std::to_string(items);
  const std::string base = ctx.scratch + "/items-world";
  removeTree(tree, ctx.threads);
  makeItemsTree(tree, items, ctx.seed + 11, ctx.threads);
  homeWithCaches(base, tree);
  settle(tree);
  std::int64_t expected = 0;
  for (std::int64_t i = 0; i < items; ++i)
    expected += static_cast<std::int64_t>(mix((ctx.seed + 11) ^ static_cast<std::uint64_t>(i)) % 1'000'000);

  const std::string n = std::to_string(items);
  std::vector<Side> sides = {
      {"tavrin --preview --json, " + n + " items", {TAVRIN_EXECUTABLE, "--preview", "--json"}},
      {"du -ab --max-depth=2 DIR", {"du", "-ab", "--max-depth=2", tree}},
      {"gdu -n -o- DIR (its JSON export)", {"gdu", "-n", "-o-", tree}},
      {"tavrin --preview, " + n + " items", {TAVRIN_EXECUTABLE, "--preview"}},
  };
  const World world(base);
  rounds("items " + n, ctx.warmups, ctx.runs, [&](bool measured) {
    for (Side& side : sides) {
      const ProcessCost cost = measureProcess(side.argv, ctx.scratch);
      if (cost.exitCode != 0) ++side.failed;
      if (!measured) continue;
      side.wall.add(cost.wall);
      side.peak.add(static_cast<double>(cost.peakKb));
    }
  });
  res.processes.push_back(versus(sides[0], sides[1]));
  res.processes.push_back(versus(sides[0], sides[2]));
  res.processes.push_back(versus(sides[3], sides[1]));
  int failed = 0;
  for (const Side& side : sides) failed += side.failed;
  res.checks.push_back({failed == 0, "the previews, du and gdu exited 0 in every run of " + n + " items"});

  const ToolRun report = runTool(sides[0].argv, ctx.scratch);
  ItemCount count;
  const bool parsed = nlohmann::json::sax_parse(report.out, &count);
  res.checks.push_back({parsed && count.items == items && count.bytes == expected && count.freed == expected,
                        "the JSON preview of " + n + " items parsed and listed every file once, " +
                            bytesText(expected) + " in all" +
                            (parsed ? "; got " + std::to_string(count.items) + " items, " + bytesText(count.bytes)
                                    : "; it did not parse")});
  removeTree(tree, ctx.threads);
  std::filesystem::remove_all(base);
}

}  // namespace

CaseResult caseItems(const Context& ctx) {
  CaseResult res;
  for (const std::int64_t items : {ctx.files * 3 / 100, ctx.files * 3 / 10, ctx.files}) itemsOf(ctx, items, res);
  return res;
}

}  // namespace bench
