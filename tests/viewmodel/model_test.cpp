// The model over a scratch world: what construction reads and repairs, what save writes,
// and how a clean from the window runs and is published.
#include "viewmodel/model.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QSignalSpy>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "vm_support.hpp"

namespace {

using testing_support::exists;

// Whether the window shows the switch of category `key` on: a key its map lacks counts as on.
bool catOn(Model& model, const QString& key) { return model.settings()->cats().value(key, true).toBool(); }

// Each test gets its own fixture and so its own QtWorld, built before SetUp runs. The application
// must exist before a test body constructs a Model.
class ModelTest : public testing::Test {
 protected:
  void SetUp() override { vm_test::ensureCoreApplication(); }

  // A model whose update check has ended, so no request outlives the test.
  std::unique_ptr<Model> makeModel() {
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns the model.
    auto model = std::make_unique<Model>();
    EXPECT_TRUE(vm_test::waitUntil([&] { return !model->update()->checking(); }));
    return model;
  }

  // As a fixture member it outlives the models, which are locals of the test bodies.
  vm_test::QtWorld qt;
};

TEST_F(ModelTest, AFreshStoreGivesTheDefaultsAndInstallsTheAgent) {
  ASSERT_FALSE(exists(Cz::agentPlist()));
  const auto model = makeModel();
  EXPECT_FALSE(model->settings()->scheduleOn());
  EXPECT_EQ(model->settings()->scheduleHours(), 6);
  EXPECT_FALSE(model->settings()->thresholdOn());
  EXPECT_EQ(model->settings()->thresholdPct(), 10);
  EXPECT_TRUE(model->settings()->launchAtLogin());
  // catOn counts a missing key as on, so the loop below would pass on an empty map; the size shows
  // that all seven keys are really there.
  EXPECT_EQ(model->settings()->cats().size(), 7);
  for (const auto& entry : Cz::catKeys) EXPECT_TRUE(catOn(*model, QString::fromUtf8(entry.key.data(), entry.key.size())));
  EXPECT_EQ(model->cleaning()->lastReport(), QString());
  EXPECT_EQ(model->cleaning()->totalFreed(), 0);
  EXPECT_FALSE(model->cleaning()->busy());
  EXPECT_EQ(model->update()->latestVersion(), QString());
  EXPECT_EQ(model->update()->latestURL().toStdString(), Cz::updateServer() + "/dl/tavrin.dmg");
  // Login start reads on for a fresh user, so opening the window installs the agent.
  EXPECT_TRUE(exists(Cz::agentPlist()));
}

TEST_F(ModelTest, ConstructionReadsTheStoredValues) {
  Cz::setScheduleOn(true);
  Cz::setScheduleHours(12);
  Cz::setThresholdOn(true);
  Cz::setThresholdPct(25);
  Cz::setLaunchAtLogin(false);
  // Two categories are off, so a model that ignored the store and showed its defaults would fail
  // on logs and xcode.
  Cz::setCats({{"caches", true}, {"logs", false}, {"trash", true}, {"temp", true},
               {"xcode", false}, {"updates", true}, {"downloads", true}});
  Cz::setLastReport("手动 · 12-20 21:14 · 释放 1 KB");
  Cz::setTotalFreed(123456);
  const auto model = makeModel();
  EXPECT_TRUE(model->settings()->scheduleOn());
  EXPECT_EQ(model->settings()->scheduleHours(), 12);
  EXPECT_TRUE(model->settings()->thresholdOn());
  EXPECT_EQ(model->settings()->thresholdPct(), 25);
  EXPECT_FALSE(model->settings()->launchAtLogin());
  EXPECT_FALSE(catOn(*model, "logs"));
  EXPECT_FALSE(catOn(*model, "xcode"));
  EXPECT_TRUE(catOn(*model, "caches"));
  EXPECT_EQ(model->cleaning()->lastReport(), QString::fromUtf8("手动 · 12-20 21:14 · 释放 1 KB"));
  EXPECT_EQ(model->cleaning()->totalFreed(), 123456);
  // Login start is off here, so it is the schedule and the threshold that call for the agent.
  EXPECT_TRUE(exists(Cz::agentPlist()));
}

TEST_F(ModelTest, ConstructionRemovesTheAgentWhenNothingNeedsIt) {
  // The first model lives only in the inner scope: it installs the agent and is gone before the
  // settings change. The removal checked at the end can then only come from constructing the
  // second one.
  Cz::setLaunchAtLogin(true);
  { const auto first = makeModel(); }
  ASSERT_TRUE(exists(Cz::agentPlist()));
  Cz::setScheduleOn(false);
  Cz::setThresholdOn(false);
  Cz::setLaunchAtLogin(false);
  const auto model = makeModel();
  EXPECT_FALSE(exists(Cz::agentPlist()));
}

TEST_F(ModelTest, ChangesStayInTheModelUntilSaveWritesAllSix) {
  // Login start is on by default and would install the agent during construction. With it off, the
  // agent file seen after the save is known to come from the save.
  Cz::setLaunchAtLogin(false);
  const auto model = makeModel();
  ASSERT_FALSE(exists(Cz::agentPlist()));
  // The spy starts before any change, so its count of one also shows that the setters do not emit
  // saved.
  QSignalSpy saved(model->settings(), &viewmodel::SettingsModel::saved);

  model->settings()->setScheduleOn(true);
  model->settings()->setScheduleHours(3);
  model->settings()->setThresholdOn(true);
  model->settings()->setThresholdPct(30);
  model->settings()->setLaunchAtLogin(true);
  model->settings()->setCat("trash", false);
  EXPECT_FALSE(Cz::scheduleOn());  // assigning a property persists nothing
  EXPECT_EQ(Cz::scheduleHours(), 6);
  EXPECT_TRUE(Cz::cats().at("trash"));

  model->settings()->save();
  EXPECT_EQ(saved.count(), 1);
  EXPECT_TRUE(Cz::scheduleOn());
  EXPECT_EQ(Cz::scheduleHours(), 3);
  EXPECT_TRUE(Cz::thresholdOn());
  EXPECT_EQ(Cz::thresholdPct(), 30);
  EXPECT_TRUE(Cz::launchAtLogin());
  EXPECT_FALSE(Cz::cats().at("trash"));
  EXPECT_TRUE(Cz::cats().at("caches"));
  EXPECT_TRUE(exists(Cz::agentPlist()));  // and the agent follows at once

  // All three reasons for the agent have to go: any one left on would keep it installed.
  model->settings()->setScheduleOn(false);
  model->settings()->setThresholdOn(false);
  model->settings()->setLaunchAtLogin(false);
  model->settings()->save();
  EXPECT_FALSE(exists(Cz::agentPlist()));
}

TEST_F(ModelTest, TheDiskFiguresAreReadOnceAtTheStartAndOnEveryRefresh) {
  int reads = 0;
  Model::Seams seams;
  // Each read gives a different free figure, 1000 and then 2000, so the values tell which read the
  // model shows. The first is 1000 of 4000, hence 25 percent.
  seams.diskInfo = [&reads] {
    ++reads;
    return Cleaner::DiskInfo{reads * 1000, 4000};
  };
  // Built directly because makeModel passes no seams; the wait for the update check is therefore
  // repeated here. The model is destroyed before reads, which its seam holds by reference.
  Model model(std::move(seams));
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model.update()->checking(); }));
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(model.disk()->free(), 1000);
  EXPECT_EQ(model.disk()->total(), 4000);
  EXPECT_DOUBLE_EQ(model.disk()->freePercent(), 25.0);
  QSignalSpy changed(model.disk(), &viewmodel::DiskModel::changed);
  model.disk()->refresh();
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(model.disk()->free(), 2000);
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(ModelTest, ASaveWritesOnlyWhatTheWindowChanged) {
  const auto model = makeModel();
  // Another process changes a setting after the window read them all.
  Cz::setScheduleHours(24);
  // Only the threshold differs from what the window read, so the save must leave the hours alone.
  // Writing all six values would put the window's 6 back over the 24.
  model->settings()->setThresholdOn(true);
  model->settings()->save();
  EXPECT_TRUE(Cz::thresholdOn());
  EXPECT_EQ(Cz::scheduleHours(), 24);  // not the window's older copy

  // Nothing changed since: the store is not written at all.
  const std::string before = testing_support::readText(Cz::settingsFile());
  // The inode is compared as well as the text, since replacing the file with an identical copy
  // would leave the text equal but normally change the inode.
  struct stat was {};
  ASSERT_EQ(::stat(Cz::settingsFile().c_str(), &was), 0);
  model->settings()->save();
  struct stat now {};
  ASSERT_EQ(::stat(Cz::settingsFile().c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(testing_support::readText(Cz::settingsFile()), before);
}

// An old file in the caches and one in the trash, so a clean has something to remove.
struct Litter {
  std::string cache;
  std::string trash;
};

Litter litter(const testing_support::ScratchWorld& world) {
  const auto now = std::chrono::system_clock::now();
  const double month = 30.0 * 86400;
  Litter l{world.home() + "/Library/Caches/com.example.app/blob",
           world.home() + "/.Trash/old-thing"};
  testing_support::writeFile(l.cache, 4096);
  testing_support::writeFile(l.trash, 8192);
  // Ages are set after both writes, because creating a file in a folder renews the folder's
  // modification time. The cache folder is aged too, so that it does not look recent beside its
  // old file.
  for (const std::string& path : {l.cache, world.home() + "/Library/Caches/com.example.app", l.trash})
    testing_support::setAge(path, now, month);
  return l;
}

TEST_F(ModelTest, TwoQuickCleansStartOneAndBusyClearsAfterTheResultsArePublished) {
  const auto model = makeModel();
  const Litter l = litter(qt.world());

  std::vector<std::string> order;
  const auto note = [&order](const auto* sender, auto signal, std::string name) {
    // The sender is also the context object, so the slot runs in the sender's thread and the
    // connection ends with it. The slot takes no arguments, which lets one helper serve every
    // signal.
    QObject::connect(sender, signal, sender, [&order, n = std::move(name)] { order.push_back(n); });
  };
  viewmodel::Cleaning* cleaning = model->cleaning();
  note(cleaning, &viewmodel::Cleaning::lastReportChanged, "lastReport");
  note(cleaning, &viewmodel::Cleaning::totalFreedChanged, "totalFreed");
  note(model->disk(), &viewmodel::DiskModel::changed, "disk");
  note(cleaning, &viewmodel::Cleaning::busyChanged, "busy");
  QString reportWhenIdle;
  // Starts at -1, a total no clean can give, so a slot that never ran cannot pass for a result.
  qint64 totalWhenIdle = -1;
  // busyChanged fires at both ends of a clean; the early return skips the start. What the slot
  // reads at the end is what a window reacting to that signal would see.
  QObject::connect(cleaning, &viewmodel::Cleaning::busyChanged, cleaning, [&] {
    if (cleaning->busy()) return;
    reportWhenIdle = cleaning->lastReport();
    totalWhenIdle = cleaning->totalFreed();
  });

  model->cleaning()->start();
  EXPECT_TRUE(model->cleaning()->busy());
  model->cleaning()->start();  // ignored: one is running
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->cleaning()->busy(); }));

  // One history entry after two presses shows that the second was dropped, not queued.
  EXPECT_EQ(Cz::history().size(), 1u);
  // The first busy is the start and the last is the end, so report, total and disk figures are all
  // published before the model turns idle.
  EXPECT_EQ(order, (std::vector<std::string>{"busy", "lastReport", "totalFreed", "disk", "busy"}));
  EXPECT_FALSE(reportWhenIdle.isEmpty());
  EXPECT_EQ(reportWhenIdle.toStdString(), Cz::lastReport());
  EXPECT_EQ(totalWhenIdle, Cz::totalFreed());
  // The two files give 4096 + 8192 = 12288 bytes, checked as a lower bound on the total.
  EXPECT_GE(totalWhenIdle, 4096 + 8192);
  EXPECT_TRUE(reportWhenIdle.startsWith(QString::fromUtf8("手动 · ")));
  EXPECT_FALSE(exists(l.cache));

  model->cleaning()->start();  // idle again: a new press starts a new clean
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->cleaning()->busy(); }));
  EXPECT_EQ(Cz::history().size(), 2u);
}

TEST_F(ModelTest, ACleanUsesTheStoredSelectionNotAnUnsavedChange) {
  // Stored and unsaved choices are exact opposites for caches and trash, so the two files show
  // which selection the clean used: the stored one spares the cache file and removes the trashed
  // one.
  Cz::setCats({{"caches", false}, {"logs", true}, {"trash", true}, {"temp", true},
               {"xcode", true}, {"updates", true}, {"downloads", true}});
  const auto model = makeModel();
  const Litter l = litter(qt.world());
  model->settings()->setCat("caches", true);   // not saved
  model->settings()->setCat("trash", false);   // not saved
  model->cleaning()->start();
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->cleaning()->busy(); }));
  EXPECT_TRUE(exists(l.cache));
  EXPECT_FALSE(exists(l.trash));
  EXPECT_FALSE(Cz::cats().at("caches"));
}

TEST_F(ModelTest, SettingOneCategoryAddsOnlyThatKey) {
  const auto model = makeModel();
  // Empties the model's map, so that the single key added below stands alone.
  model->settings()->setCats({});
  EXPECT_TRUE(catOn(*model, "xcode"));  // missing counts as on
  QSignalSpy changed(model->settings(), &viewmodel::SettingsModel::catsChanged);
  model->settings()->setCat("xcode", false);
  EXPECT_EQ(changed.count(), 1);
  // The other six keys are not filled in with their defaults; they stay absent and go on counting
  // as on.
  EXPECT_EQ(model->settings()->cats(), (QVariantMap{{"xcode", false}}));
  model->settings()->setCat("xcode", false);  // no change, no notification
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(ModelTest, HelpersFormatForTheWindow) {
  const auto model = makeModel();
  EXPECT_EQ(model->percent1(23.45), "23.4");  // as "%.1f" rounds the stored binary value
  EXPECT_EQ(model->percent1(0), "0.0");
  EXPECT_EQ(model->percent1(100), "100.0");
  // Negative sizes are shown as zero.
  EXPECT_EQ(model->fmt(-5).toStdString(), Cleaner::fmt(0));
  // The estimate is the given percentage of the total: 10 percent of 1,000,000,000 is 100,000,000.
  // For 999 it is 99.9, which becomes 99.
  EXPECT_EQ(model->thresholdEstimate(1000000000, 10).toStdString(), Cleaner::fmt(100000000));
  EXPECT_EQ(model->thresholdEstimate(999, 10).toStdString(), Cleaner::fmt(99));  // truncated
  EXPECT_EQ(model->thresholdEstimate(0, 10).toStdString(), Cleaner::fmt(0));
  // A million percent is 10,000 times the total, far beyond 64 bits, so the result stops at
  // INT64_MAX instead of wrapping round.
  EXPECT_EQ(model->thresholdEstimate(INT64_MAX, 1000000).toStdString(), Cleaner::fmt(INT64_MAX));
  const QVariantList keys = model->catKeys();
  ASSERT_EQ(keys.size(), 7);
  EXPECT_EQ(keys.front().toMap().value("key").toString(), "caches");
  EXPECT_EQ(keys.back().toMap().value("key").toString(), "downloads");
  EXPECT_EQ(model->shortVersion().toStdString(), Cz::currentVersion());
}

}  // namespace
