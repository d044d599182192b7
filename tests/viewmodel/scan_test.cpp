// The scan on its own, over a fake walk that tells which request it served (the length of
// the keep list it was given) and that can be held on its thread: only the newest request's
// result lands, and requests made during a walk make one more walk, not one each.
#include "viewmodel/scan.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "vm_support.hpp"

namespace {

class ScanTest : public testing::Test {
 protected:
  void SetUp() override {
    vm_test::ensureCoreApplication();
    QObject::connect(&scan, &viewmodel::Scan::landed, &scan,
                     [this](std::shared_ptr<viewmodel::Listing> listing) { landed.push_back(listing->front().bytes); });
  }
  void TearDown() override {
    gate.open();
    viewmodel::Scan::waitForAll();
  }

  // A request the fake walk answers with `n`.
  static Cleaner::Config request(std::size_t n) {
    Cleaner::Config config;
    config.keep.assign(n, "/kept");
    return config;
  }

  // Lets every walk posted so far end and its result arrive.
  void settle() {
    gate.open();
    viewmodel::Scan::waitForAll();
    QCoreApplication::sendPostedEvents();
  }

  vm_test::Gate gate;
  std::atomic<int> walks{0};
  viewmodel::Scan scan{[this, opened = gate.opened()](const Cleaner::Config& config, Cleaner::RunListener& listener) {
    ++walks;
    opened.wait();
    listener.begin("caches");
    listener.end({"用户缓存", static_cast<std::int64_t>(config.keep.size())});
  }};
  std::vector<std::int64_t> landed;
};

TEST_F(ScanTest, OnlyTheNewestRequestLandsAndLateRequestsShareOneWalk) {
  EXPECT_FALSE(scan.counting());
  scan.start(request(1));
  EXPECT_TRUE(scan.counting());
  ASSERT_TRUE(vm_test::waitUntil([&] { return walks.load() == 1; }));
  scan.start(request(2));
  scan.start(request(3));
  settle();
  ASSERT_TRUE(vm_test::waitUntil([&] { return !scan.counting(); }));
  EXPECT_EQ(walks.load(), 2);
  EXPECT_EQ(landed, std::vector<std::int64_t>{3});
}

TEST_F(ScanTest, AResultMadeStaleIsDroppedUntilTheNextRequestLands) {
  scan.start(request(1));
  ASSERT_TRUE(vm_test::waitUntil([&] { return walks.load() == 1; }));
  scan.stale();
  settle();
  EXPECT_TRUE(landed.empty());
  EXPECT_TRUE(scan.counting());

  scan.start(request(2));
  ASSERT_TRUE(vm_test::waitUntil([&] { return !scan.counting(); }));
  EXPECT_EQ(landed, std::vector<std::int64_t>{2});
}

}  // namespace
