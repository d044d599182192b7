#pragma once
// Whole programs as a user or the agent pays for them: how long one runs, the CPU it
// takes and its peak memory, and how soon a window shows its first frame.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct ProcessCost {
  double wall = 0;           // spawned to reaped, monotonic clock
  double cpu = 0;            // user + system time of the program
  std::int64_t peakKb = -1;  // VmHWM just before it exits
  int exitCode = -1;         // of either run; -1 when it did not exit normally
};

// The child side, in a fresh, small process: runs argv twice, once plainly for its times
// and once traced, stopped as it exits to read VmHWM (its own address space's peak, which
// starts afresh at exec; ru_maxrss would also carry the spawning process's). Prints one
// line, returns 0.
int measureMain(const std::vector<std::string>& argv);

// The parent side: measureMain in a fresh process of this executable, so that the cost of
// starting the program is not taken from the benchmark's own large image.
ProcessCost measureProcess(const std::vector<std::string>& argv, const std::string& scratch);

struct WindowStart {
  double firstFrame = -1;     // spawn to the first frame rendered; -1: none before the hold ended
  std::int64_t rssKb = -1;    // VmRSS at the end of the hold
  std::int64_t peakKb = -1;   // VmHWM then: the most it was resident until then
  std::string log;            // what the program wrote, for a message
};

// Whether startWindow times the first frame. Timed, Qt's scene graph logs every frame it
// renders, a line on standard error each; a case that times frames by a log of its own
// starts the window without that work on every frame, and its firstFrame stays -1.
enum class FirstFrame { timed, untimed };

// Starts argv offscreen with Qt's software scene graph (QT_QPA_PLATFORM=offscreen,
// QT_QUICK_BACKEND=software), notes when the first frame is reported if `firstFrame` asks
// for it, reads the resident memory and its peak `holdSeconds` after the start, and kills
// it. `env` adds further variables to this process's environment. `enough`, when given, is
// asked every 0.1 s and ends the hold early once it answers true.
WindowStart startWindow(const std::vector<std::string>& argv, FirstFrame firstFrame,
                        const std::map<std::string, std::string>& env, double holdSeconds,
                        const std::function<bool()>& enough = {});

}  // namespace bench
