#include "core/identifiers.hpp"

#include <atomic>

#include "core/version.hpp"
#include "platform/places.hpp"

namespace Cz {
namespace {
bool onMac() { return platform::runningOs() == platform::Os::MacOS; }
std::string linuxFolder(const std::string& base) { return base + "/" + std::string(bundleID); }

// The build's own version; a build configured without a project version has none.
std::optional<std::string> compiledInVersion() {
  constexpr std::string_view version = TAVRIN_VERSION;
  if (version.empty()) return std::nullopt;
  return std::string(version);
}

std::atomic<VersionSource> versionSource{nullptr};
}  // namespace

std::string settingsFile() {
  return onMac() ? platform::home() + "/Library/Preferences/" + std::string(bundleID) + ".json"
                 : linuxFolder(platform::configHome()) + "/settings.json";
}

std::string logFile() {
  return onMac() ? platform::home() + "/Library/Logs/Tavrin.log"
                 : linuxFolder(platform::stateHome()) + "/Tavrin.log";
}

std::string toldFile() {
  return onMac() ? platform::home() + "/Library/Application Support/" + std::string(bundleID) + "/told.json"
                 : linuxFolder(platform::stateHome()) + "/told.json";
}

std::string agentPlist() {
  return onMac() ? platform::home() + "/Library/LaunchAgents/" + std::string(agentLabel) + ".plist"
                 : platform::configHome() + "/systemd/user/" + std::string(agentLabel) + ".timer";
}

std::string updateURL() { return updateServer() + "/dl/tavrin-update.json"; }

std::string currentVersion() {
  const VersionSource source = versionSource.load();
  const std::optional<std::string> version = source ? source() : compiledInVersion();
  return version ? *version : std::string("1.0.3");
}

void setVersionSourceForTesting(VersionSource source) { versionSource.store(source); }

}  // namespace Cz
