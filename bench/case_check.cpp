// `tavrin --check`, which the agent starts every ten minutes for as long as the user is
// logged in, as a whole process in a scratch world where nothing is due, against the same
// check over the Qt-free libraries alone (check_alone.cpp). What it costs beyond the check
// is the program around it: starting, loading libraries, the command line.
#include <chrono>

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

}  // namespace

CaseResult caseCheck(const Context& ctx) {
  CaseResult res;
  const World world(ctx.scratch + "/check-world");
  // Nothing is due, as on almost every run: the schedule cleaned a moment ago, the threshold
  // lies below any free share but a full disk's, and the agent is registered as the program
  // itself registers it, so the check's synchronisation has nothing to do either.
  Cz::setScheduleOn(true);
  Cz::setScheduleHours(6);
  Cz::setLastAuto(std::chrono::system_clock::now());
  Cz::setThresholdOn(true);
  Cz::setThresholdPct(1);
  const ToolRun install = runTool({TAVRIN_EXECUTABLE, "--install-agent"}, ctx.scratch);
  const std::string registration = fileText(Cz::agentPlist());
  const std::string settings = fileText(Cz::settingsFile());

  const std::vector<std::string> ours = {TAVRIN_EXECUTABLE, "--check"};
  const std::vector<std::string> theirs = {TAVRIN_CHECK_ALONE};
  ProcessRow row{"tavrin --check", "check alone (Cz::runCheck() over the Qt-free libraries)",
                 {{"wall", false, {}, {}}, {"CPU", false, {}, {}}, {"peak RSS (VmHWM)", true, {}, {}}}};
  Samples floorWall, floorCpu, floorPeak;
  int failed = 0;
  rounds("check", ctx.warmups, ctx.runs * kRunsPerRun, [&](bool measured) {
    const ProcessCost o = measureProcess(ours, ctx.scratch);
    const ProcessCost t = measureProcess(theirs, ctx.scratch);
    const ProcessCost nothing = measureProcess({"/bin/true"}, ctx.scratch);
    if (o.exitCode != 0 || t.exitCode != 0) ++failed;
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
  res.checks.push_back({failed == 0, "tavrin --check and the check alone exited 0 in every run" +
                                         (failed ? "; not in " + std::to_string(failed) : std::string())});
  res.checks.push_back({install.exitCode == 0 && !registration.empty(), "tavrin --install-agent registered the agent"});
  res.checks.push_back({Cz::history().empty() && fileText(Cz::settingsFile()) == settings &&
                            fileText(Cz::agentPlist()) == registration,
                        "nothing was due: no clean recorded, the settings and the registration as they were "
                        "(a disk with less than 1% free would clean)"});
  return res;
}

}  // namespace bench
