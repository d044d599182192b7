// Installing, removing and synchronising the agent with the settings.
#include "agent/agent.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#if defined(__APPLE__)
#include <crt_externs.h>
#endif

#include "agent/detail.hpp"
#include "agent/scheduler.hpp"
#include "cleaner/folders.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "core/settings_reading.hpp"
#include "platform/path.hpp"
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

// What a check writes in: the folders it cleans, the settings' (records and their lock),
// the log's, and the registration's, which its synchronisation may rewrite or delete. A
// folder inside another listed one is left out: the scheduler makes each listed folder a
// mount of its own, and a sweep never enters a mount below the folder it sweeps.
std::vector<std::string> checkFolders() {
  std::vector<std::string> wanted = {detail::parentFolder(settingsFile()),
                                     detail::parentFolder(logFile()),
                                     detail::parentFolder(agentPlist())};
  for (std::string& folder : Cleaner::folders::all()) wanted.push_back(std::move(folder));
  std::vector<std::string> folders;
  std::vector<std::string> resolved;
  for (std::string& folder : wanted) {
    const std::string real = platform::resolvedPath(folder);
    if (real.empty()) continue;
    const auto inside = [&real](const std::string& other) { return platform::atOrBelow(real, other); };
    if (std::any_of(resolved.begin(), resolved.end(), inside)) continue;
    // A listed folder inside this one goes: this one covers it.
    for (std::size_t i = resolved.size(); i-- > 0;) {
      if (platform::atOrBelow(resolved[i], real)) {
        resolved.erase(resolved.begin() + static_cast<std::ptrdiff_t>(i));
        folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    resolved.push_back(real);
    folders.push_back(std::move(folder));
  }
  return folders;
}

// The job as this process would register it now, but for its writable folders.
AgentJob jobWithoutFolders(bool runAtLoad) { return {agentExecutable(), logFile(), runAtLoad}; }

// Writes and loads `job` with the folders the check writes in.
void install(AgentJob job) {
  job.writableFolders = checkFolders();
  // The check writes its records there; under a read-only home it could not create it.
  detail::makeFolders(detail::parentFolder(settingsFile()));
  platformBackend()->install(job);
}

}  // namespace

void installAgent() { install(jobWithoutFolders(launchAtLogin())); }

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
  const AgentJob job = jobWithoutFolders(settings.launchAtLogin());
  // The writable folders are found only when they are written, or when judging the
  // registration needs them: finding them resolves every folder a clean may sweep, hundreds
  // of lookups that a check finding its agent current, as nearly every check does, would
  // make for nothing.
  if (!installed || !platformBackend()->current(job, checkFolders)) install(job);
}

}  // namespace Cz
