// The window's frames while its scan runs: `tavrin` offscreen in a scratch world whose
// ~/Library/Caches is the benchmark's tree, and then in one where it holds as many files
// as items of the caches category (a million at the default size), so the preview it
// starts as it opens walks the whole tree while the category rows turn their spinners.
// The window logs the time of every frame and the end of the scan (TAVRIN_FRAME_LOG,
// src/app/window/window.cpp); after the scan it keeps asking for frames for as long again, an
// idle baseline of the same process, and at the end its peak memory is read. A frame is
// missed when a gap between two frames during the scan is longer than kMissedAfter of the
// idle run's median frame interval, or than kLongestFrame.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cases.hpp"
#include "items_tree.hpp"
#include "process.hpp"
#include "walk.hpp"
#include "world.hpp"

namespace bench {
namespace {

constexpr double kMissedAfter = 3;
constexpr double kLongestFrame = 0.050;  // the longest a frame may take however large the scan
constexpr double kLongest = 900;         // the most a round may take, scan and idle together

struct FrameLog {
  double scanSeen = -1;      // the window loaded, its scan running (it starts as the model is made,
                             // during the load); seconds on the steady clock
  double scanEnd = -1;       // -1: the scan has not ended
  std::vector<double> frames;
};

FrameLog readLog(const std::string& path) {
  FrameLog log;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    long long ns = 0;
    if (what == "scanning") {
      int on = 1;
      words >> on >> ns;
      if (words) (on ? log.scanSeen : log.scanEnd) = static_cast<double>(ns) / 1e9;
    } else if (what == "frame" && (words >> ns)) {
      log.frames.push_back(static_cast<double>(ns) / 1e9);
    }
  }
  return log;
}

Samples gaps(const std::vector<double>& times) {
  Samples g;
  for (std::size_t i = 1; i < times.size(); ++i) g.add(times[i] - times[i - 1]);
  return g;
}

// The frames from the first one to the end of the scan and the first after it (a GUI
// thread held up by the scan renders nothing until the scan has ended), and those after
// it for as long.
struct Phases {
  std::vector<double> scan, idle;
  double span = 0;  // the first frame to the end of the scan
};

Phases phases(const FrameLog& log) {
  Phases p;
  if (log.scanEnd < 0 || log.frames.empty()) return p;
  for (double t : log.frames)
    if (t <= log.scanEnd) p.scan.push_back(t);
  p.span = p.scan.empty() ? 0 : log.scanEnd - p.scan.front();
  const auto after = std::upper_bound(log.frames.begin(), log.frames.end(), log.scanEnd);
  if (after == log.frames.end()) return p;
  if (!p.scan.empty()) p.scan.push_back(*after);
  // At least a second of idle frames, for a median of more than a handful.
  const double until = *after + std::max(p.span, 1.0);
  for (auto it = after; it != log.frames.end() && *it <= until; ++it) p.idle.push_back(*it);
  return p;
}

bool idleDone(const FrameLog& log) {
  if (log.scanEnd < 0 || log.frames.empty()) return false;
  const Phases p = phases(log);
  return !p.idle.empty() && log.frames.back() >= p.idle.front() + std::max(p.span, 1.0);
}

std::string ms(double seconds) { return figureText(seconds, false); }

// The clock of the window's log.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

namespace {

// The window's rounds in a home whose ~/Library/Caches is `caches`, told of as `what`.
void framesOver(const Context& ctx, const std::string& caches, const std::string& what, CaseResult& res) {
  const std::string base = ctx.scratch + "/frames-world";
  homeWithCaches(base, caches);
  const World world(base);
  quietWindowSettings();
  const std::string logPath = base + "/frames.log";

  ProcessRow row{"tavrin, frames during its scan of " + what, "tavrin, idle after it as long",
                 {{"longest frame gap", false, {}, {}},
                  {"median frame interval", false, {}, {}},
                  {"memory: peak; idle: resident at the end", true, {}, {}}}};
  std::string runs;
  int noIdle = 0, unjudged = 0, missed = 0, tooLong = 0;
  double worst = 0, worstLimit = 0, longest = 0;
  rounds("frames, " + what, ctx.warmups, ctx.runs, [&](bool measured) {
    std::filesystem::remove(logPath);
    settle(caches);
    const double started = now();
    // Its own log times the frames: the scene graph's line a frame would only add work to each.
    const WindowStart window = startWindow({TAVRIN_EXECUTABLE}, FirstFrame::untimed, {{"TAVRIN_FRAME_LOG", logPath}},
                                           kLongest, [&] { return idleDone(readLog(logPath)); });
    const FrameLog log = readLog(logPath);
    const Phases p = phases(log);
    const Samples scanGaps = gaps(p.scan), idleGaps = gaps(p.idle);
    const double limit = kMissedAfter * idleGaps.median();
    if (!measured) return;
    row.measures[0].theirs.add(idleGaps.max());
    row.measures[1].theirs.add(idleGaps.median());
    row.measures[2].ours.add(static_cast<double>(window.peakKb));
    row.measures[2].theirs.add(static_cast<double>(window.rssKb));
    if (idleGaps.values.empty()) {
      ++noIdle;
    } else if (scanGaps.values.empty()) {
      ++unjudged;  // its figures would be zeros, not frames
    } else {
      row.measures[0].ours.add(scanGaps.max());
      row.measures[1].ours.add(scanGaps.median());
      longest = std::max(longest, scanGaps.max());
      if (scanGaps.max() > kLongestFrame) ++tooLong;
      if (scanGaps.max() > limit) {
        ++missed;
        if (scanGaps.max() - limit > worst - worstLimit) {
          worst = scanGaps.max();
          worstLimit = limit;
        }
      }
    }
    runs += "\n  scan over " + ms(log.scanEnd - started) + " after the start, " + ms(log.scanEnd - log.scanSeen) +
            " after the window loaded, " + ms(p.span) + " after its first frame; " +
            std::to_string(scanGaps.values.size()) + " frames, longest gap " + ms(scanGaps.max()) + "; idle " +
            std::to_string(p.idle.size()) + " frames, longest gap " + ms(idleGaps.max()) + ", median " +
            ms(idleGaps.median()) + "; peak memory " + figureText(static_cast<double>(window.peakKb), true) +
            ", resident at the end " + figureText(static_cast<double>(window.rssKb), true);
  });
  res.processes.push_back(row);
  res.notes.push_back("the window's scan of " + what + ", offscreen (software renderer), each run:" + runs);
  // A scan over before the window's first frame can have missed none; on a small tree it is.
  if (unjudged)
    res.notes.push_back(std::to_string(unjudged) + " of " + std::to_string(ctx.runs) + " runs of " + what +
                        " not judged: the scan ended before the window's first frame (more --files)");
  res.checks.push_back({noIdle == 0, what + ": the window logged its scan's end and frames after it in every run" +
                                         (noIdle ? "; not " + std::to_string(noIdle) + " times" : std::string())});
  res.checks.push_back({missed == 0, what + ": no frame missed during the scan: every gap between two frames from the "
                                            "first to the one after the scan's end was at most " +
                                         std::to_string(static_cast<int>(kMissedAfter)) +
                                         "x the median frame interval of the idle run after it, in every run" +
                                         (missed ? "; not " + std::to_string(missed) + " times, worst " + ms(worst) +
                                                       " against " + ms(worstLimit)
                                                 : std::string())});
  res.checks.push_back({tooLong == 0, what + ": no gap between frames during the scan longer than " + ms(kLongestFrame) +
                                        " (longest " + ms(longest) + ")"});
  std::filesystem::remove_all(base);
}

}  // namespace

CaseResult caseFrames(const Context& ctx, const std::string& root) {
  CaseResult res;
  framesOver(ctx, root, "the benchmark's tree", res);
  // The same number of files as items of one category, each a row its list could show.
  const std::string items = ctx.scratch + "/frames-items";
  removeTree(items, ctx.threads);
  makeItemsTree(items, ctx.files, ctx.seed + 8, ctx.threads);
  framesOver(ctx, items, std::to_string(ctx.files) + " items in one category", res);
  removeTree(items, ctx.threads);
  return res;
}

}  // namespace bench
