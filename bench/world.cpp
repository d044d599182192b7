#include "world.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/settings.hpp"

namespace bench {

World::World(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> places = {
      {"HOME", dir + "/home"},
      {"TMPDIR", dir + "/tmp"},
      {"TAVRIN_ROOT", dir + "/root"},
      {"XDG_CONFIG_HOME", dir + "/home/.config"},
      {"XDG_STATE_HOME", dir + "/home/.local/state"},
      {"XDG_CACHE_HOME", dir + "/home/.cache"},
      {"XDG_DATA_HOME", dir + "/home/.local/share"},
      {"XDG_RUNTIME_DIR", dir + "/run"},
  };
  const std::string bin = dir + "/bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/systemctl") << "#!/bin/sh\nexit 0\n";
  chmod((bin + "/systemctl").c_str(), 0755);
  const char* path = std::getenv("PATH");
  places.emplace_back("PATH", bin + ":" + (path ? path : "/usr/bin:/bin"));
  for (const auto& [name, value] : places) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (name != "PATH") std::filesystem::create_directories(value);
    setenv(name.c_str(), value.c_str(), 1);
  }
  // Qt wants its runtime folder private.
  chmod((dir + "/run").c_str(), 0700);
}

World::~World() {
  for (const auto& [name, value] : saved_) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
}

void homeWithCaches(const std::string& dir, const std::string& caches) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/home/Library");
  std::filesystem::create_directory_symlink(caches, dir + "/home/Library/Caches");
}

void quietWindowSettings() {
  Cz::setScheduleOn(false);
  Cz::setThresholdOn(false);
  Cz::setLaunchAtLogin(false);
  Cz::setUpdateServer("http://127.0.0.1:1");
  Cz::setCats(Cz::defaultCats());
}

}  // namespace bench
