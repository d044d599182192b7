// The model's preview over a scratch world: what the scan fills in for every category, the
// list of one category's items, the keep list, what a clean could not remove, and that a
// scan which a clean overtook never shows its result.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/identifiers.hpp"
#include "core/path_text.hpp"
#include "core/settings.hpp"
#include "core/why_text.hpp"
#include "viewmodel/model.hpp"
#include "viewmodel/preview_items.hpp"
#include "vm_support.hpp"

namespace {

using testing_support::exists;

constexpr double kMonth = 30.0 * 86400;

class PreviewTest : public testing::Test {
 protected:
  void SetUp() override { vm_test::ensureCoreApplication(); }

  // An old file of `bytes` at `path` below the home folder; returns its absolute path.
  std::string oldFile(const std::string& path, std::int64_t bytes) {
    const std::string full = qt.world().home() + "/" + path;
    testing_support::writeFile(full, bytes);
    testing_support::setAge(full, std::chrono::system_clock::now(), kMonth);
    return full;
  }

  // A model whose first scan and update check have ended.
  std::unique_ptr<Model> scannedModel(Model::Seams seams = {}) {
    auto model = std::make_unique<Model>(std::move(seams));
    EXPECT_TRUE(vm_test::waitUntil([&] { return !model->preview()->scanning() && !model->update()->checking(); }));
    return model;
  }

  static qint64 freeable(Model& model, const char* key) {
    return model.preview()->freeable().value(key, -1).toLongLong();
  }

  static QString shownPath(Model& model, int row) {
    QAbstractItemModel* items = model.preview()->items();
    return items->data(items->index(row, 0), viewmodel::PreviewItems::PathRole).toString();
  }

  vm_test::QtWorld qt;
};

TEST_F(PreviewTest, TheScanFillsInEveryCategoryEnabledOrNot) {
  oldFile("Library/Caches/blob", 4096);
  oldFile(".Trash/old-thing", 8192);
  oldFile("Library/Logs/old.log", 1000);
  Cz::setCats({{"caches", true}, {"logs", false}, {"trash", true}, {"temp", true},
               {"xcode", true}, {"updates", true}, {"downloads", true}});

  const auto model = std::make_unique<Model>();
  EXPECT_TRUE(model->preview()->scanning());  // from the start, without blocking construction
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->preview()->scanning(); }));

  EXPECT_EQ(model->preview()->freeable().size(), 7);
  EXPECT_EQ(freeable(*model, "caches"), 4096);
  EXPECT_EQ(freeable(*model, "trash"), 8192);
  EXPECT_EQ(freeable(*model, "logs"), 1000);  // switched off, still shown
  EXPECT_EQ(freeable(*model, "downloads"), 0);
  EXPECT_TRUE(exists(qt.world().home() + "/Library/Caches/blob"));  // a scan removes nothing
  EXPECT_EQ(Cz::history().size(), 0u);
}

TEST_F(PreviewTest, ACategorysItemsComeLargestFirstWithSizeAndAge) {
  const std::string small = oldFile("Library/Caches/small", 100);
  const std::string big = oldFile("Library/Caches/big", 8000);
  const auto model = scannedModel();
  model->preview()->showItems("caches");
  QAbstractItemModel* items = model->preview()->items();
  ASSERT_EQ(items->rowCount(), 2);
  EXPECT_EQ(shownPath(*model, 0).toStdString(), big);
  EXPECT_EQ(shownPath(*model, 1).toStdString(), small);
  EXPECT_EQ(items->data(items->index(0, 0), viewmodel::PreviewItems::SizeRole).toString().toStdString(),
            Cleaner::fmt(8000));
  EXPECT_EQ(items->data(items->index(0, 0), viewmodel::PreviewItems::AgeRole).toString(),
            QString::fromUtf8("30 天前"));
  EXPECT_EQ(model->preview()->itemCount(), 2);
  EXPECT_EQ(model->preview()->moreText(), QString());  // every item listed
  model->preview()->showItems("trash");
  EXPECT_EQ(items->rowCount(), 0);
}

// Ten items of one category against a list of three: 900, 800 and the 700 whose path
// comes first; the other seven only counted, and the row still counts them all.
TEST_F(PreviewTest, ACategoryListsItsLargestUpToTheBoundAndCountsTheRest) {
  std::vector<std::string> sized;  // sized[i] holds (i + 1) × 100 bytes
  for (int i = 1; i <= 9; ++i) sized.push_back(oldFile("Library/Caches/f" + std::to_string(i), i * 100));
  const std::string tie = oldFile("Library/Caches/e7", 700);
  Model::Seams seams;
  seams.listed = 3;
  const auto model = scannedModel(std::move(seams));
  viewmodel::Preview& preview = *model->preview();
  preview.showItems("caches");
  EXPECT_EQ(freeable(*model, "caches"), 5200);
  ASSERT_EQ(preview.items()->rowCount(), 3);
  EXPECT_EQ(shownPath(*model, 0).toStdString(), sized[8]);
  EXPECT_EQ(shownPath(*model, 1).toStdString(), sized[7]);
  EXPECT_EQ(shownPath(*model, 2).toStdString(), tie);
  EXPECT_EQ(preview.itemCount(), 10);
  EXPECT_EQ(preview.moreText().toStdString(), "及另外 7 项，共 " + Cleaner::fmt(2800));

  // Keeping one takes it off the list and the row at once; the rest stays as counted until
  // the scan that follows lists the next largest in its place.
  ASSERT_TRUE(preview.keepItem(0));
  EXPECT_EQ(preview.items()->rowCount(), 2);
  EXPECT_EQ(shownPath(*model, 0).toStdString(), sized[7]);
  EXPECT_EQ(freeable(*model, "caches"), 4300);
  EXPECT_EQ(preview.itemCount(), 9);
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{sized[8]});
  ASSERT_TRUE(vm_test::waitUntil([&] { return !preview.scanning(); }));
  ASSERT_EQ(preview.items()->rowCount(), 3);
  EXPECT_EQ(shownPath(*model, 2).toStdString(), sized[6]);
  EXPECT_EQ(freeable(*model, "caches"), 4300);
  EXPECT_EQ(preview.itemCount(), 9);
  EXPECT_EQ(preview.moreText().toStdString(), "及另外 6 项，共 " + Cleaner::fmt(2100));
}

TEST_F(PreviewTest, KeepingAnItemTakesItOutAtOnceAndStoresIt) {
  const std::string small = oldFile("Library/Caches/small", 100);
  const std::string big = oldFile("Library/Caches/big", 8000);
  const auto model = scannedModel();
  model->preview()->showItems("caches");

  ASSERT_TRUE(model->preview()->keepItem(0));
  // At once: out of the list and off the row, the keep list stored, a new scan running.
  EXPECT_EQ(model->preview()->items()->rowCount(), 1);
  EXPECT_EQ(shownPath(*model, 0).toStdString(), small);
  EXPECT_EQ(freeable(*model, "caches"), 100);
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{big});
  EXPECT_EQ(model->keep()->paths(), QStringList{QString::fromStdString(big)});
  EXPECT_TRUE(model->preview()->scanning());

  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->preview()->scanning(); }));
  EXPECT_EQ(freeable(*model, "caches"), 100);  // the scan spares the kept item too
  EXPECT_EQ(model->preview()->items()->rowCount(), 1);
  EXPECT_FALSE(model->preview()->keepItem(5));  // no such row
  EXPECT_EQ(Cz::keep().size(), 1u);
}

// A trashed item is one row, by where it was and since when it is in the trash, its bytes
// those of the item and its info file; its 保留 keeps the item where it is now, and with it
// its info file, in the scan and in a clean.
TEST_F(PreviewTest, ATrashedItemIsOneRowByWhereItWasAndKeptWithItsInfo) {
  const std::string trash = qt.world().home() + "/.local/share/Trash";
  const std::string item = oldFile(".local/share/Trash/files/photo.jpg", 5000);
  testing_support::setAge(item, std::chrono::system_clock::now(), 400 * 86400.0);
  const std::string info = trash + "/info/photo.jpg.trashinfo";
  const std::string text =
      testing_support::writeTrashInfo(info, "/home/u/Pictures/photo%20one.jpg", std::time(nullptr) - 10 * 86400 - 60);
  const std::int64_t bytes = 5000 + static_cast<std::int64_t>(text.size());

  const auto model = scannedModel();
  viewmodel::Preview& preview = *model->preview();
  preview.showItems("trash");
  QAbstractItemModel* items = preview.items();
  ASSERT_EQ(items->rowCount(), 1);  // no row of its info file
  EXPECT_EQ(shownPath(*model, 0).toStdString(), "/home/u/Pictures/photo one.jpg");
  EXPECT_EQ(items->data(items->index(0, 0), viewmodel::PreviewItems::AgeRole).toString(),
            QString::fromUtf8("10 天前放进回收站"));
  EXPECT_EQ(items->data(items->index(0, 0), viewmodel::PreviewItems::SizeRole).toString().toStdString(),
            Cleaner::fmt(bytes));
  EXPECT_EQ(freeable(*model, "trash"), bytes);

  ASSERT_TRUE(preview.keepItem(0));
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{item});
  EXPECT_EQ(freeable(*model, "trash"), 0);
  ASSERT_TRUE(vm_test::waitUntil([&] { return !preview.scanning(); }));
  EXPECT_EQ(freeable(*model, "trash"), 0);
  Cleaner::Config config;
  config.keep = Cz::keep();
  Cleaner::run(config);
  EXPECT_TRUE(exists(item));
  EXPECT_TRUE(exists(info));
}

TEST_F(PreviewTest, AnItemTheKeepListCannotNameStaysListed) {
  oldFile("Library/Caches/bad\xff", 100);
  const auto model = scannedModel();
  model->preview()->showItems("caches");
  ASSERT_EQ(model->preview()->items()->rowCount(), 1);
  EXPECT_EQ(shownPath(*model, 0).toStdString(), Cz::escapedPath(qt.world().home() + "/Library/Caches/bad\xff"));
  EXPECT_FALSE(model->preview()->items()->data(model->preview()->items()->index(0, 0), viewmodel::PreviewItems::KeepableRole).toBool());
  EXPECT_FALSE(model->preview()->keepItem(0));
  EXPECT_EQ(model->preview()->items()->rowCount(), 1);
  EXPECT_TRUE(Cz::keep().empty());
}

TEST_F(PreviewTest, RemovingAKeepEntryBringsBackWhatItSpared) {
  const std::string big = oldFile("Library/Caches/big", 8000);
  oldFile("Library/Caches/small", 100);
  const std::string elsewhere = qt.world().home() + "/Documents";
  Cz::editKeep([&](std::vector<std::string>& list) { list = {elsewhere, big}; });
  const auto model = scannedModel();
  EXPECT_EQ(model->keep()->paths(), (QStringList{QString::fromStdString(elsewhere), QString::fromStdString(big)}));
  EXPECT_EQ(freeable(*model, "caches"), 100);

  model->keep()->remove(1);
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{elsewhere});
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->preview()->scanning(); }));
  EXPECT_EQ(model->keep()->paths(), QStringList{QString::fromStdString(elsewhere)});
  EXPECT_EQ(freeable(*model, "caches"), 8100);
  model->keep()->remove(3);  // no such entry
  EXPECT_EQ(Cz::keep().size(), 1u);
}

TEST_F(PreviewTest, AChosenFolderIsKeptOnceAsAnAbsolutePath) {
  oldFile("Library/Caches/app/blob", 500);
  testing_support::setAge(qt.world().home() + "/Library/Caches/app", std::chrono::system_clock::now(), kMonth);
  const auto model = scannedModel();
  EXPECT_EQ(freeable(*model, "caches"), 500);
  const std::string folder = qt.world().home() + "/Library/Caches/app";

  model->keep()->add(QUrl::fromLocalFile(QString::fromStdString(folder + "/")));
  model->keep()->add(QUrl::fromLocalFile(QString::fromStdString(folder)));  // already there
  model->keep()->add(QUrl(QStringLiteral("https://example.com/x")));        // no folder
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{folder});
  // A place the command line keeps as "~/…" is the same place: not stored a second time.
  Cz::editKeep([](std::vector<std::string>& list) { list = {"~/Library/Caches/app"}; });
  model->keep()->add(QUrl::fromLocalFile(QString::fromStdString(folder)));
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{"~/Library/Caches/app"});
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->preview()->scanning(); }));
  EXPECT_EQ(freeable(*model, "caches"), 0);
}

TEST_F(PreviewTest, ACleanReportsWhatItCouldNotRemove) {
  const std::string folder = qt.world().home() + "/Library/Caches/app";
  testing_support::makeDirs(folder);
  ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
  oldFile("Library/Caches/app/blob", 500);
  testing_support::setAge(folder, std::chrono::system_clock::now(), kMonth);
  const auto model = scannedModel();
  EXPECT_EQ(model->cleaning()->resistedCount(), 0);  // nothing before a clean of this window

  model->cleaning()->start();
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->cleaning()->busy() && !model->preview()->scanning(); }));
  EXPECT_EQ(model->cleaning()->resistedCount(), 1);
  ASSERT_EQ(model->cleaning()->resisted().size(), 1);
  const QVariantMap entry = model->cleaning()->resisted().front().toMap();
  EXPECT_EQ(entry.value("path").toString().toStdString(), folder + "/pipe");
  EXPECT_EQ(entry.value("reason").toString().toStdString(), Cz::whyText(Cleaner::Why::Special, 0));
  EXPECT_FALSE(exists(folder + "/blob"));
  EXPECT_EQ(freeable(*model, "caches"), 0);  // scanned again after the clean
}

// The first scan has seen the old file, and reports only once the clean that removes it
// has ended and published its own scan: that late result must never show.
TEST_F(PreviewTest, AScanThatACleanOvertookNeverShowsItsResult) {
  oldFile("Library/Caches/blob", 4096);
  vm_test::Gate gate;
  std::atomic<int> calls{0};
  std::atomic<bool> firstSeen{false};
  Model::Seams seams;
  seams.preview = [&calls, &firstSeen, opened = gate.opened()](const Cleaner::Config& config,
                                                              Cleaner::RunListener& listener) {
    Cleaner::previewTo(config, listener);
    if (calls++ == 0) {
      firstSeen = true;
      opened.wait();
    }
  };
  auto model = std::make_unique<Model>(std::move(seams));
  ASSERT_TRUE(vm_test::waitUntil([&] { return firstSeen.load() && !model->update()->checking(); }));

  std::vector<qint64> shown;
  QObject::connect(model->preview(), &viewmodel::Preview::freeableChanged, model->preview(),
                   [&] { shown.push_back(freeable(*model, "caches")); });
  model->cleaning()->start();  // does not wait for the scan
  EXPECT_TRUE(model->preview()->scanning());
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->cleaning()->busy(); }));
  EXPECT_FALSE(exists(qt.world().home() + "/Library/Caches/blob"));
  EXPECT_TRUE(model->preview()->scanning());

  gate.open();
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->preview()->scanning(); }));
  viewmodel::Scan::waitForAll();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(calls.load(), 2);
  EXPECT_EQ(shown, std::vector<qint64>{0});
  EXPECT_EQ(freeable(*model, "caches"), 0);
}

TEST_F(PreviewTest, AKeepListThatCannotBeReadIsShownAndTheWindowCleansNothingUntilItIsMended) {
  const std::string cache = oldFile("Library/Caches/hf/model.bin", 100);
  const std::string damaged = "{\"keep\": [~/Library/Caches/hf]}";
  testing_support::writeText(Cz::settingsFile(), damaged);
  const auto model = scannedModel();
  EXPECT_EQ(model->keep()->lostText().toStdString(),
            "设置文件已损坏，保留列表读不出来，为安全起见不清理：" + Cz::settingsFile());
  model->cleaning()->start();
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->cleaning()->busy() && !model->preview()->scanning(); }));
  EXPECT_TRUE(exists(cache));
  EXPECT_EQ(testing_support::readText(Cz::settingsFile()), damaged);
  EXPECT_FALSE(model->keep()->lostText().isEmpty());

  // Mended by hand but for a trailing comma: the next scan says the file is still damaged
  // though everything reads, and the clean keeps what the list names; its records replace
  // the file, and the message goes.
  QSignalSpy changed(model->keep(), &viewmodel::KeepList::lostTextChanged);
  testing_support::writeText(Cz::settingsFile(), "{\"keep\": [\"~/Library/Caches/hf\"],}");
  model->preview()->scan();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model->keep()->lostText().toStdString(),
            "设置文件已损坏，但其中的设置都读得出来；下次保存设置时改写它，原文件留在旁边：" + Cz::settingsFile());
  model->cleaning()->start();
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->cleaning()->busy() && !model->preview()->scanning(); }));
  EXPECT_TRUE(exists(cache));
  EXPECT_EQ(Cz::keep(), std::vector<std::string>{"~/Library/Caches/hf"});
  EXPECT_EQ(Cz::history().size(), 1u);
  model->preview()->scan();
  EXPECT_TRUE(model->keep()->lostText().isEmpty());
}

TEST(PreviewItemsAge, SaysHowLongAgo) {
  struct Case {
    std::int64_t ago;
    const char* text;
  };
  for (const Case& c : {Case{0, "1 小时内"}, Case{3599, "1 小时内"}, Case{3600, "1 小时前"},
                        Case{86399, "23 小时前"}, Case{86400, "1 天前"}, Case{45 * 86400 + 5, "45 天前"},
                        Case{-100, "1 小时内"}})
    EXPECT_EQ(viewmodel::ageText(1'000'000 - c.ago, 1'000'000), QString::fromUtf8(c.text)) << c.ago;
}

}  // namespace
