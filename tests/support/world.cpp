/*
 * Builds a private folder tree for a test, points the process's environment into it, and undoes
 * both when the ScratchWorld dies. The constructor makes the folders before it touches the
 * environment, so a failure to create them leaves the variables as they were. The helpers after it
 * run commands as another user through setpriv(1) and fill the tree with fixtures. The environment
 * belongs to the whole process, so worlds that overlap must end in the reverse order of their
 * making.
 */
#include "support/world.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {

// The constructor saves these and the destructor puts them back: a further variable changed there
// must be added here, or the change outlives the world.
const char* const kVariables[] = {"HOME",          "TMPDIR",          "TAVRIN_ROOT",
                                  "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                                  "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"};

std::atomic<int> counter{0};

// Runs `argv` with its output discarded; its exit status, or -1 when it could not start or
// did not exit normally.
int runQuietly(std::vector<std::string> argv) {
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // The order matters: after a failed spawn pid may still be -1, and waitpid(-1) would reap some
  // other child of the test. Death by a signal also gives -1.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

std::string scratchBase() {
  const char* value = std::getenv("TAVRIN_TEST_SCRATCH");
  std::string base = value && *value ? value : (std::filesystem::current_path() / "test-scratch").string();
  makeDirs(base);
  return base;
}

ScratchWorld::ScratchWorld(Reach reach) {
  if (reach == Reach::Unprivileged) {
    // P_tmpdir rather than TMPDIR, which ctest points into the build tree.
    std::string pattern = std::string(P_tmpdir) + "/tavrin-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so pattern then holds the real path.
    // The new folder has mode 0700, which other users cannot pass until the chmod below.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
    base_ = pattern;
    ::chmod(base_.c_str(), 0711);
  } else {
    base_ = scratchBase() + "/world-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // An earlier process with the same id may have left a folder of this name.
    std::filesystem::remove_all(base_);
  }
  for (const std::string& dir : {home(), root() + "/tmp", tmp(), configHome(), stateHome()})
    makeDirs(dir);
  // Open to every user whatever the umask, so that only what a test takes away stops one.
  if (reach == Reach::Unprivileged)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base_))
      ::chmod(entry.path().c_str(), 0755);
  for (const char* name : kVariables) {
    const char* old = std::getenv(name);
    // nullopt marks a variable that was unset, as distinct from empty; the text is copied because
    // setenv may invalidate getenv's pointer.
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
  // No session bus, so an automatic clean in a test never notifies the real desktop; a
  // test that wants one starts its own.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

ScratchWorld::~ScratchWorld() {
  for (const auto& [name, value] : saved_) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  std::error_code ignored;
  // Fixtures may leave folders without write or search permission; open them up first.
  std::filesystem::path top(base_);
  // The iterator yields a folder before entering it, so one of mode 0000 is opened up in time for
  // the next increment to list it. That increment takes an error code, where a range-for could
  // throw out of the destructor.
  for (auto it = std::filesystem::recursive_directory_iterator(
           top, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // chmod follows links, so a link to a folder is left out: its target may lie outside the
    // world.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      chmod(it->path().c_str(), 0700);
  }
  std::filesystem::remove_all(top, ignored);
}

std::string ScratchWorld::reachableCopy(const std::string& executable) const {
  namespace fs = std::filesystem;
  const std::string bin = base_ + "/bin";
  makeDirs(bin);
  ::chmod(bin.c_str(), 0755);
  const std::string copy = bin + "/" + fs::path(executable).filename().string();
  // Copies are told apart by file name alone, so a second executable of the same name replaces the
  // first.
  fs::copy_file(executable, copy, fs::copy_options::overwrite_existing);
  ::chmod(copy.c_str(), 0755);
  return copy;
}

std::vector<std::string> asUser(uid_t uid) {
  const std::string id = std::to_string(uid);
  // Without --clear-groups the command would keep the caller's supplementary groups and the access
  // they give.
  return {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

std::string asUserInShell(uid_t uid) {
  std::string words;
  for (const std::string& word : asUser(uid)) words += word + " ";
  return words;
}

int runAs(uid_t uid, const std::vector<std::string>& argv) {
  std::vector<std::string> all = asUser(uid);
  all.insert(all.end(), argv.begin(), argv.end());
  return runQuietly(all);
}

std::string whyCannotRunAs(uid_t uid) {
  // Comes before the root check because root needs setpriv too; for other callers only a trial run
  // shows whether the switch is permitted.
  if (runQuietly({"setpriv", "--version"}) != 0) return "setpriv(1) is not installed";
  if (::geteuid() == 0) return "";
  if (runAs(uid, {"true"}) != 0)
    return "not root, and setpriv cannot switch to user " + std::to_string(uid) + " here";
  return "";
}

void makeDirs(const std::string& path) { std::filesystem::create_directories(path); }

void writeFile(const std::string& path, std::int64_t logicalSize) {
  makeDirs(std::filesystem::path(path).parent_path().string());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path);
  // The result is checked only after the close, so that the throw does not leak the descriptor. A
  // negative size fails here.
  const int rc = ftruncate(fd, logicalSize);
  ::close(fd);
  if (rc != 0) throw std::runtime_error("cannot size " + path);
}

void writeText(const std::string& path, const std::string& text) {
  makeDirs(std::filesystem::path(path).parent_path().string());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string writeTrashInfo(const std::string& file, const std::string& original, std::time_t trashed) {
  std::tm local{};
  ::localtime_r(&trashed, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::string text = "[Trash Info]\nPath=";
  text.append(original).append("\nDeletionDate=").append(date).append("\n");
  writeText(file, text);
  return text;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty string, just as an empty file does.
  text << in.rdbuf();
  return text.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void setAge(const std::string& path, std::chrono::system_clock::time_point now,
            double ageSeconds) {
  // With now at 1000 s and an age of 1.5 s, whenNs is 998500000000, split below into 998 s and
  // 500000000 ns. The access time gets the same value.
  const auto whenNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() -
                      static_cast<long long>(std::llround(ageSeconds * 1e9));
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = whenNs / 1000000000LL;
  times[0].tv_nsec = times[1].tv_nsec = whenNs % 1000000000LL;
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot set the time of " + path);
}

}  // namespace testing_support
