// The one writer of whole files (the settings store, directorysizes, the agent's units and
// property list): a writer killed at any moment leaves the old file or the new one, never a
// mix, and a failed write leaves the old one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/atomic_file.hpp"
#include "support/world.hpp"

namespace {

using testing_support::readText;

TEST(AtomicFile, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
  const testing_support::ScratchWorld world;
  const std::string path = world.base() + "/file";
  // Large enough that a write takes several steps, small enough for many rounds.
  const std::string a(256 * 1024, 'a'), b(256 * 1024, 'b');
  ASSERT_TRUE(platform::replaceFile(path, a, "file.tmp-0", 0600));
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      for (unsigned n = 1;; ++n) platform::replaceFile(path, n % 2 ? b : a, "file.tmp-" + std::to_string(n), 0600);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    const std::string now = readText(path);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes of a mix";
  }
}

TEST(AtomicFile, AWriteThatCannotCreateItsTemporaryFileLeavesTheOldOne) {
  const testing_support::ScratchWorld world;
  const std::string path = world.base() + "/file";
  ASSERT_TRUE(platform::replaceFile(path, "old", "file.tmp", 0600));
  // Its temporary name is taken (a writer that died there), so nothing is written over it.
  testing_support::writeText(world.base() + "/taken", "someone's");
  EXPECT_FALSE(platform::replaceFile(path, "new", "taken", 0600));
  EXPECT_EQ(readText(path), "old");
  EXPECT_EQ(readText(world.base() + "/taken"), "someone's");
  EXPECT_FALSE(platform::replaceFile(world.base() + "/no-folder/file", "new", "t", 0600));
}

}  // namespace
