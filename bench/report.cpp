#include "report.hpp"

#include <cstdio>

namespace bench {
namespace {

std::string secs(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, s < 10 ? "%.3f s" : "%.2f s", s);
  return buf;
}

std::string mib(long long kb) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MiB", static_cast<double>(kb) / 1024.0);
  return buf;
}

}  // namespace

bool printReport(const std::vector<CaseResult>& cases, long long benchPeakKb) {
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
      for (double t : r.oursTimes.seconds) std::printf(" %.3f", t);
      std::printf("\n    %s:", r.reference.c_str());
      for (double t : r.theirTimes.seconds) std::printf(" %.3f", t);
      std::printf("\n");
    }
  bool all = true;
  std::printf("\nagreement:\n");
  for (const auto& c : cases)
    for (const auto& k : c.checks) {
      all = all && k.ok;
      std::printf("  %s  %s\n", k.ok ? "ok  " : "FAIL", k.text.c_str());
    }
  std::printf("\npeak resident memory of the engine, each call alone in a fresh process (VmHWM; "
              "getrusage ru_maxrss in brackets, which on Linux also holds the spawning image's peak):\n");
  for (const auto& c : cases)
    for (const auto& [name, p] : c.probes)
      std::printf("  %-30s %s (ru_maxrss %s), %d thread%s, %.3f s\n", name.c_str(), mib(p.peakKb).c_str(),
                  mib(p.maxRssKb).c_str(), p.threads, p.threads == 1 ? "" : "s", p.seconds);
  std::printf("  benchmark process (generator, checks and the in-process runs): ru_maxrss %s\n",
              mib(benchPeakKb).c_str());
  std::printf("\n%s\n", all ? "all cases agree" : "DISAGREEMENT: a fast wrong answer fails the benchmark");
  return all;
}

}  // namespace bench
