// The two triggers as plain functions: when each fires and the exact texts it gives.
#include <clocale>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "agent/triggers.hpp"

namespace {

using namespace std::chrono;
using Clock = system_clock;

const Clock::time_point kNow = Clock::time_point(seconds(1'797'000'000));

TEST(ScheduleReason, FiresAtExactlyTheHours) {
  EXPECT_EQ(Cz::scheduleReason(kNow - hours(6), kNow, 6).value_or("none"), "定时（每 6 小时）");
}

TEST(ScheduleReason, DoesNotFireAMinuteOrANanosecondEarly) {
  EXPECT_FALSE(Cz::scheduleReason(kNow - hours(5) - minutes(59), kNow, 6));
  EXPECT_FALSE(Cz::scheduleReason(kNow - hours(6) + nanoseconds(1), kNow, 6));
}

TEST(ScheduleReason, FiresLater) {
  EXPECT_EQ(Cz::scheduleReason(kNow - hours(48), kNow, 24).value_or("none"), "定时（每 24 小时）");
}

TEST(ScheduleReason, NeverFiresWithoutALastClean) {
  EXPECT_FALSE(Cz::scheduleReason(std::nullopt, kNow, 6));
  EXPECT_FALSE(Cz::scheduleReason(std::nullopt, Clock::time_point::max(), 1));
}

TEST(ScheduleReason, ALastCleanInTheFutureDoesNotFire) {
  EXPECT_FALSE(Cz::scheduleReason(kNow + hours(1), kNow, 1));
}

TEST(ScheduleReason, DatesFarApartDoNotOverflow) {
  EXPECT_TRUE(Cz::scheduleReason(Clock::time_point::min(), Clock::time_point::max(), 6));
  EXPECT_FALSE(Cz::scheduleReason(Clock::time_point::max(), Clock::time_point::min(), 6));
}

TEST(ThresholdReason, FiresAtExactlyTheThreshold) {
  EXPECT_EQ(Cz::thresholdReason(10.0, 10).value_or("none"), "空间不足（可用 10.0% ≤ 10%）");
}

TEST(ThresholdReason, DoesNotFireJustAbove) {
  // 10.04 would be written as 10.0, and still does not fire.
  EXPECT_FALSE(Cz::thresholdReason(10.04, 10));
}

TEST(ThresholdReason, FormatsTheShareWithOneDecimal) {
  EXPECT_EQ(Cz::thresholdReason(8.34, 10).value_or("none"), "空间不足（可用 8.3% ≤ 10%）");
  EXPECT_EQ(Cz::thresholdReason(8.36, 10).value_or("none"), "空间不足（可用 8.4% ≤ 10%）");
  EXPECT_EQ(Cz::thresholdReason(0.0, 10).value_or("none"), "空间不足（可用 0.0% ≤ 10%）");
  EXPECT_EQ(Cz::thresholdReason(-2.5, 1).value_or("none"), "空间不足（可用 -2.5% ≤ 1%）");
}

TEST(ThresholdReason, NaNNeverFires) {
  EXPECT_FALSE(Cz::thresholdReason(std::numeric_limits<double>::quiet_NaN(), 10));
  EXPECT_FALSE(Cz::thresholdReason(std::numeric_limits<double>::infinity(), 100));
}

TEST(ThresholdReason, UsesAPointWhateverTheLocale) {
  // A locale with a decimal comma, when this machine has one; the text must not change.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
  const auto text = Cz::thresholdReason(8.25, 10);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(text.value_or("none"), "空间不足（可用 8.2% ≤ 10%）") << (comma ? "with a comma locale" : "C locale only");
}

TEST(JoinReasons, JoinsWithPlusInOrder) {
  EXPECT_EQ(Cz::joinReasons({"定时（每 6 小时）", "空间不足（可用 8.3% ≤ 10%）"}),
            "定时（每 6 小时） + 空间不足（可用 8.3% ≤ 10%）");
  EXPECT_EQ(Cz::joinReasons({"a"}), "a");
}

}  // namespace
