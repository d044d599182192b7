#pragma once
// A scratch user for the cases that run the program: HOME, TMPDIR, TAVRIN_ROOT and the XDG
// folders point below one folder, in this process (so the settings it writes are the
// world's) and in every program it starts, until the world ends. PATH starts with a
// systemctl that does nothing, so an agent the program registers never reaches the real
// user manager.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class World {
 public:
  explicit World(const std::string& dir);
  ~World();  // puts the variables back; the folder goes with the scratch folder
  World(const World&) = delete;
  World& operator=(const World&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Empties `dir` and makes the home a World(dir) will have, with ~/Library/Caches a link to
// `caches` (a swept folder may be one), so that a preview in that world walks that tree.
void homeWithCaches(const std::string& dir, const std::string& caches);

// Settings for a window started in the world, so that nothing leaves the machine and each
// start is the same: no agent is wanted (none is installed), the update check asks a port
// of 127.0.0.1 that nothing listens on, and the categories are stored already (the window
// stores them when they are absent).
void quietWindowSettings();

}  // namespace bench
