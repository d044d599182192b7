#include "support/world.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {

const char* const kVariables[] = {"HOME",          "TMPDIR",          "TAVRIN_ROOT",
                                  "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                                  "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};

std::atomic<int> counter{0};

}  // namespace

std::string scratchBase() {
  const char* value = std::getenv("TAVRIN_TEST_SCRATCH");
  std::string base = value && *value ? value : (std::filesystem::current_path() / "test-scratch").string();
  makeDirs(base);
  return base;
}

ScratchWorld::ScratchWorld() {
  base_ = scratchBase() + "/world-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  std::filesystem::remove_all(base_);
  for (const std::string& dir : {home(), root() + "/tmp", tmp(), configHome(), stateHome()})
    makeDirs(dir);
  for (const char* name : kVariables) {
    const char* old = std::getenv(name);
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  setenv("HOME", home().c_str(), 1);
  setenv("TMPDIR", tmp().c_str(), 1);
  setenv("TAVRIN_ROOT", root().c_str(), 1);
  setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
  setenv("XDG_STATE_HOME", stateHome().c_str(), 1);
  setenv("XDG_CACHE_HOME", (home() + "/.cache").c_str(), 1);
  setenv("XDG_DATA_HOME", (home() + "/.local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base_ + "/run").c_str(), 1);
}

ScratchWorld::~ScratchWorld() {
  for (const auto& [name, value] : saved_) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  std::error_code ignored;
  // Fixtures may leave folders without write or search permission; open them up first.
  std::filesystem::path top(base_);
  for (auto it = std::filesystem::recursive_directory_iterator(
           top, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      chmod(it->path().c_str(), 0700);
  }
  std::filesystem::remove_all(top, ignored);
}

void makeDirs(const std::string& path) { std::filesystem::create_directories(path); }

void writeFile(const std::string& path, std::int64_t logicalSize) {
  makeDirs(std::filesystem::path(path).parent_path().string());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  const int rc = ftruncate(fd, logicalSize);
  ::close(fd);
  if (rc != 0) throw std::runtime_error("cannot size " + path);
}

void writeText(const std::string& path, const std::string& text) {
  makeDirs(std::filesystem::path(path).parent_path().string());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void setAge(const std::string& path, std::chrono::system_clock::time_point now,
            double ageSeconds) {
  const auto whenNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() -
                      static_cast<long long>(std::llround(ageSeconds * 1e9));
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = whenNs / 1000000000LL;
  times[0].tv_nsec = times[1].tv_nsec = whenNs % 1000000000LL;
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot set the time of " + path);
}

}  // namespace testing_support
