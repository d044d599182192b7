// systemd's user manager: a oneshot service that runs the check, and a timer that starts
// it every 600 seconds. The timer file is the registration: it exists exactly while the
// agent is installed.
#include <utility>
#include <vector>

#include "agent/agent.hpp"
#include "agent/detail.hpp"
#include "agent/scheduler.hpp"
#include "core/path_text.hpp"
#include "platform/file_text.hpp"

namespace Cz {
namespace {

// The unit parser reads a file line by line and refuses invalid UTF-8 in paths, and
// systemd refuses an executable path with control characters. Anything else goes.
bool unitRepresentable(std::string_view text) {
  return eachCodePoint(text, [](char32_t c) { return c >= 0x20 && c != 0x7F; });
}

// systemd refuses to start an executable whose path holds a quote, an apostrophe or a
// backslash, and the condition names the path verbatim, where the parser drops a blank at
// the end of a line.
bool executableRepresentable(std::string_view path) {
  return unitRepresentable(path) && !path.empty() && path.back() != ' ' &&
         path.find_first_of("\"'\\") == std::string_view::npos;
}

// Skips the check, without failing it, while the program ExecStart starts is not there:
// once the package is removed or a build folder deleted, the timer that stays behind in
// the user's folder starts nothing rather than a failure every ten minutes. A condition's
// path is taken as it stands (quotes would be part of it); only specifiers are expanded.
std::string systemdCondition(const std::string& executable) {
  return "ConditionFileIsExecutable=" + unitSpecifierEscape(executable);
}

// The sandbox's file system line, compared whole: a service written with another value (as
// an earlier version wrote ProtectSystem=full, which left every mount writable) is rewritten.
constexpr std::string_view kProtectSystem = "ProtectSystem=strict";

// The key of the line that lists the folders the check may write in.
constexpr std::string_view kReadWritePaths = "ReadWritePaths=";

// That line for `folders`, with its line feed; "" when it can name none of them. Quoted like
// ExecStart's words. "-": a folder that does not exist (no Flatpak, no disk at /mnt) is
// skipped instead of failing the start. A folder the unit file cannot carry is left out: it
// stays read-only, which only makes a clean smaller.
std::string readWritePaths(const std::vector<std::string>& folders) {
  std::string writable;
  for (const std::string& folder : folders) {
    if (!unitRepresentable(folder)) continue;
    if (!writable.empty()) writable += ' ';
    writable += unitQuotedWord("-" + folder);
  }
  return writable.empty() ? std::string() : std::string(kReadWritePaths) + writable + "\n";
}

class Systemd final : public SchedulerBackend {
 public:
  Systemd(std::string folder, std::string systemctl)
      : folder_(std::move(folder)), systemctl_(std::move(systemctl)) {}

  std::string registrationFile() const override { return folder_ + "/" + timerUnitName(); }

  bool write(const AgentJob& job) const override {
    detail::makeFolders(folder_);
    // systemd opens an append: file but does not create its folder; without the folder
    // every run would fail before the check starts.
    detail::makeFolders(detail::parentFolder(job.logFile));
    const std::optional<std::string> service = systemdService(job);
    if (!service) return false;
    // The service first: a timer that exists is an installed agent, so it must never
    // point at a service that is not there.
    const bool serviceWritten = detail::writeReplacing(servicePath(), *service);
    const bool timerWritten = detail::writeReplacing(registrationFile(), systemdTimer(job.runAtLoad));
    return serviceWritten && timerWritten;
  }

  void install(const AgentJob& job) const override {
    write(job);
    systemctl({"daemon-reload"});
    systemctl({"enable", timerUnitName()});
    // restart, not start: a timer that was already running picks up the new file, and
    // with OnActiveSec=0 the check runs at once, as a login would run it.
    systemctl({"restart", timerUnitName()});
  }

  void remove() const override {
    systemctl({"disable", "--now", timerUnitName()});
    detail::removeFile(registrationFile());
    detail::removeFile(servicePath());
    systemctl({"daemon-reload"});
  }

  bool current(const AgentJob& job) const override {
    const std::optional<std::string> service = systemdService(job);
    // Nothing better could be written; rewriting would only reload the job again and again.
    if (!service) return true;
    // The lines that name the program are compared whole (a condition on another path
    // would skip every check), and so is the sandbox's file system line. Which folders it
    // lists follows the environment and the disks mounted when it was written, and is not
    // compared: finding them resolves every folder a clean may sweep, which a check that
    // finds its agent current, as nearly every check does, would do for nothing.
    platform::FileText unit = platform::readFileText(servicePath());
    return holdsUnit(unit, *service,
                     {systemdExecStart(job.executable), systemdCondition(job.executable), std::string(kProtectSystem)},
                     {std::string(kReadWritePaths)}) &&
           holdsUnit(platform::readFileText(registrationFile()), systemdTimer(job.runAtLoad), {});
  }

 private:
  std::string servicePath() const { return folder_ + "/" + serviceUnitName(); }

  // Whether the unit read into `file` has the sections and keys of `unit`, and the lines
  // `exact` as they are.
  static bool holdsUnit(const platform::FileText& file, const std::string& unit, std::vector<std::string> exact,
                        std::vector<std::string> keys = {}) {
    if (!file.complete) return false;
    detail::RequiredLines required;
    required.exact = std::move(exact);
    required.keys = std::move(keys);
    for (const std::string_view line : detail::lines(unit)) {
      const std::size_t eq = line.find('=');
      if (line.substr(0, 1) == "[") required.exact.emplace_back(line);
      else if (eq != std::string_view::npos) required.keys.emplace_back(line.substr(0, eq + 1));
    }
    return detail::holds(file.text, required);
  }

  void systemctl(std::vector<std::string> args) const {
    args.insert(args.begin(), "--user");
    sh(systemctl_, args);
  }

  std::string folder_;
  std::string systemctl_;
};

}  // namespace

std::string systemdExecStart(const std::string& executable) {
  // ExecStart words are unquoted and C-unescaped. The ":" prefix (inside the quotes, since
  // prefixes are read from the unquoted word) turns off "$" expansion, so a "$" in the path
  // stays a "$" in argv too.
  return "ExecStart=" + unitQuotedWord(":" + executable) + " " + unitQuotedWord("--check");
}

std::optional<std::string> systemdService(const AgentJob& job) {
  if (!executableRepresentable(job.executable) || !unitRepresentable(job.logFile)) return std::nullopt;
  // An append: path is taken verbatim up to the end of the line: no quotes, no escapes,
  // blanks kept; only specifiers are expanded.
  const std::string log = "append:" + unitSpecifierEscape(job.logFile);
  return "[Unit]\n"
         "Description=Tavrin automatic cleaning check\n"
         "Documentation=man:tavrin(1)\n" +
         systemdCondition(job.executable) + "\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n" +
         systemdExecStart(job.executable) + "\n"
         "StandardOutput=" + log + "\n"
         "StandardError=" + log + "\n"
         // An automatic clean never competes with the user's work.
         "Nice=10\n"
         "IOSchedulingClass=idle\n"
         "Slice=background.slice\n"
         // A oneshot has no start timeout of its own, and a check that never ends would
         // keep the timer from starting another. A clean of a million files takes seconds;
         // half an hour leaves room for a slow disk at idle I/O priority.
         "TimeoutStartSec=30min\n"
         // Sandboxing that never keeps the check from starting. NoNewPrivileges and the
         // seccomp filters need no privilege. ProtectSystem needs a mount namespace, which
         // a user manager builds inside a user namespace where it can (systemd 253 on) and
         // otherwise skips; where it holds, the check can write only where a clean may
         // delete and where it keeps its own files: a fault that reached for ~/Documents or
         // another disk's files would find them read-only. A disk mounted later outside the
         // roots listed is swept by a manual clean, and by the check once the unit is next
         // written. No PrivateTmp: it would hide the /tmp the check cleans, and no setting
         // that fails a unit where user namespaces are refused.
         "NoNewPrivileges=yes\n" +
         std::string(kProtectSystem) + "\n" + readWritePaths(job.writableFolders) +
         // seccomp filters refusing what a clean never does.
         "RestrictSUIDSGID=yes\n"
         "RestrictNamespaces=yes\n"
         "RestrictRealtime=yes\n"
         "LockPersonality=yes\n"
         "MemoryDenyWriteExecute=yes\n"
         "SystemCallArchitectures=native\n"
         // Local sockets only: systemctl talks to the user manager through one.
         "RestrictAddressFamilies=AF_UNIX\n";
}

std::string systemdTimer(bool runAtLoad) {
  // OnActiveSec counts from the timer's start: 0 runs the check when the timer starts (at
  // login, and at the restart of an install); 600 makes the first run wait one interval.
  return std::string(
             "[Unit]\n"
             "Description=Tavrin automatic cleaning, every 10 minutes\n"
             "\n"
             "[Timer]\n"
             "OnActiveSec=") +
         (runAtLoad ? "0" : "600") +
         "\n"
         "OnUnitActiveSec=600\n"
         "Unit=" + serviceUnitName() + "\n"
         "\n"
         "[Install]\n"
         "WantedBy=timers.target\n";
}

std::unique_ptr<SchedulerBackend> systemdBackend(std::string unitFolder, std::string systemctl) {
  return std::make_unique<Systemd>(std::move(unitFolder), std::move(systemctl));
}

}  // namespace Cz
