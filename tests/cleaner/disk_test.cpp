// Byte counts for people and the figures of the home volume.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "support/world.hpp"

namespace {

struct FmtCase {
  std::int64_t bytes;
  const char* text;
};

TEST(Fmt, DecimalUnitsWithTheirOwnDecimals) {
  const std::vector<FmtCase> cases = {
      {0, "0 字节"},
      {-1, "0 字节"},
      {std::numeric_limits<std::int64_t>::min(), "0 字节"},
      {1, "1 字节"},
      {999, "999 字节"},
      {1000, "1 KB"},
      {1499, "1 KB"},
      {1500, "2 KB"},
      {2500, "3 KB"},  // halves round up
      {999499, "999 KB"},
      {999500, "1 MB"},  // rounds to 1000 KB: shown in the next unit
      {1000000, "1 MB"},
      {1500000, "1.5 MB"},
      {1549999, "1.5 MB"},
      {999949999, "999.9 MB"},
      {999950000, "1 GB"},
      {2350000000, "2.35 GB"},
      {2050000000, "2.05 GB"},
      {2500000000, "2.5 GB"},
      {999995000000, "1 TB"},
      {1200000000000, "1.2 TB"},
      {1500000000000000, "1.5 PB"},
      {std::numeric_limits<std::int64_t>::max(), "9.2 EB"},
  };
  for (const FmtCase& c : cases) EXPECT_EQ(Cleaner::fmt(c.bytes), c.text) << c.bytes;
}

TEST(DiskInfo, FreePercentIsUnclampedAndZeroWithoutATotal) {
  EXPECT_DOUBLE_EQ((Cleaner::DiskInfo{25, 100}.freePercent()), 25.0);
  EXPECT_DOUBLE_EQ((Cleaner::DiskInfo{150, 100}.freePercent()), 150.0);
  EXPECT_DOUBLE_EQ((Cleaner::DiskInfo{-5, 100}.freePercent()), -5.0);
  EXPECT_DOUBLE_EQ((Cleaner::DiskInfo{25, 0}.freePercent()), 0.0);
  EXPECT_DOUBLE_EQ((Cleaner::DiskInfo{25, -1}.freePercent()), 0.0);
}

TEST(DiskInfo, ReadsTheVolumeOfHomeAndZerosWhenItCannot) {
  testing_support::ScratchWorld world;
  const Cleaner::DiskInfo info = Cleaner::diskInfo();
  EXPECT_GT(info.total, 0);
  EXPECT_GE(info.free, 0);
  EXPECT_LE(info.free, info.total);
  setenv("HOME", (world.base() + "/no/such/home").c_str(), 1);
  const Cleaner::DiskInfo none = Cleaner::diskInfo();
  EXPECT_EQ(none.free, 0);
  EXPECT_EQ(none.total, 0);
}

}  // namespace
