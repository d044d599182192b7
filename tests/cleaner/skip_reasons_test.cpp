// Every entry a sweep's rules pass over, and every one the remover keeps by rule, says why
// to a listener that asks; one that does not ask hears of none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>

#include "cleaner/context.hpp"
#include "cleaner/sweeps.hpp"
#include "fixture.hpp"

namespace cleaner_test {
namespace {

using Cleaner::Why;
using Cleaner::detail::Context;

class Hears final : public Cleaner::detail::Listener {
 public:
  explicit Hears(bool asks = true) : asks_(asks) {}
  void item(const Cleaner::Item&) override {}
  void resisted(const std::string&, Why, int) override {}
  bool hearsSkips() const override { return asks_; }
  void skipped(const std::string& path, Why why) override {
    std::lock_guard<std::mutex> guard(lock_);
    skips_[path] = why;
  }
  std::map<std::string, Why> skips() const {
    std::lock_guard<std::mutex> guard(lock_);
    return skips_;
  }

 private:
  bool asks_;
  mutable std::mutex lock_;
  std::map<std::string, Why> skips_;
};

// What a listener that asks hears of `sweep`, run as a preview.
template <class Sweep>
std::map<std::string, Why> skipsOf(Sweep sweep) {
  Hears hears;
  const Context context(Context::Mode::Preview, {}, &hears);
  sweep(context);
  return hears.skips();
}

using SkipReasons = PinnedWorld;

TEST_F(SkipReasons, EveryEntryTheAgeRulesPassOverSaysWhy) {
  const std::string dir = folder(home() + "/swept");
  file(dir + "/.hidden", 1, 30 * kDay);
  file(dir + "/Tavrin.log", 1, 30 * kDay);
  file(dir + "/young", 1);
  file(dir + "/old", 1, 30 * kDay);
  file(dir + "/kept", 1, 30 * kDay);
  file(dir + "/app/young", 1);
  file(dir + "/app/old", 1, 30 * kDay);
  for (const bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "preview" : "clean");
    Hears hears;
    const Context context(preview ? Context::Mode::Preview : Context::Mode::Clean,
                          Cleaner::detail::KeepList({dir + "/kept"}, home()), &hears);
    EXPECT_EQ(Cleaner::detail::cleanOldChildren(context, dir, 7, 2), 2);
    const std::map<std::string, Why> expected = {{dir + "/.hidden", Why::Hidden},
                                                 {dir + "/Tavrin.log", Why::Protected},
                                                 {dir + "/young", Why::Young},
                                                 {dir + "/kept", Why::Kept},
                                                 {dir + "/app/young", Why::Young}};
    EXPECT_EQ(hears.skips(), expected);
  }
}

TEST_F(SkipReasons, OldFilesSayWhatIsTooYoungOrTooSmall) {
  const std::string dir = folder(home() + "/tmp");
  file(dir + "/big-young", 100);
  file(dir + "/small-old", 99, 30 * kDay);
  file(dir + "/big-old", 100, 30 * kDay);
  const std::map<std::string, Why> expected = {{dir + "/big-young", Why::Young},
                                               {dir + "/small-old", Why::TooSmall}};
  EXPECT_EQ(skipsOf([&](const Context& c) {
              EXPECT_EQ(Cleaner::detail::cleanOldFiles(c, dir, 7, 100), 100);
            }),
            expected);
}

TEST_F(SkipReasons, AServicesPrivateFolderInASharedFolderSaysWhy) {
  const std::string dir = folder(home() + "/shared");
  ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
  file(dir + "/systemd-private-abc/x", 1, 30 * kDay);
  age(dir + "/systemd-private-abc", 30 * kDay);
  const std::map<std::string, Why> expected = {{dir + "/systemd-private-abc", Why::ServiceTemp}};
  EXPECT_EQ(skipsOf([&](const Context& c) { EXPECT_EQ(Cleaner::detail::cleanOldChildren(c, dir, 3, 1), 0); }),
            expected);
}

// A folder a walk does not enter says why too: one other users can write inside a folder
// they cannot, and another user's folder in a shared one.
TEST_F(SkipReasons, AFolderTheWalkDoesNotEnterSaysWhy) {
  const std::string dir = folder(home() + "/swept");
  file(dir + "/open/old", 1, 30 * kDay);
  ASSERT_EQ(::chmod((dir + "/open").c_str(), 0777), 0);
  const std::string shared = folder(home() + "/shared");
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  file(shared + "/theirs/old", 1, 30 * kDay);
  ASSERT_EQ(::lchown((shared + "/theirs").c_str(), 1001, 1001), 0);
  EXPECT_EQ(skipsOf([&](const Context& c) { EXPECT_EQ(Cleaner::detail::cleanOldChildren(c, dir, 7, 2), 0); }),
            (std::map<std::string, Why>{{dir + "/open", Why::OtherUser}}));
  EXPECT_EQ(skipsOf([&](const Context& c) { EXPECT_EQ(Cleaner::detail::cleanOldChildren(c, shared, 7, 2), 0); }),
            (std::map<std::string, Why>{{shared + "/theirs", Why::OtherUser}}));
}

TEST_F(SkipReasons, AListenerThatDoesNotAskHearsOfNone) {
  const std::string dir = folder(home() + "/swept");
  file(dir + "/.hidden", 1, 30 * kDay);
  file(dir + "/young", 1);
  Hears hears(false);
  const Context context(Context::Mode::Preview, {}, &hears);
  Cleaner::detail::cleanOldChildren(context, dir, 7, 1);
  EXPECT_TRUE(hears.skips().empty());
}

// Ahead of the present, so that what the test makes was changed long ago.
class WholeTreeSkipReasons : public PinnedWorld {
 protected:
  WholeTreeSkipReasons() : PinnedWorld(kChangedLongAgo) {}
};

TEST_F(WholeTreeSkipReasons, ATreeWithSomethingYoungInsideSaysItIsYoung) {
  const std::string dir = folder(home() + "/cache");
  file(dir + "/tree/deep/young", 1);
  file(dir + "/tree/deep/old", 1, 30 * kDay);
  age(dir + "/tree/deep", 30 * kDay);
  age(dir + "/tree", 30 * kDay);
  const std::map<std::string, Why> expected = {{dir + "/tree", Why::Young}};
  EXPECT_EQ(skipsOf([&](const Context& c) { EXPECT_EQ(Cleaner::detail::cleanOldTrees(c, dir, 7, 1), 0); }),
            expected);
}

}  // namespace
}  // namespace cleaner_test
