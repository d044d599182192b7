#pragma once
// The per-user schedulers that start `tavrin --check` every 600 seconds: launchd on macOS,
// systemd's user manager on Linux. Both are compiled everywhere so each can be tested on
// any machine; the writers take plain values, so what a backend writes can be checked
// without the settings store.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Cz {

// What the scheduler is told to run.
struct AgentJob {
  std::string executable;  // absolute path of the program, started with "--check"
  std::string logFile;     // receives the job's standard output and standard error
  bool runAtLoad = true;   // also run once when loaded: at login and right after an install
  // The folders the check writes in (agent.cpp: checkFolders): where the scheduler can,
  // everything else is read-only to the job. Found only when a registration is written.
  std::vector<std::string> writableFolders = {};
};

class SchedulerBackend {
 public:
  virtual ~SchedulerBackend() = default;

  // The file whose existence means "installed".
  virtual std::string registrationFile() const = 0;

  // Writes the registration for `job`, replacing an earlier one. Returns false when
  // nothing could be written; no caller needs to know, tests do.
  virtual bool write(const AgentJob& job) const = 0;

  // Writes the registration and (re)loads the job. Every command runs, in order,
  // whatever the writing and the earlier commands did.
  virtual void install(const AgentJob& job) const = 0;

  // Unloads the job and deletes the registration; harmless when nothing is installed.
  virtual void remove() const = 0;

  // Whether the registration on disk is what write(job) would make of it: it starts
  // job.executable and has every entry this version writes. The values that follow the
  // settings or the environment (start at login, the path of the log) are not compared, so
  // a window and a check that see different environments never take turns rewriting it.
  virtual bool current(const AgentJob& job) const = 0;
};

// launchd: the property list at `plistPath`, loaded and unloaded with `launchctl`.
std::unique_ptr<SchedulerBackend> launchdBackend(std::string plistPath, std::string launchctl);

// systemd's user manager: a oneshot service and a timer in `unitFolder`, driven with
// `systemctl --user` (looked up on PATH when `systemctl` has no slash).
std::unique_ptr<SchedulerBackend> systemdBackend(std::string unitFolder,
                                                 std::string systemctl = "systemctl");

// The backend of the running platform, at the places of Cz::agentPlist().
std::unique_ptr<SchedulerBackend> platformBackend();

// "/bin/launchctl", under TAVRIN_ROOT so tests can put a fake one there.
std::string launchctlPath();

// The unit names under the agent's label.
std::string serviceUnitName();  // com.hollent.tavrin.agent.service
std::string timerUnitName();    // com.hollent.tavrin.agent.timer

// The texts the backends write. std::nullopt when a path cannot be represented in the
// format (invalid UTF-8, a control character the format cannot carry, or for systemd an
// executable it would refuse to start); the backend then writes nothing, as when
// serialisation fails.
std::optional<std::string> launchdPlist(const AgentJob& job);
std::optional<std::string> systemdService(const AgentJob& job);
std::string systemdExecStart(const std::string& executable);  // the service's ExecStart= line
std::string systemdTimer(bool runAtLoad);

// Character data for XML: &, <, >, " and ' as entities; a carriage return as &#13;
// so that a parser's end-of-line handling does not turn it into a line feed.
std::string xmlEscape(std::string_view text);

// One word of a unit's command line: in double quotes, with backslash and double quote
// escaped and "%" doubled so that no specifier is expanded.
std::string unitQuotedWord(std::string_view word);

// A value that the unit parser takes verbatim apart from specifiers: "%" doubled.
std::string unitSpecifierEscape(std::string_view text);

}  // namespace Cz
