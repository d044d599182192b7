// What a preview remembers of earlier sweeps answers the overlap rule as the paths
// themselves would: an entry below an item that went whole is taken, one below an item
// that went in part is taken unless it holds or lies below what stayed, and a sweep sees
// only what the sweeps before it settled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleaner/taken_paths.hpp"

namespace cleaner_test {
namespace {

using Cleaner::detail::TakenPaths;

struct Asked {
  std::string path;
  bool taken;
  bool overlapsEarlier;
};

TEST(TakenPaths, AnswersTheOverlapRuleForWholeAndPartialItems) {
  TakenPaths earlier;
  earlier.item("/h/c/gone", false);
  earlier.item("/h/c/part", true);
  earlier.resisted("/h/c/part/kept/deep");
  earlier.resisted("/h/c/part/sock");
  earlier.settle();
  const std::vector<Asked> cases = {
      {"/h/c/gone", true, true},
      {"/h/c/gone/below/file", true, false},
      {"/h/c/gon", false, false},     // a name that shares only the bytes
      {"/h/c/gone x", false, false},  // one that sorts between the item and what lies below it
      {"/h/c", false, true},          // holds earlier items: its entries are asked one by one
      {"/h", false, true},
      {"/", false, true},
      {"/h/other", false, false},
      {"/h/c/part", false, true},  // holds what stayed
      {"/h/c/part/loose", true, true},
      {"/h/c/part/kept", false, true},
      {"/h/c/part/kept/deep", false, true},
      {"/h/c/part/kept/deep/inner", false, true},  // below what stayed
      {"/h/c/part/sock", false, true},
      {"/h/c/part/kept/beside", true, true},
  };
  for (const Asked& c : cases) {
    EXPECT_EQ(earlier.taken(c.path), c.taken) << c.path;
    EXPECT_EQ(earlier.overlapsEarlier(c.path), c.overlapsEarlier) << c.path;
  }
}

TEST(TakenPaths, ASweepSeesWhatWasSettledBeforeIt) {
  TakenPaths paths;
  EXPECT_FALSE(paths.overlapsEarlier("/"));
  paths.item("/a/first", false);
  EXPECT_FALSE(paths.taken("/a/first/x"));  // still the running sweep's own
  paths.settle();
  EXPECT_TRUE(paths.taken("/a/first/x"));
  // Many sweeps of one item each, and one of many: the runs they are kept in merge as they
  // grow, and every item is still found.
  for (int i = 0; i < 100; ++i) {
    paths.item("/b/one" + std::to_string(i), false);
    paths.settle();
  }
  for (int i = 0; i < 5000; ++i) paths.item("/c/d" + std::to_string(i % 50) + "/f" + std::to_string(i), i % 2 == 0);
  paths.settle();
  EXPECT_TRUE(paths.taken("/a/first/x"));
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(paths.taken("/b/one" + std::to_string(i) + "/y")) << i;
  for (int i = 0; i < 5000; i += 7) {
    const std::string item = "/c/d" + std::to_string(i % 50) + "/f" + std::to_string(i);
    EXPECT_TRUE(paths.taken(item + "/z")) << item;
    EXPECT_TRUE(paths.overlapsEarlier("/c/d" + std::to_string(i % 50))) << item;
  }
  EXPECT_FALSE(paths.taken("/c/d1/f2"));  // f2 lies in d2
  EXPECT_FALSE(paths.overlapsEarlier("/c/d50"));
}

}  // namespace
}  // namespace cleaner_test
