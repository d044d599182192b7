#include "core/identifiers.hpp"

#include "platform/places.hpp"

namespace Cz {
namespace {
bool onMac() { return platform::runningOs() == platform::Os::MacOS; }
std::string linuxFolder(const std::string& base) { return base + "/" + std::string(bundleID); }
}  // namespace

std::string settingsFile() {
  return onMac() ? platform::home() + "/Library/Preferences/" + std::string(bundleID) + ".json"
                 : linuxFolder(platform::configHome()) + "/settings.json";
}

std::string logFile() {
  return onMac() ? platform::home() + "/Library/Logs/Tavrin.log"
                 : linuxFolder(platform::stateHome()) + "/Tavrin.log";
}

std::string agentPlist() {
  return onMac() ? platform::home() + "/Library/LaunchAgents/" + std::string(agentLabel) + ".plist"
                 : platform::configHome() + "/systemd/user/" + std::string(agentLabel) + ".timer";
}

}  // namespace Cz
