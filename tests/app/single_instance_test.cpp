// One window per user: a second start finds the first and asks it to come forward; a
// socket left behind by a window that died does not stop the next one. Another user can
// neither stop the window nor receive its hand-over, whatever they put where the socket
// would go.
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSocketNotifier>

#include <gtest/gtest.h>

#include "app/window/single_instance.hpp"
#include "support/world.hpp"

namespace {

using testing_support::kNobody;
using testing_support::Reach;
using testing_support::ScratchWorld;

const std::string kSocketName = "com.hollent.tavrin.window";

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "single_instance_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  return address;
}

// A socket bound at `path` and not listening yet; -1 when it cannot be made.
int boundSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = addressOf(path);
  if (fd >= 0 && path.size() < sizeof address.sun_path &&
      ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// A socket connected to `path`; -1 when nobody accepts.
int connectedSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un address = addressOf(path);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

std::string readToEnd(int fd) {
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  return text;
}

// Leaves a socket file that nobody listens on, as a killed window does.
void leaveStaleSocket(const std::string& path) {
  const int fd = boundSocket(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ASSERT_TRUE(testing_support::exists(path));
}

struct Found {
  uid_t owner;
  mode_t mode;  // type and permission bits
};

Found found(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {st.st_uid, st.st_mode};
}

bool isPrivateFolderOfOurs(const std::string& path) {
  const Found f = found(path);
  return S_ISDIR(f.mode) && f.owner == ::geteuid() && (f.mode & 0777) == 0700;
}

// A child process running `body` as the user nobody, writing what it has to say to a pipe
// that readAll() drains. It is killed, if still running, when it goes out of scope.
class AsNobody {
 public:
  explicit AsNobody(const std::function<void(int out)>& body) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ends[0]);
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0)
        ::_exit(1);
      body(ends[1]);
      ::_exit(0);
    }
    ::close(ends[1]);
    out_ = ends[0];
  }
  ~AsNobody() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  int out() const { return out_; }
  std::string readAll() const { return readToEnd(out_); }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { application(); }
  ScratchWorld world;
  // Short, since a socket path has a small length limit.
  QString path = QString::fromStdString(world.base() + "/w.sock");
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverAndTheFirstComesForward) {
  app::SingleInstance first(path);
  ASSERT_FALSE(first.handOver()) << "nobody is there yet";
  ASSERT_TRUE(first.listen());
  QSignalSpy raised(&first, &app::SingleInstance::activationRequested);

  app::SingleInstance second(path);
  EXPECT_TRUE(second.handOver());
  EXPECT_TRUE(raised.wait(5000));
  EXPECT_EQ(raised.count(), 1);
}

TEST_F(SingleInstanceTest, ASocketLeftByADeadWindowIsTakenOver) {
  leaveStaleSocket(path.toStdString());
  app::SingleInstance next(path);
  EXPECT_FALSE(next.handOver());
  ASSERT_TRUE(next.listen());
  QSignalSpy raised(&next, &app::SingleInstance::activationRequested);

  EXPECT_TRUE(app::SingleInstance(path).handOver());
  EXPECT_TRUE(raised.wait(5000));
}

TEST_F(SingleInstanceTest, TheSocketLivesInTheUsersRuntimeFolder) {
  ASSERT_EQ(::mkdir((world.base() + "/run").c_str(), 0700), 0);
  EXPECT_EQ(app::windowSocketPath(),
            QString::fromStdString(world.base() + "/run/com.hollent.tavrin.window"));
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderASecondStartStillHandsOverToTheFirst) {
  ::unsetenv("XDG_RUNTIME_DIR");
  const QString fallback = app::windowSocketPath();
  ASSERT_FALSE(fallback.isEmpty());
  app::SingleInstance first(fallback);
  ASSERT_FALSE(first.handOver());
  ASSERT_TRUE(first.listen());
  QSignalSpy raised(&first, &app::SingleInstance::activationRequested);

  EXPECT_TRUE(app::SingleInstance(app::windowSocketPath()).handOver());
  EXPECT_TRUE(raised.wait(5000));
}

// A runtime folder that is not plainly ours and private is passed over for the private
// per-user folder in the temporary folder, which is made when missing.
TEST_F(SingleInstanceTest, ARuntimeFolderThatIsNotPrivateGivesWayToThePerUserFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
  const std::string perUser = "/tavrin-" + std::to_string(::geteuid());
  struct Case {
    const char* what;
    std::function<void(const ScratchWorld&)> arrange;
    std::function<std::string(const ScratchWorld&)> folder;  // where the socket goes
  };
  const auto run = [](const ScratchWorld& w) { return w.base() + "/run"; };
  const auto folderAt = [](const std::string& path, mode_t mode, uid_t owner) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
  };
  const auto inTemp = [&](const ScratchWorld& w) { return w.tmp() + perUser; };
  const std::vector<Case> cases = {
      {"unset", [](const ScratchWorld&) { ::unsetenv("XDG_RUNTIME_DIR"); }, inTemp},
      {"relative, though naming a private folder",
       [&](const ScratchWorld& w) {
         folderAt(run(w), 0700, ::geteuid());
         ::setenv("XDG_RUNTIME_DIR", std::filesystem::relative(run(w)).c_str(), 1);
       },
       inTemp},
      {"missing", [](const ScratchWorld&) {}, inTemp},
      {"open to others", [&](const ScratchWorld& w) { folderAt(run(w), 0755, ::geteuid()); }, inTemp},
      {"another user's", [&](const ScratchWorld& w) { folderAt(run(w), 0700, kNobody); }, inTemp},
      {"a link to a private folder",
       [&](const ScratchWorld& w) {
         folderAt(w.base() + "/real", 0700, ::geteuid());
         ASSERT_EQ(::symlink((w.base() + "/real").c_str(), run(w).c_str()), 0);
       },
       inTemp},
      {"unset, and TMPDIR too",
       [](const ScratchWorld&) {
         ::unsetenv("XDG_RUNTIME_DIR");
         ::unsetenv("TMPDIR");
       },
       [&](const ScratchWorld& w) { return w.root() + "/tmp" + perUser; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchWorld w;
    c.arrange(w);
    EXPECT_EQ(app::windowSocketPath().toStdString(), c.folder(w) + "/" + kSocketName);
    EXPECT_TRUE(isPrivateFolderOfOurs(c.folder(w)));
  }
}

// A per-user folder found in the temporary folder that another user made, or that others
// may enter, is neither used nor mended: no single instance rather than a shared socket.
TEST_F(SingleInstanceTest, APerUserFolderThatIsNotPrivatelyOursIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder of another user needs root";
  struct Case {
    const char* what;
    mode_t mode;
    uid_t owner;
    bool link;  // the name is a link to a folder with this mode and owner
  };
  const std::vector<Case> cases = {
      {"another user's", 0700, kNobody, false},
      {"open to everyone", 0777, ::geteuid(), false},
      {"readable by others", 0755, ::geteuid(), false},
      {"a link to a private folder of ours", 0700, ::geteuid(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchWorld w;
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string perUser = w.tmp() + "/tavrin-" + std::to_string(::geteuid());
    const std::string real = c.link ? w.base() + "/elsewhere" : perUser;
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
    ASSERT_EQ(::chown(real.c_str(), c.owner, c.owner), 0);
    if (c.link) {
      ASSERT_EQ(::symlink(real.c_str(), perUser.c_str()), 0);
    }
    const Found before = found(perUser);

    EXPECT_EQ(app::windowSocketPath(), QString());
    EXPECT_EQ(found(perUser).mode, before.mode);
    EXPECT_EQ(found(perUser).owner, before.owner);
  }
}

// The path must lead where we put it: a socket file or folder that another user owns is not
// handed over to, even while a window of ours listens behind it.
TEST_F(SingleInstanceTest, ASocketFileOrFolderOfAnotherUserIsNotHandedOverTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  for (const bool folderToo : {false, true}) {
    SCOPED_TRACE(folderToo ? "folder" : "socket file");
    ScratchWorld w;
    const std::string folder = w.base() + "/s";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const QString socketPath = QString::fromStdString(folder + "/w.sock");
    app::SingleInstance first(socketPath);
    ASSERT_TRUE(first.listen());
    ASSERT_TRUE(app::SingleInstance(socketPath).handOver()) << "ours, it is handed over to";
    const std::string given = folderToo ? folder : socketPath.toStdString();
    ASSERT_EQ(::chown(given.c_str(), kNobody, kNobody), 0);
    EXPECT_FALSE(app::SingleInstance(socketPath).handOver());
  }
}

// Another user (nobody) listening where a window would: at the per-user path inside a folder
// of theirs, on a socket file of theirs in our folder, or on our own socket file. The hand-over
// sends them nothing, and they do not count as a running window.
TEST_F(SingleInstanceTest, AListenerOfAnotherUserGetsNothingAndStopsNoWindow) {
  if (::geteuid() != 0) GTEST_SKIP() << "listening as another user needs root";
  enum class Theirs { PerUserFolder, SocketFile, ListenerOnly };
  struct Case {
    const char* what;
    Theirs theirs;
  };
  const std::vector<Case> cases = {
      {"per-user folder, socket file and listener", Theirs::PerUserFolder},
      {"socket file and listener", Theirs::SocketFile},
      {"listener only", Theirs::ListenerOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchWorld w;
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::string folder = c.theirs == Theirs::PerUserFolder
                                   ? w.tmp() + "/tavrin-" + std::to_string(::geteuid())
                                   : w.base();
    const std::string socketPath = folder + "/" + kSocketName;
    if (c.theirs == Theirs::PerUserFolder) {
      ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
      ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    }
    // Bound here, where the file can be placed, and listened on by nobody, so that the
    // kernel records nobody as the listener.
    const int listener = boundSocket(socketPath);
    ASSERT_GE(listener, 0);
    if (c.theirs != Theirs::ListenerOnly) {
      ASSERT_EQ(::chown(socketPath.c_str(), kNobody, kNobody), 0);
    }
    // Passes on whatever any connection sends, until one sends just "END".
    AsNobody other([listener](int out) {
      if (::listen(listener, 8) != 0 || ::write(out, "+", 1) != 1) return;
      for (int peer; (peer = ::accept(listener, nullptr, nullptr)) >= 0;) {
        const std::string got = readToEnd(peer);
        ::close(peer);
        if (got == "END" || ::write(out, got.data(), got.size()) < 0) return;
      }
    });
    ::close(listener);
    char ready = 0;
    ASSERT_EQ(::read(other.out(), &ready, 1), 1) << "nobody could not listen";

    const QString ours = c.theirs == Theirs::PerUserFolder
                             ? app::windowSocketPath()
                             : QString::fromStdString(socketPath);
    if (c.theirs == Theirs::PerUserFolder) {
      EXPECT_EQ(ours, QString());
    }
    app::SingleInstance window(ours);
    EXPECT_FALSE(window.handOver());

    const int last = connectedSocket(socketPath);
    ASSERT_GE(last, 0) << "nobody was listening all along";
    ASSERT_EQ(::write(last, "END", 3), 3);
    ::close(last);
    EXPECT_EQ(other.readAll(), "") << "bytes reached the other user";
    // The window opens: as the one later starts hand over to where a private place exists.
    EXPECT_EQ(window.listen(), c.theirs != Theirs::PerUserFolder);
  }
}

// A process of another user that reaches the window's socket (here one open to everyone)
// is not a later start: what it sends raises nothing, while our own starts still do.
TEST(SingleInstanceOtherUser, AConnectionFromAnotherUserIsIgnored) {
  if (::geteuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
  application();
  ScratchWorld world(Reach::Unprivileged);
  const std::string path = world.base() + "/w.sock";
  app::SingleInstance window(QString::fromStdString(path));
  ASSERT_TRUE(window.listen());
  ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
  QSignalSpy raised(&window, &app::SingleInstance::activationRequested);

  // Tells "+" once connected, after the window has closed the connection. The window may
  // close it before the request is sent, so a failed send is no failure of the case.
  AsNobody other([&path](int out) {
    const int fd = connectedSocket(path);
    if (fd < 0) return;
    (void)!::send(fd, "raise\n", 6, MSG_NOSIGNAL);
    readToEnd(fd);
    (void)!::write(out, "+", 1);
  });
  QSocketNotifier told(other.out(), QSocketNotifier::Read);
  QSignalSpy answered(&told, &QSocketNotifier::activated);
  ASSERT_TRUE(answered.wait(5000));
  EXPECT_EQ(other.readAll(), "+") << "nobody could not connect";
  EXPECT_EQ(raised.count(), 0);

  EXPECT_TRUE(app::SingleInstance(QString::fromStdString(path)).handOver());
  EXPECT_TRUE(raised.wait(5000));
  EXPECT_EQ(raised.count(), 1);
}

}  // namespace
