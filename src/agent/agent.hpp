#pragma once
// The background agent: registration with the platform's per-user scheduler, and the
// periodic check that the scheduler starts every 600 seconds.
#include <functional>
#include <string>
#include <vector>

#include "cleaner/cleaner.hpp"

namespace Cz {

// Runs an executable (looked up on PATH when the name has no slash) with its input, output
// and errors on /dev/null, waits, and returns its exit status; 128 + the signal number when
// a signal ended it; -1 when it cannot be started.
int sh(const std::string& path, const std::vector<std::string>& args);

// Writes the registration from the current settings and (re)loads it.
void installAgent();

// The folders the check writes in, for the scheduler's sandbox: the settings', the log's,
// what it told's and the registration's, every folder a clean may sweep, the roots where
// disks are mounted (/media, /run/media, /mnt) and the trash folders of this user on every
// local disk mounted now. None inside another listed one.
std::vector<std::string> checkFolders();

// Unloads the agent and deletes its registration.
void removeAgent();

// Installs or removes the agent when the settings and the registration disagree.
void syncAgentWithConfig();

// The same with the settings of a reading the caller holds: the check reads the store once
// for everything it decides.
class SettingsReading;
void syncAgentWithConfig(const SettingsReading& settings);

// Decides whether an automatic clean is due and runs at most one. After a clean, it tells
// the desktop what it freed when there is something to tell (agent/notice.hpp). Returns
// what the user must hear of a damaged settings file (core/settings.hpp: damageText), ""
// when it is sound; of each damaged file it also logs the refused clean, when no clean can
// run from it, and notifies once (agent/told.hpp).
std::string runCheck();

// The same check with the disk reading supplied, so that a threshold can be hit exactly.
// `readDisk` is called after the agent is synchronised, and again after a clean, for the
// free space that the notification tells (agent/notice.hpp).
std::string runCheck(const std::function<Cleaner::DiskInfo()>& readDisk);

}  // namespace Cz
