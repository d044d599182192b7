// Installing, removing and synchronising the agent with the settings.
#include "agent/agent.hpp"

#include <cerrno>
#if defined(__APPLE__)
#include <crt_externs.h>
#endif

#include "agent/scheduler.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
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

}  // namespace

void installAgent() {
  const AgentJob job{agentExecutable(), logFile(), launchAtLogin()};
  platformBackend()->install(job);
}

void removeAgent() { platformBackend()->remove(); }

void syncAgentWithConfig() {
  // launchAtLogin reads true when never set, so a fresh user gets an agent.
  const bool wanted = scheduleOn() || thresholdOn() || launchAtLogin();
  const bool installed = agentInstalled();
  // An installed agent is left as it is, even when the file no longer matches the settings.
  if (wanted && !installed) installAgent();
  else if (!wanted && installed) removeAgent();
}

}  // namespace Cz
