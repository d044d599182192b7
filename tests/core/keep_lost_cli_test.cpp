// The executable, as users and the agent run it, over a settings file whose keep list a
// hand edit damaged, or that is no regular file at all: it answers at once, in little
// memory, and no clean or preview runs without the keep list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/identifiers.hpp"
#include "support/world.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::exists;
using testing_support::readText;
using testing_support::ScratchWorld;

struct Finished {
  int status = -1;  // -1 when it did not exit by itself (the alarm ended it)
  std::string out;
  std::string err;
  std::chrono::duration<double> took{};
  long peakKiB = 0;
};

// Runs the executable in `world` with no scheduler command on PATH. The kernel ends it
// after 20 seconds, and it may map at most 1 GiB.
Finished runTavrin(const ScratchWorld& world, const std::string& option) {
  const std::string out = world.base() + "/out", err = world.base() + "/err";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
    setenv("PATH", (world.base() + "/no-tools").c_str(), 1);
    const rlimit memory{rlim_t{1} << 30, rlim_t{1} << 30};
    setrlimit(RLIMIT_AS, &memory);
    alarm(20);
    execl(TAVRIN_EXECUTABLE, TAVRIN_EXECUTABLE, option.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Finished run;
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  run.took = std::chrono::steady_clock::now() - start;
  run.peakKiB = usage.ru_maxrss;
  run.out = readText(out);
  run.err = readText(err);
  return run;
}

enum class Settings { Fifo, LinkToZero, KeepUnquoted, KeepCutOff, TrailingComma };

// The keep list names ~/Library/Caches/hf wherever it can be read.
void place(Settings settings, const std::string& path) {
  testing_support::makeDirs(fs::path(path).parent_path());
  switch (settings) {
    case Settings::Fifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); break;
    case Settings::LinkToZero: fs::create_symlink("/dev/zero", path); break;
    case Settings::KeepUnquoted: testing_support::writeText(path, "{\"keep\": [~/Library/Caches/hf]}"); break;
    case Settings::KeepCutOff: testing_support::writeText(path, "{\"keep\": [\"~/Library/Caches/hf\", \"~/Do"); break;
    case Settings::TrailingComma: testing_support::writeText(path, "{\"keep\": [\"~/Library/Caches/hf\"],}"); break;
  }
}

TEST(KeepLostCommandLine, NoCleanOrPreviewRunsWithoutTheKeepListAndNothingWaitsOrGrows) {
  enum class Says { Nothing, KeepLost, Readable };
  const struct {
    Settings settings;
    std::string option;
    Says says;     // on standard error, naming the file, with status 1
    bool cleans;
  } cases[] = {
      {Settings::Fifo, "--status", Says::Nothing, false},       {Settings::Fifo, "--check", Says::KeepLost, false},
      {Settings::Fifo, "--clean", Says::KeepLost, false},       {Settings::Fifo, "--preview", Says::KeepLost, false},
      {Settings::LinkToZero, "--status", Says::Nothing, false}, {Settings::LinkToZero, "--check", Says::KeepLost, false},
      {Settings::LinkToZero, "--clean", Says::KeepLost, false}, {Settings::LinkToZero, "--preview", Says::KeepLost, false},
      {Settings::KeepUnquoted, "--clean", Says::KeepLost, false},
      {Settings::KeepUnquoted, "--preview", Says::KeepLost, false},
      {Settings::KeepCutOff, "--clean", Says::KeepLost, false}, {Settings::KeepCutOff, "--preview", Says::KeepLost, false},
      // What can be read whole is kept, and the clean runs; the damage is still told.
      {Settings::TrailingComma, "--clean", Says::Readable, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.settings)) + " " + c.option);
    const ScratchWorld world;
    const auto now = std::chrono::system_clock::now();
    const std::string kept = world.home() + "/Library/Caches/hf", other = world.home() + "/Library/Caches/junk";
    for (const std::string& folder : {kept, other}) {
      testing_support::writeFile(folder + "/blob", 4096);
      testing_support::setAge(folder + "/blob", now, 30 * 86400.0);
      testing_support::setAge(folder, now, 30 * 86400.0);
    }
    place(c.settings, Cz::settingsFile());

    const Finished run = runTavrin(world, c.option);
    EXPECT_EQ(run.status, c.says == Says::Nothing ? 0 : 1) << run.err;
    EXPECT_LT(run.took, std::chrono::seconds(10));
    EXPECT_LT(run.peakKiB, 64 * 1024);
    EXPECT_TRUE(exists(kept));
    EXPECT_EQ(exists(other), !c.cleans);
    switch (c.says) {
      case Says::Nothing: EXPECT_EQ(run.err, ""); break;
      case Says::KeepLost:
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "tavrin：设置文件已损坏，保留列表读不出来，为安全起见不清理：" + Cz::settingsFile() + "\n");
        break;
      case Says::Readable:
        EXPECT_EQ(run.err, "tavrin：设置文件已损坏，但其中的设置都读得出来；下次保存设置时改写它，原文件留在旁边：" +
                               Cz::settingsFile() + "\n");
        break;
    }
  }
}

}  // namespace
