#include "core/date_codec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using Cz::dates::Date;
using std::chrono::nanoseconds;

Date at(std::int64_t ns) { return Date(std::chrono::duration_cast<Date::duration>(nanoseconds(ns))); }

// 2026-12-21T07:05:00Z
constexpr std::int64_t kSolstice = 1797836700LL * 1000000000LL;

struct ParseCase {
  const char* text;
  std::optional<std::int64_t> ns;
};

TEST(DateCodec, ReadsIso8601InUtc) {
  const ParseCase cases[] = {
      {"2026-12-21T07:05:00Z", kSolstice},
      {"2026-12-21T07:05:00.250Z", kSolstice + 250000000},
      {"2026-12-21T07:05:00.5Z", kSolstice + 500000000},
      {"2026-12-21T07:05:00.123456789Z", kSolstice + 123456789},
      {"2026-12-21T07:05:00.1234567891Z", kSolstice + 123456789},
      {"1970-01-01T00:00:00Z", 0},
      {"1969-12-31T23:59:59Z", -1000000000LL},
      {"2024-02-29T00:00:00Z", 1709164800LL * 1000000000LL},
      {"2026-12-21T07:05:00", std::nullopt},
      {"2026-12-21T07:05:00.Z", std::nullopt},
      {"2026-12-21 07:05:00Z", std::nullopt},
      {"2026-12-21T07:05:00+00:00", std::nullopt},
      {"2026-12-21T07:05:00Zjunk", std::nullopt},
      {"2026-13-01T00:00:00Z", std::nullopt},
      {"2025-02-29T00:00:00Z", std::nullopt},
      {"2026-12-21T24:00:00Z", std::nullopt},
      {"2026-12-21T07:60:00Z", std::nullopt},
      {"2026-1-21T07:05:00Z", std::nullopt},
      {"9999-12-31T00:00:00Z", std::nullopt},  // beyond what the clock represents
      {"", std::nullopt},
  };
  for (const ParseCase& c : cases) {
    const std::optional<Date> parsed = Cz::dates::fromIso8601(c.text);
    ASSERT_EQ(parsed.has_value(), c.ns.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(*parsed, at(*c.ns)) << c.text;
    }
  }
}

TEST(DateCodec, WritesMillisecondsOrWholeSeconds) {
  const struct {
    std::int64_t ns;
    const char* withMs;
    const char* whole;
  } cases[] = {
      {kSolstice + 250999999, "2026-12-21T07:05:00.250Z", "2026-12-21T07:05:00Z"},
      {kSolstice + 999999999, "2026-12-21T07:05:00.999Z", "2026-12-21T07:05:00Z"},
      {-1, "1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cz::dates::toIso8601(at(c.ns), true), c.withMs);
    EXPECT_EQ(Cz::dates::toIso8601(at(c.ns), false), c.whole);
  }
}

TEST(DateCodec, StoreFormRoundTripsAndRejectsOtherShapes) {
  const nlohmann::json encoded = Cz::dates::encode(at(kSolstice + 250000000));
  EXPECT_EQ(encoded.dump(), R"({"$date":"2026-12-21T07:05:00.250Z"})");
  EXPECT_EQ(Cz::dates::decode(encoded), at(kSolstice + 250000000));
  for (const char* other :
       {R"("2026-12-21T07:05:00Z")", R"({"$date": 5})", R"({"date": "2026-12-21T07:05:00Z"})",
        R"({"$date": "2026-12-21T07:05:00Z", "x": 1})", R"([{"$date": "2026-12-21T07:05:00Z"}])",
        "null"}) {
    EXPECT_EQ(Cz::dates::decode(nlohmann::json::parse(other)), std::nullopt) << other;
  }
}

TEST(DateCodec, LocalTimeFollowsTheTimeZone) {
  const char* old = std::getenv("TZ");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const Date when = at(kSolstice + 999000000);
  const struct {
    const char* zone;
    const char* log;
    const char* record;
  } cases[] = {
      {"UTC0", "2026-12-21 07:05:00", "12-21 07:05"},
      {"CST-8", "2026-12-21 15:05:00", "12-21 15:05"},
      {"EST5", "2026-12-21 02:05:00", "12-21 02:05"},
  };
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(Cz::dates::localTime(when, "%Y-%m-%d %H:%M:%S"), c.log) << c.zone;
    EXPECT_EQ(Cz::dates::localTime(when, "%m-%d %H:%M"), c.record) << c.zone;
  }
  if (saved) setenv("TZ", saved->c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
