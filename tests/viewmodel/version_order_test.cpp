#include "viewmodel/version_order.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Order {
  const char* a;
  const char* b;
  int sign;  // of compareVersions(a, b)
};
void PrintTo(const Order& v, std::ostream* os) { *os << v.a << " vs " << v.b; }


class VersionOrder : public testing::TestWithParam<Order> {};

TEST_P(VersionOrder, ComparesDigitRunsByValueAndTheRestByCode) {
  const Order o = GetParam();
  const auto sign = [](int v) { return (v > 0) - (v < 0); };
  EXPECT_EQ(sign(viewmodel::compareVersions(o.a, o.b)), o.sign) << o.a << " vs " << o.b;
  EXPECT_EQ(sign(viewmodel::compareVersions(o.b, o.a)), -o.sign) << o.b << " vs " << o.a;
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionOrder,
    testing::Values(Order{"1.0.10", "1.0.9", 1},   // by value, not as text
                    Order{"1.0.0", "1.0", 1},      // the longer sorts after its prefix
                    Order{"1.0.3", "1.0.3", 0},    // equal
                    Order{"1.0.2", "1.0.3", -1},
                    Order{"2.0", "10.0", -1},
                    Order{"1.01", "1.1", 0},       // leading zeros do not count
                    Order{"1.0a", "1.0b", -1},     // other characters by code
                    Order{"1.0.3", "1.0.3b", -1},
                    Order{"v2", "1", 1},           // 'v' after '1' by code
                    Order{"1.0-beta", "1.0.0", -1},  // '-' before '.' by code
                    Order{"99999999999999999999999.1", "99999999999999999999998.9", 1},
                    Order{"", "1", -1},
                    Order{"", "", 0}));

TEST(IsNewerVersion, OnlyAStrictlyLaterNonEmptyVersionIsNewer) {
  EXPECT_TRUE(viewmodel::isNewerVersion("1.0.10", "1.0.9"));
  EXPECT_TRUE(viewmodel::isNewerVersion("1.0.0", "1.0"));
  EXPECT_FALSE(viewmodel::isNewerVersion("1.0.3", "1.0.3"));
  EXPECT_FALSE(viewmodel::isNewerVersion("1.0.2", "1.0.3"));
  EXPECT_FALSE(viewmodel::isNewerVersion("", ""));
}

}  // namespace
