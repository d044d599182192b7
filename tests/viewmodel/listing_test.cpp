// What the window keeps of a preview: the largest items of a category up to a bound, in
// the lists' order whatever order they come in, and from many workers at once the exact
// count and bytes of those left out.
#include "viewmodel/listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "viewmodel/largest_items.hpp"

namespace {

// 1,000 items of 50 sizes, so that ties on size are many; "p0042" and so on.
std::vector<Cleaner::Item> manyItems() {
  std::vector<Cleaner::Item> items;
  for (int i = 0; i < 1000; ++i) {
    const std::string number = std::to_string(10000 + i).substr(1);
    items.push_back(Cleaner::Item{"p" + number, (i * 7919) % 50, i % 3 == 0, i, {}});
  }
  return items;
}

std::vector<Cleaner::Item> largestOf(std::vector<Cleaner::Item> items, std::size_t bound) {
  std::sort(items.begin(), items.end(), viewmodel::listedBefore);
  items.resize(std::min(bound, items.size()));
  return items;
}

void expectSame(const std::vector<Cleaner::Item>& got, const std::vector<Cleaner::Item>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].path, want[i].path) << i;
    EXPECT_EQ(got[i].bytes, want[i].bytes) << i;
    EXPECT_EQ(got[i].partial, want[i].partial) << i;
    EXPECT_EQ(got[i].modified, want[i].modified) << i;
  }
}

TEST(LargestItems, KeepsTheLargestInTheListsOrderWhateverOrderTheyCome) {
  std::vector<Cleaner::Item> items = manyItems();
  std::mt19937 shuffler(7);
  for (std::size_t bound : {0u, 1u, 37u, 1000u, 5000u}) {
    std::shuffle(items.begin(), items.end(), shuffler);
    viewmodel::LargestItems largest(bound);
    for (const Cleaner::Item& item : items) largest.add(item);
    expectSame(std::move(largest).take(), largestOf(items, bound));
  }
}

TEST(ListingListener, CountsWhatItLeavesOutExactlyFromManyWorkers) {
  const std::vector<Cleaner::Item> items = manyItems();
  viewmodel::ListingListener listener(100);
  listener.begin("caches");
  std::vector<std::thread> workers;
  for (std::size_t w = 0; w < 8; ++w)
    workers.emplace_back([&, w] {
      for (std::size_t i = w; i < items.size(); i += 8)
        listener.item(items[i]);
    });
  for (std::thread& worker : workers) worker.join();
  listener.end({"用户缓存", 123456});
  listener.begin("logs");
  listener.end({"日志", 0});

  const viewmodel::Listing listing = std::move(listener).take();
  ASSERT_EQ(listing.size(), 2u);
  const viewmodel::Listed& caches = listing[0];
  EXPECT_EQ(caches.key, "caches");
  EXPECT_EQ(caches.bytes, 123456);  // the category's own figure
  expectSame(caches.largest, largestOf(items, 100));
  EXPECT_EQ(caches.more, 900u);
  std::int64_t rest = 0;
  for (const Cleaner::Item& item : largestOf(items, 1000)) rest += item.bytes;
  for (const Cleaner::Item& item : caches.largest) rest -= item.bytes;
  EXPECT_EQ(caches.moreBytes, rest);
  EXPECT_EQ(listing[1].key, "logs");
  EXPECT_TRUE(listing[1].largest.empty());
  EXPECT_EQ(listing[1].more, 0u);
  EXPECT_EQ(listing[1].moreBytes, 0);
}

}  // namespace
