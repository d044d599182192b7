// One window per user: a second start finds the first and asks it to come forward; a
// socket left behind by a window that died does not stop the next one.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/single_instance.hpp"
#include "support/world.hpp"

namespace {

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "single_instance_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Leaves a socket file that nobody listens on, as a killed window does.
void leaveStaleSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(testing_support::exists(path));
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { application(); }
  testing_support::ScratchWorld world;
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
  EXPECT_EQ(app::windowSocketPath(),
            QString::fromStdString(world.base() + "/run/com.hollent.tavrin.window"));
}

}  // namespace
