#include "report.hpp"

#include <cstdio>

namespace bench {
namespace {

std::string secs(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, s < 10 ? "%.3f s" : "%.2f s", s);
  return buf;
}

// The sweeps' table and every run of it.
void printRows(const std::vector<CaseResult>& cases) {
  std::printf("\n| ours | median | min | reference | median | min | ours/ref (medians) |\n");
  std::printf("|---|---:|---:|---|---:|---:|---:|\n");
  for (const auto& c : cases)
    for (const auto& r : c.rows) {
      const double ratio = r.theirTimes.median() > 0 ? r.oursTimes.median() / r.theirTimes.median() : 0;
      std::printf("| `%s` | %s | %s | `%s` | %s | %s | %.2f× |\n", r.ours.c_str(), secs(r.oursTimes.median()).c_str(),
                  secs(r.oursTimes.min()).c_str(), r.reference.c_str(), secs(r.theirTimes.median()).c_str(),
                  secs(r.theirTimes.min()).c_str(), ratio);
    }
  std::printf("\nevery measured run, in order (seconds):\n");
  for (const auto& c : cases)
    for (const auto& r : c.rows) {
      std::printf("  %s:", r.ours.c_str());
      for (double t : r.oursTimes.values) std::printf(" %.3f", t);
      std::printf("\n    %s:", r.reference.c_str());
      for (double t : r.theirTimes.values) std::printf(" %.3f", t);
      std::printf("\n");
    }
}

void printProbes(const std::vector<CaseResult>& cases, long long benchPeakKb) {
  std::printf("\npeak resident memory of the engine, each call alone in a fresh process (VmHWM; "
              "getrusage ru_maxrss in brackets, which on Linux also holds the spawning image's peak):\n");
  for (const auto& c : cases)
    for (const auto& [name, p] : c.probes)
      std::printf("  %-30s %s (ru_maxrss %s), %d thread%s, %.3f s\n", name.c_str(),
                  figureText(static_cast<double>(p.peakKb), true).c_str(),
                  figureText(static_cast<double>(p.maxRssKb), true).c_str(), p.threads, p.threads == 1 ? "" : "s",
                  p.seconds);
  std::printf("  benchmark process (generator, checks and the in-process runs): ru_maxrss %s\n",
              figureText(static_cast<double>(benchPeakKb), true).c_str());
}

// The whole-program cases: a line per figure, medians and minimums, and every run.
void printProcesses(const std::vector<CaseResult>& cases) {
  bool any = false;
  for (const auto& c : cases) any = any || !c.processes.empty();
  if (!any) return;
  std::printf("\nwhole programs, started in turn:\n\n");
  std::printf("| ours | reference | figure | ours: median | min | reference: median | min | ours/ref (medians) |\n");
  std::printf("|---|---|---|---:|---:|---:|---:|---:|\n");
  for (const auto& c : cases)
    for (const auto& p : c.processes)
      for (const auto& m : p.measures) {
        const double ratio = m.theirs.median() > 0 ? m.ours.median() / m.theirs.median() : 0;
        std::printf("| `%s` | %s | %s | %s | %s | %s | %s | %.2f× |\n", p.ours.c_str(), p.reference.c_str(),
                    m.what.c_str(), figureText(m.ours.median(), m.memory).c_str(),
                    figureText(m.ours.min(), m.memory).c_str(), figureText(m.theirs.median(), m.memory).c_str(),
                    figureText(m.theirs.min(), m.memory).c_str(), ratio);
      }
  for (const auto& c : cases)
    for (const auto& note : c.notes) std::printf("\n%s\n", note.c_str());
  std::printf("\nevery measured run, in order (ms, or MiB):\n");
  for (const auto& c : cases)
    for (const auto& p : c.processes)
      for (const auto& m : p.measures) {
        const double scale = m.memory ? 1.0 / 1024 : 1000;
        for (const auto* side : {&m.ours, &m.theirs}) {
          std::printf("  %s, %s:", side == &m.ours ? p.ours.c_str() : p.reference.c_str(), m.what.c_str());
          for (double v : side->values) std::printf(" %.*f", m.memory ? 1 : 2, v * scale);
          std::printf("\n");
        }
      }
}

}  // namespace

bool printReport(const std::vector<CaseResult>& cases, long long benchPeakKb) {
  bool rows = false, probes = false;
  for (const auto& c : cases) {
    rows = rows || !c.rows.empty();
    probes = probes || !c.probes.empty();
  }
  if (rows) printRows(cases);
  printProcesses(cases);
  bool all = true;
  std::printf("\nagreement:\n");
  for (const auto& c : cases)
    for (const auto& k : c.checks) {
      all = all && k.ok;
      std::printf("  %s  %s\n", k.ok ? "ok  " : "FAIL", k.text.c_str());
    }
  if (probes) printProbes(cases, benchPeakKb);
  std::printf("\n%s\n", all ? "all cases agree" : "DISAGREEMENT: a fast wrong answer fails the benchmark");
  return all;
}

}  // namespace bench
