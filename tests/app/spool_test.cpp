#include "app/cli/spool.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/world.hpp"

namespace {

// Lines of a report, far more than one chunk, with the places where each block begins.
struct Written {
  std::string text;
  std::uint64_t middle = 0;
};

Written fill(app::Spool& spool) {
  Written written;
  for (int i = 0; i < 20000; ++i) {
    if (i == 12345) written.middle = spool.size();
    const std::string line = "    1 KB  /home/u/.cache/app/file" + std::to_string(i) + "\n";
    spool.write(line);
    written.text += line;
  }
  return written;
}

std::string copied(app::Spool& spool, std::uint64_t from, std::uint64_t to) {
  std::ostringstream out;
  spool.copyTo(out, from, to);
  return out.str();
}

void expectWhole(app::Spool& spool, const Written& written) {
  EXPECT_EQ(spool.size(), written.text.size());
  EXPECT_EQ(copied(spool, 0, written.middle), written.text.substr(0, written.middle));
  EXPECT_EQ(copied(spool, written.middle, spool.size()), written.text.substr(written.middle));
}

TEST(Spool, GivesBackEveryPieceInTheTemporaryFolder) {
  testing_support::ScratchWorld world;
  app::Spool spool;
  expectWhole(spool, fill(spool));
}

TEST(Spool, KeepsTheTextInMemoryWhereNoFileCanBeMade) {
  testing_support::ScratchWorld world;
  setenv("TMPDIR", (world.base() + "/no-such-folder").c_str(), 1);
  app::Spool spool;
  expectWhole(spool, fill(spool));
}

// A disk that fills while the report is written: the file keeps what it took, memory the rest.
TEST(Spool, LosesNothingWhenTheFileStopsTakingMore) {
  testing_support::ScratchWorld world;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct sigaction ignore{}, saved{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &saved), 0);
  rlimit small = before;
  small.rlim_cur = 100000;  // writes past 100 kB fail with EFBIG
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Written written;
  {
    app::Spool spool;
    written = fill(spool);
    setrlimit(RLIMIT_FSIZE, &before);
    expectWhole(spool, written);
  }
  sigaction(SIGXFSZ, &saved, nullptr);
  EXPECT_GT(written.text.size(), 2 * small.rlim_cur);
}

}  // namespace
