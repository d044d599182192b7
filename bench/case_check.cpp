// `tavrin --check`, which the agent starts every ten minutes for as long as the user is
// logged in, as a whole process in a scratch world where nothing is due, against the same
// check over the Qt-free libraries alone (check_alone.cpp), and against /bin/true, the least
// a process costs. What it costs beyond the check is the program around it: starting,
// loading libraries, the command line. TAVRIN_BENCH_EARLIER names an earlier build's
// executable to measure in the same rounds, for a change's figures before and after.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "agent/agent.hpp"
#include "cases.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "process.hpp"
#include "spawn.hpp"
#include "world.hpp"

namespace bench {
namespace {

// One run takes milliseconds, so many more rounds than a tree case.
constexpr int kRunsPerRun = 8;

// What a check could change: the settings, and every file of the registration with its
// modification time, so that even a rewrite with the same text shows.
std::string state() {
  namespace fs = std::filesystem;
  std::string all = fileText(Cz::settingsFile());
  std::error_code none;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(Cz::agentPlist()).parent_path(), none)) {
    const auto changed = fs::last_write_time(entry.path(), none).time_since_epoch().count();
    // Appended piece by piece: GCC 12 sees a false overlap in "\n" + path at -O3.
    all.append("\n").append(entry.path().string()).append(" ").append(std::to_string(changed));
    all.append("\n").append(fileText(entry.path()));
  }
  return all;
}

// A program and the world it runs in, with its figures of every measured run. Each has
// its own world: a check rewrites a registration that names another executable, so in one
// world two of them would rewrite it for each other on every run.
struct Side {
  std::string name;   // as the table names it
  std::string world;  // "" for none
  std::vector<std::string> argv;
  std::string before = {};
  int failed = 0;
  Samples wall = {}, cpu = {}, peak = {};
};

ProcessRow versus(const Side& ours, const Side& reference) {
  return {ours.name,
          reference.name,
          {{"wall", false, ours.wall, reference.wall},
           {"CPU", false, ours.cpu, reference.cpu},
           {"peak RSS (VmHWM)", true, ours.peak, reference.peak}}};
}

}  // namespace

CaseResult caseCheck(const Context& ctx) {
  CaseResult res;
  std::vector<Side> sides = {
      {"tavrin --check", ctx.scratch + "/check-world", {TAVRIN_EXECUTABLE, "--check"}},
      {"check alone (Cz::runCheck() over the Qt-free libraries)", ctx.scratch + "/check-alone-world",
       {TAVRIN_CHECK_ALONE}},
      // The floor: fork, exec, exit, two ptrace stops.
      {"/bin/true", "", {"/bin/true"}},
  };
  // An earlier build's executable, measured in the same rounds: a change to the check
  // before and after, under the same load.
  if (const char* earlier = std::getenv("TAVRIN_BENCH_EARLIER"); earlier && *earlier)
    sides.push_back({std::string("`") + earlier + " --check` (earlier build)", ctx.scratch + "/check-earlier-world",
                     {earlier, "--check"}});
  bool registered = true;
  for (Side& side : sides) {
    if (side.world.empty()) continue;
    const World world(side.world);
    // Nothing is due, as on almost every run: the schedule cleaned a moment ago, and the
    // threshold lies below any free share but a full disk's. The first check registers the
    // agent as the program itself does, so the next ones find nothing to synchronise either.
    Cz::setScheduleOn(true);
    Cz::setScheduleHours(6);
    Cz::setLastAuto(std::chrono::system_clock::now());
    Cz::setThresholdOn(true);
    Cz::setThresholdPct(1);
    measureProcess(side.argv, ctx.scratch);
    registered = registered && Cz::agentInstalled();
    side.before = state();
  }

  rounds("check", ctx.warmups, ctx.runs * kRunsPerRun, [&](bool measured) {
    for (Side& side : sides) {
      std::optional<World> world;
      if (!side.world.empty()) world.emplace(side.world);
      const ProcessCost cost = measureProcess(side.argv, ctx.scratch);
      if (cost.exitCode != 0) ++side.failed;
      if (!measured) continue;
      side.wall.add(cost.wall);
      side.cpu.add(cost.cpu);
      side.peak.add(static_cast<double>(cost.peakKb));
    }
  });
  for (std::size_t i = 1; i < sides.size(); ++i) res.processes.push_back(versus(sides[0], sides[i]));
  int failed = 0;
  for (const Side& side : sides) failed += side.failed;
  res.checks.push_back({failed == 0, "every program of the check case exited 0 in every run" +
                                         (failed ? "; not in " + std::to_string(failed) : std::string())});
  res.checks.push_back({registered, "the first check in each world registered the agent"});
  bool untouched = true;
  for (const Side& side : sides) {
    if (side.world.empty()) continue;
    const World world(side.world);
    untouched = untouched && Cz::history().empty() && state() == side.before;
  }
  res.checks.push_back({untouched, "nothing was due: no clean recorded, the settings and every file of the "
                                   "registration as they were (a disk with less than 1% free would clean)"});
  return res;
}

}  // namespace bench
