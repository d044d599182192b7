// Installing, removing and synchronising the agent with the settings.
#include "agent/agent.hpp"

#include <cerrno>
#if defined(__APPLE__)
#include <crt_externs.h>
#endif

#include "agent/scheduler.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "core/settings_reading.hpp"
#include "platform/places.hpp"

namespace Cz {
namespace {

// The running executable; when the system cannot tell, the first element of the argument
// list as it was given.
std::string agentExecutable() {
  std::string path = platform::executablePath();
  if (!path.empty()) return path;
#if defined(__APPLE__)
  char** argv = *_NSGetArgv();
  if (argv && argv[0]) return argv[0];
#elif defined(__GLIBC__)
  if (program_invocation_name) return program_invocation_name;
#endif
  return {};
}

// The job as this process would register it now.
AgentJob currentJob(bool runAtLoad) { return {agentExecutable(), logFile(), runAtLoad}; }

}  // namespace

void installAgent() { platformBackend()->install(currentJob(launchAtLogin())); }

void removeAgent() { platformBackend()->remove(); }

void syncAgentWithConfig() { syncAgentWithConfig(SettingsReading::now()); }

void syncAgentWithConfig(const SettingsReading& settings) {
  // launchAtLogin reads true when never set, so a fresh user gets an agent.
  const bool wanted = settings.scheduleOn() || settings.thresholdOn() || settings.launchAtLogin();
  const bool installed = agentInstalled();
  if (!wanted) {
    if (installed) removeAgent();
    return;
  }
  // A registration that starts another executable (a copy that was moved, or an installed
  // one that replaced a build) or lacks an entry this version writes is written anew, so
  // the agent follows the program that runs. Values that follow the settings stay as they
  // were installed.
  const AgentJob job = currentJob(settings.launchAtLogin());
  const std::unique_ptr<SchedulerBackend> backend = platformBackend();
  if (!installed || !backend->current(job)) backend->install(job);
}

}  // namespace Cz
