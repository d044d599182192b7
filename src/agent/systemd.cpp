// systemd's user manager: a oneshot service that runs the check, and a timer that starts
// it every 600 seconds. The timer file is the registration: it exists exactly while the
// agent is installed.
#include <utility>

#include "agent/agent.hpp"
#include "agent/detail.hpp"
#include "agent/scheduler.hpp"

namespace Cz {
namespace {

// The unit parser reads a file line by line and refuses invalid UTF-8 in paths, and
// systemd refuses an executable path with control characters. Anything else goes.
bool unitRepresentable(std::string_view text) {
  return detail::eachCodePoint(text, [](char32_t c) { return c >= 0x20 && c != 0x7F; });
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

 private:
  std::string servicePath() const { return folder_ + "/" + serviceUnitName(); }

  void systemctl(std::vector<std::string> args) const {
    args.insert(args.begin(), "--user");
    sh(systemctl_, args);
  }

  std::string folder_;
  std::string systemctl_;
};

}  // namespace

std::optional<std::string> systemdService(const AgentJob& job) {
  if (!unitRepresentable(job.executable) || !unitRepresentable(job.logFile)) return std::nullopt;
  // ExecStart words are unquoted and C-unescaped. The ":" prefix (inside the quotes, since
  // prefixes are read from the unquoted word) turns off "$" expansion, so a "$" in the path
  // stays a "$" in argv too.
  const std::string exec =
      unitQuotedWord(":" + job.executable) + " " + unitQuotedWord("--check");
  // An append: path is taken verbatim up to the end of the line: no quotes, no escapes,
  // blanks kept; only specifiers are expanded.
  const std::string log = "append:" + unitSpecifierEscape(job.logFile);
  return "[Unit]\n"
         "Description=Tavrin automatic cleaning check\n"
         "\n"
         "[Service]\n"
         "Type=oneshot\n"
         "ExecStart=" + exec + "\n"
         "StandardOutput=" + log + "\n"
         "StandardError=" + log + "\n"
         // An automatic clean never competes with the user's work.
         "Nice=10\n"
         "IOSchedulingClass=idle\n"
         "Slice=background.slice\n";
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
