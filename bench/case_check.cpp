// `tavrin --check`, which the agent starts every ten minutes for as long as the user is
// logged in, as a whole process in a scratch world where nothing is due, against the same
// check over the Qt-free libraries alone (check_alone.cpp). What it costs beyond the check
// is the program around it: starting, loading libraries, the command line.
#include <chrono>
#include <filesystem>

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

void add(Measure& m, double ours, double theirs) {
  m.ours.add(ours);
  m.theirs.add(theirs);
}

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

// A program and the world it runs in. Each has its own: a check rewrites a registration
// that names another executable, so in one world the two would rewrite it for each other
// on every run.
struct Side {
  std::string world;
  std::vector<std::string> argv;
  std::string before;
  int failed = 0;
};

}  // namespace

CaseResult caseCheck(const Context& ctx) {
  CaseResult res;
  Side ours{ctx.scratch + "/check-world", {TAVRIN_EXECUTABLE, "--check"}, {}};
  Side theirs{ctx.scratch + "/check-alone-world", {TAVRIN_CHECK_ALONE}, {}};
  bool registered = true;
  for (Side* side : {&ours, &theirs}) {
    const World world(side->world);
    // Nothing is due, as on almost every run: the schedule cleaned a moment ago, and the
    // threshold lies below any free share but a full disk's. The first check registers the
    // agent as the program itself does, so the next ones find nothing to synchronise either.
    Cz::setScheduleOn(true);
    Cz::setScheduleHours(6);
    Cz::setLastAuto(std::chrono::system_clock::now());
    Cz::setThresholdOn(true);
    Cz::setThresholdPct(1);
    measureProcess(side->argv, ctx.scratch);
    registered = registered && Cz::agentInstalled();
    side->before = state();
  }

  ProcessRow row{"tavrin --check", "check alone (Cz::runCheck() over the Qt-free libraries)",
                 {{"wall", false, {}, {}}, {"CPU", false, {}, {}}, {"peak RSS (VmHWM)", true, {}, {}}}};
  Samples floorWall, floorCpu, floorPeak;
  const auto run = [&ctx](Side& side) {
    const World world(side.world);
    const ProcessCost cost = measureProcess(side.argv, ctx.scratch);
    if (cost.exitCode != 0) ++side.failed;
    return cost;
  };
  rounds("check", ctx.warmups, ctx.runs * kRunsPerRun, [&](bool measured) {
    const ProcessCost o = run(ours);
    const ProcessCost t = run(theirs);
    const ProcessCost nothing = measureProcess({"/bin/true"}, ctx.scratch);
    if (!measured) return;
    add(row.measures[0], o.wall, t.wall);
    add(row.measures[1], o.cpu, t.cpu);
    add(row.measures[2], static_cast<double>(o.peakKb), static_cast<double>(t.peakKb));
    floorWall.add(nothing.wall);
    floorCpu.add(nothing.cpu);
    floorPeak.add(static_cast<double>(nothing.peakKb));
  });
  res.processes.push_back(row);
  res.notes.push_back("measured the same way, /bin/true (the floor: fork, exec, exit, two ptrace stops): wall " +
                      figureText(floorWall.median(), false) + ", CPU " + figureText(floorCpu.median(), false) +
                      ", peak RSS " + figureText(floorPeak.median(), true) + " (medians)");
  res.checks.push_back({ours.failed == 0 && theirs.failed == 0,
                        "tavrin --check and the check alone exited 0 in every run" +
                            (ours.failed + theirs.failed ? "; not in " + std::to_string(ours.failed + theirs.failed)
                                                         : std::string())});
  res.checks.push_back({registered, "the first check of each registered the agent"});
  bool untouched = true;
  for (Side* side : {&ours, &theirs}) {
    const World world(side->world);
    untouched = untouched && Cz::history().empty() && state() == side->before;
  }
  res.checks.push_back({untouched, "nothing was due: no clean recorded, the settings and every file of the "
                                   "registration as they were (a disk with less than 1% free would clean)"});
  return res;
}

}  // namespace bench
