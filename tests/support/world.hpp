#pragma once
// A throwaway world for one test: HOME, TMPDIR, XDG_* and TAVRIN_ROOT all point into a
// fresh folder under $TAVRIN_TEST_SCRATCH (set by ctest to a folder of the build tree),
// so no test ever touches the real home or a system folder. The previous environment is
// restored and the folder removed when the world goes out of scope.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace testing_support {

class ScratchWorld {
 public:
  ScratchWorld();
  ~ScratchWorld();
  ScratchWorld(const ScratchWorld&) = delete;
  ScratchWorld& operator=(const ScratchWorld&) = delete;

  const std::string& base() const { return base_; }  // the world's folder
  std::string home() const { return base_ + "/home"; }
  std::string root() const { return base_ + "/root"; }  // TAVRIN_ROOT
  std::string tmp() const { return base_ + "/tmpdir"; }  // TMPDIR
  std::string configHome() const { return home() + "/.config"; }
  std::string stateHome() const { return home() + "/.local/state"; }

 private:
  std::string base_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// Folder for scratch data outside any world: $TAVRIN_TEST_SCRATCH, else ./test-scratch.
std::string scratchBase();

// File helpers for fixtures. Paths are absolute; parents are created as needed.
void makeDirs(const std::string& path);
void writeFile(const std::string& path, std::int64_t logicalSize);  // ftruncate, no disk
void writeText(const std::string& path, const std::string& text);
std::string readText(const std::string& path);
bool exists(const std::string& path);  // lstat, so a dangling link exists
// Sets the modification time of `path` itself (not a link's target) to `ageSeconds`
// before `now`.
void setAge(const std::string& path, std::chrono::system_clock::time_point now,
            double ageSeconds);

}  // namespace testing_support
