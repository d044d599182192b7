#pragma once
// A throwaway world for one test: HOME, TMPDIR, XDG_* and TAVRIN_ROOT all point into a
// fresh folder under $TAVRIN_TEST_SCRATCH (set by ctest to a folder of the build tree),
// so no test ever touches the real home or a system folder, and DBUS_SESSION_BUS_ADDRESS
// is unset, so none reaches the real session bus. The previous environment is
// restored and the folder removed when the world goes out of scope.
//
// A test that drops privileges (these machines run tests as root, whom file permissions
// do not stop) asks for ScratchWorld(Reach::Unprivileged) and runs its commands through
// asUser(uid): the checkout, and with it the build tree, may lie under /root (mode 0700),
// which no other user can pass, so such a world lives under the system's temporary folder
// instead, and the executables it runs are copied into it with reachableCopy().
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Who must be able to reach a world's folders.
enum class Reach {
  RootOnly,      // in $TAVRIN_TEST_SCRATCH of the build tree
  Unprivileged,  // any user: in a fresh mkdtemp folder of /tmp, mode 0711 (passable, not
                 // listable); the world's own folders are root's, mode 0755, until a test
                 // changes their owner or mode
};

class ScratchWorld {
 public:
  explicit ScratchWorld(Reach reach = Reach::RootOnly);
  ~ScratchWorld();
  ScratchWorld(const ScratchWorld&) = delete;
  ScratchWorld& operator=(const ScratchWorld&) = delete;

  const std::string& base() const { return base_; }  // the world's folder
  std::string home() const { return base_ + "/home"; }
  std::string root() const { return base_ + "/root"; }  // TAVRIN_ROOT
  std::string tmp() const { return base_ + "/tmpdir"; }  // TMPDIR
  std::string configHome() const { return home() + "/.config"; }
  std::string stateHome() const { return home() + "/.local/state"; }
  // A copy of `executable` in the world's bin folder that every user may run: the original
  // in the build tree may be out of reach. Returns the copy's path.
  std::string reachableCopy(const std::string& executable) const;

 private:
  std::string base_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// The user nobody of Debian, who owns nothing of the machine.
constexpr uid_t kNobody = 65534;

// The argv prefix that runs what follows as `uid`, with `uid` as its only group:
// {"setpriv", "--reuid=<uid>", "--regid=<uid>", "--clear-groups"}.
std::vector<std::string> asUser(uid_t uid);
// The same prefix as one string of shell words, ending in a space, for commands run by sh.
std::string asUserInShell(uid_t uid);
// Runs `argv` as `uid` through asUser(uid), with output discarded; its exit status, or -1
// when it could not start or did not exit normally.
int runAs(uid_t uid, const std::vector<std::string>& argv);
// Why commands cannot run as `uid` on this machine, for GTEST_SKIP; empty when they can.
// Root always can once setpriv(1) is installed, so a run as root never skips.
std::string whyCannotRunAs(uid_t uid);

// Folder for scratch data outside any world: $TAVRIN_TEST_SCRATCH, else ./test-scratch.
std::string scratchBase();

// File helpers for fixtures. Paths are absolute; parents are created as needed.
void makeDirs(const std::string& path);
void writeFile(const std::string& path, std::int64_t logicalSize);  // ftruncate, no disk
void writeText(const std::string& path, const std::string& text);
std::string readText(const std::string& path);
// An info file of a trash at `file` as file managers write it: `original` as Path= holds it
// (percent-encoded by the caller), and `trashed` as DeletionDate in local time. Returns the
// text written.
std::string writeTrashInfo(const std::string& file, const std::string& original, std::time_t trashed);
bool exists(const std::string& path);  // lstat, so a dangling link exists
// Sets the modification time of `path` itself (not a link's target) to `ageSeconds`
// before `now`.
void setAge(const std::string& path, std::chrono::system_clock::time_point now,
            double ageSeconds);

}  // namespace testing_support
