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

}  // namespace bench
