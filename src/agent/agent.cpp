// Installing, removing and synchronising the agent with the settings.
#include "agent/agent.hpp"

#include <unistd.h>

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
#include "platform/mounts.hpp"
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

// The job as this process would register it now, but for its writable folders.
AgentJob currentJob(bool runAtLoad) { return {agentExecutable(), logFile(), runAtLoad}; }

// Writes and loads `job` with the folders the check writes in.
void install(AgentJob job, const SchedulerBackend& backend) {
  job.writableFolders = checkFolders();
  // The check writes its records and what it told there; under a read-only home it could
  // not create them, and a listed folder that is missing is left out of the sandbox.
  for (const std::string& file : {settingsFile(), toldFile()}) detail::makeFolders(detail::parentFolder(file));
  backend.install(job);
}

}  // namespace

std::vector<std::string> checkFolders() {
  std::vector<std::string> wanted = {detail::parentFolder(settingsFile()), detail::parentFolder(logFile()),
                                     detail::parentFolder(toldFile()), detail::parentFolder(agentPlist())};
  for (std::string& folder : Cleaner::folders::all()) wanted.push_back(std::move(folder));
  // The roots where disks are mounted, for a disk mounted after the unit was written, and
  // the trash folders of the disks mounted now, wherever they are. Only the trash itself:
  // the rest of such a disk is the user's, and the check never writes there.
  for (std::string_view root : {"/media", "/run/media", "/mnt"}) wanted.push_back(platform::systemPath(root));
  const std::size_t named = wanted.size();
  const std::string uid = std::to_string(::geteuid());
  for (const platform::Mount& mount : platform::mounts()) {
    if (mount.readOnly || !platform::isLocalDisk(mount.type)) continue;
    const std::string top = mount.point == "/" ? "" : mount.point;
    wanted.push_back(top + "/.Trash-" + uid);
    wanted.push_back(top + "/.Trash/" + uid);
  }
  // A folder inside another listed one is left out: the scheduler makes each listed folder
  // a mount of its own, and a sweep never enters a mount below the folder it sweeps. A
  // folder that does not exist yet is compared as named.
  // The kernel names mount points as they are, and resolving a path on a disk that hangs
  // would hang too: only the folders named above are resolved.
  std::vector<std::string> folders;
  std::vector<std::string> resolved;
  for (std::size_t at = 0; at < wanted.size(); ++at) {
    std::string& folder = wanted[at];
    std::string real = at < named ? platform::resolvedPath(folder) : folder;
    if (real.empty()) real = platform::withDotDotResolved(folder);
    if (real.empty()) continue;
    const auto inside = [&real](const std::string& other) { return platform::atOrBelow(real, other); };
    if (std::any_of(resolved.begin(), resolved.end(), inside)) continue;
    for (std::size_t i = resolved.size(); i-- > 0;) {
      if (platform::atOrBelow(resolved[i], real)) {
        resolved.erase(resolved.begin() + static_cast<std::ptrdiff_t>(i));
        folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    resolved.push_back(std::move(real));
    folders.push_back(std::move(folder));
  }
  return folders;
}

void installAgent() { install(currentJob(launchAtLogin()), *platformBackend()); }

void removeAgent() { platformBackend()->remove(); }

void syncAgentWithConfig() { syncAgentWithConfig(SettingsReading::now()); }

void syncAgentWithConfig(const SettingsReading& settings) {
  // launchAtLogin reads true when never set, so a fresh user gets an agent.
  const bool wanted = settings.scheduleOn() || settings.thresholdOn() || settings.launchAtLogin();
  const bool installed = agentInstalled();
  if (!wanted) {
    // Of a damaged file, a trigger that reads as off may be one that could not be read:
    // the agent stays, so that the user keeps hearing of the damage and cleaning resumes
    // once it is mended.
    if (installed && !settings.store().damaged) removeAgent();
    return;
  }
  // A registration that starts another executable (a copy that was moved, or an installed
  // one that replaced a build) or lacks an entry this version writes is written anew, so
  // the agent follows the program that runs. Values that follow the settings stay as they
  // were installed.
  const AgentJob job = currentJob(settings.launchAtLogin());
  const std::unique_ptr<SchedulerBackend> backend = platformBackend();
  if (!installed || !backend->current(job)) install(job, *backend);
}

}  // namespace Cz
