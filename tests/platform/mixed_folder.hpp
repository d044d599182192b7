#pragma once
// One folder holding an entry of every kind a reader must tell apart, with a name that is
// not text, and a check of what a reader made of it.
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/entry.hpp"
#include "support/world.hpp"

namespace platform_test {

using Seen = std::map<std::string, platform::EntryType>;

inline void makeMixedFolder(const std::string& dir) {
  testing_support::writeFile(dir + "/plain", 1);
  testing_support::writeFile(dir + "/new\nline \xff", 1);
  testing_support::makeDirs(dir + "/sub");
  ASSERT_EQ(::symlink("sub", (dir + "/link").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
}

inline void expectMixedFolder(const Seen& seen) {
  using platform::EntryType;
  ASSERT_EQ(seen.size(), 5u);  // no "." nor ".."
  // Where the file system gives no type, the caller stats; either answer is honest.
  for (const auto& [name, type] : Seen{{"plain", EntryType::File},
                                       {"new\nline \xff", EntryType::File},
                                       {"sub", EntryType::Folder},
                                       {"link", EntryType::Link},
                                       {"fifo", EntryType::Special}}) {
    ASSERT_TRUE(seen.count(name)) << name;
    EXPECT_TRUE(seen.at(name) == type || seen.at(name) == EntryType::Unknown) << name;
  }
}

}  // namespace platform_test
