// The window's start: `tavrin` offscreen in a scratch world, against a minimal Qt Quick
// Controls window (minimal_window.cpp), started in turn. Measured: the time from the
// start to the first frame rendered, as Qt's scene graph reports it (the same log line in
// both), and the resident memory 5 s after the start.
#include "cases.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "process.hpp"
#include "spawn.hpp"
#include "world.hpp"

namespace bench {
namespace {

constexpr double kHold = 5;

}  // namespace

CaseResult caseWindow(const Context& ctx) {
  CaseResult res;
  const World world(ctx.scratch + "/window-world");
  quietWindowSettings();
  const std::string settings = fileText(Cz::settingsFile());

  ProcessRow row{"tavrin (the window)", "minimal Qt Quick Controls window",
                 {{"first frame", false, {}, {}}, {"RSS after 5 s", true, {}, {}}}};
  int noFrame = 0;
  std::string lastLog;
  rounds("window", ctx.warmups, ctx.runs, [&](bool measured) {
    const WindowStart o = startWindow({TAVRIN_EXECUTABLE}, FirstFrame::timed, {}, kHold);
    const WindowStart t = startWindow({TAVRIN_MINIMAL_WINDOW}, FirstFrame::timed, {}, kHold);
    for (const WindowStart* w : {&o, &t})
      if (w->firstFrame < 0 || w->rssKb < 0) {
        ++noFrame;
        lastLog = w->log;
      }
    if (!measured) return;
    row.measures[0].ours.add(o.firstFrame);
    row.measures[0].theirs.add(t.firstFrame);
    row.measures[1].ours.add(static_cast<double>(o.rssKb));
    row.measures[1].theirs.add(static_cast<double>(t.rssKb));
  });
  res.processes.push_back(row);
  res.checks.push_back({noFrame == 0, "both windows rendered a frame and were still open after 5 s in every run" +
                                          (noFrame ? "; not " + std::to_string(noFrame) + " times, last log: " + lastLog
                                                   : std::string())});
  res.checks.push_back({fileText(Cz::settingsFile()) == settings, "opening the window wrote nothing to the settings"});
  return res;
}

}  // namespace bench
