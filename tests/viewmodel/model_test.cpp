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

class ModelTest : public testing::Test {
 protected:
  void SetUp() override { vm_test::ensureCoreApplication(); }

  // A model whose update check has ended, so no request outlives the test.
  std::unique_ptr<Model> makeModel() {
    auto model = std::make_unique<Model>();
    EXPECT_TRUE(vm_test::waitUntil([&] { return !model->checkingUpdate(); }));
    return model;
  }

  vm_test::QtWorld qt;
};

TEST_F(ModelTest, AFreshStoreGivesTheDefaultsAndInstallsTheAgent) {
  ASSERT_FALSE(exists(Cz::agentPlist()));
  const auto model = makeModel();
  EXPECT_FALSE(model->scheduleOn());
  EXPECT_EQ(model->scheduleHours(), 6);
  EXPECT_FALSE(model->thresholdOn());
  EXPECT_EQ(model->thresholdPct(), 10);
  EXPECT_TRUE(model->launchAtLogin());
  EXPECT_EQ(model->cats().size(), 7);
  for (const auto& entry : Cz::catKeys) EXPECT_TRUE(model->catOn(QString::fromUtf8(entry.key.data(), entry.key.size())));
  EXPECT_EQ(model->lastReport(), QString());
  EXPECT_EQ(model->totalFreed(), 0);
  EXPECT_FALSE(model->busy());
  EXPECT_EQ(model->latestVersion(), QString());
  EXPECT_EQ(model->latestURL().toStdString(), Cz::updateServer() + "/dl/tavrin.dmg");
  // Login start reads on for a fresh user, so opening the window installs the agent.
  EXPECT_TRUE(exists(Cz::agentPlist()));
}

TEST_F(ModelTest, ConstructionReadsTheStoredValues) {
  Cz::setScheduleOn(true);
  Cz::setScheduleHours(12);
  Cz::setThresholdOn(true);
  Cz::setThresholdPct(25);
  Cz::setLaunchAtLogin(false);
  Cz::setCats({{"caches", true}, {"logs", false}, {"trash", true}, {"temp", true},
               {"xcode", false}, {"updates", true}, {"downloads", true}});
  Cz::setLastReport("手动 · 12-20 21:14 · 释放 1 KB");
  Cz::setTotalFreed(123456);
  const auto model = makeModel();
  EXPECT_TRUE(model->scheduleOn());
  EXPECT_EQ(model->scheduleHours(), 12);
  EXPECT_TRUE(model->thresholdOn());
  EXPECT_EQ(model->thresholdPct(), 25);
  EXPECT_FALSE(model->launchAtLogin());
  EXPECT_FALSE(model->catOn("logs"));
  EXPECT_FALSE(model->catOn("xcode"));
  EXPECT_TRUE(model->catOn("caches"));
  EXPECT_EQ(model->lastReport(), QString::fromUtf8("手动 · 12-20 21:14 · 释放 1 KB"));
  EXPECT_EQ(model->totalFreed(), 123456);
  EXPECT_TRUE(exists(Cz::agentPlist()));
}

TEST_F(ModelTest, ConstructionRemovesTheAgentWhenNothingNeedsIt) {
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
  Cz::setLaunchAtLogin(false);
  const auto model = makeModel();
  ASSERT_FALSE(exists(Cz::agentPlist()));
  QSignalSpy saved(model.get(), &Model::saved);

  model->setScheduleOn(true);
  model->setScheduleHours(3);
  model->setThresholdOn(true);
  model->setThresholdPct(30);
  model->setLaunchAtLogin(true);
  model->setCat("trash", false);
  EXPECT_FALSE(Cz::scheduleOn());  // assigning a property persists nothing
  EXPECT_EQ(Cz::scheduleHours(), 6);
  EXPECT_TRUE(Cz::cats().at("trash"));

  model->save();
  EXPECT_EQ(saved.count(), 1);
  EXPECT_TRUE(Cz::scheduleOn());
  EXPECT_EQ(Cz::scheduleHours(), 3);
  EXPECT_TRUE(Cz::thresholdOn());
  EXPECT_EQ(Cz::thresholdPct(), 30);
  EXPECT_TRUE(Cz::launchAtLogin());
  EXPECT_FALSE(Cz::cats().at("trash"));
  EXPECT_TRUE(Cz::cats().at("caches"));
  EXPECT_TRUE(exists(Cz::agentPlist()));  // and the agent follows at once

  model->setScheduleOn(false);
  model->setThresholdOn(false);
  model->setLaunchAtLogin(false);
  model->save();
  EXPECT_FALSE(exists(Cz::agentPlist()));
}

TEST_F(ModelTest, ASaveWritesOnlyWhatTheWindowChanged) {
  const auto model = makeModel();
  // Another process changes a setting after the window read them all.
  Cz::setScheduleHours(24);
  model->setThresholdOn(true);
  model->save();
  EXPECT_TRUE(Cz::thresholdOn());
  EXPECT_EQ(Cz::scheduleHours(), 24);  // not the window's older copy

  // Nothing changed since: the store is not written at all.
  const std::string before = testing_support::readText(Cz::settingsFile());
  struct stat was {};
  ASSERT_EQ(::stat(Cz::settingsFile().c_str(), &was), 0);
  model->save();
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
  for (const std::string& path : {l.cache, world.home() + "/Library/Caches/com.example.app", l.trash})
    testing_support::setAge(path, now, month);
  return l;
}

TEST_F(ModelTest, TwoQuickCleansStartOneAndBusyClearsAfterTheResultsArePublished) {
  const auto model = makeModel();
  const Litter l = litter(qt.world());

  std::vector<std::string> order;
  for (const auto& [signal, name] :
       std::vector<std::pair<void (Model::*)(), std::string>>{{&Model::lastReportChanged, "lastReport"},
                                                              {&Model::totalFreedChanged, "totalFreed"},
                                                              {&Model::diskChanged, "disk"},
                                                              {&Model::busyChanged, "busy"}})
    QObject::connect(model.get(), signal, model.get(), [&order, n = name] { order.push_back(n); });
  QString reportWhenIdle;
  qint64 totalWhenIdle = -1;
  QObject::connect(model.get(), &Model::busyChanged, model.get(), [&] {
    if (model->busy()) return;
    reportWhenIdle = model->lastReport();
    totalWhenIdle = model->totalFreed();
  });

  model->cleanNow();
  EXPECT_TRUE(model->busy());
  model->cleanNow();  // ignored: one is running
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->busy(); }));

  EXPECT_EQ(Cz::history().size(), 1u);
  EXPECT_EQ(order, (std::vector<std::string>{"busy", "lastReport", "totalFreed", "disk", "busy"}));
  EXPECT_FALSE(reportWhenIdle.isEmpty());
  EXPECT_EQ(reportWhenIdle.toStdString(), Cz::lastReport());
  EXPECT_EQ(totalWhenIdle, Cz::totalFreed());
  EXPECT_GE(totalWhenIdle, 4096 + 8192);
  EXPECT_TRUE(reportWhenIdle.startsWith(QString::fromUtf8("手动 · ")));
  EXPECT_FALSE(exists(l.cache));

  model->cleanNow();  // idle again: a new press starts a new clean
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->busy(); }));
  EXPECT_EQ(Cz::history().size(), 2u);
}

TEST_F(ModelTest, ACleanUsesTheStoredSelectionNotAnUnsavedChange) {
  Cz::setCats({{"caches", false}, {"logs", true}, {"trash", true}, {"temp", true},
               {"xcode", true}, {"updates", true}, {"downloads", true}});
  const auto model = makeModel();
  const Litter l = litter(qt.world());
  model->setCat("caches", true);   // not saved
  model->setCat("trash", false);   // not saved
  model->cleanNow();
  ASSERT_TRUE(vm_test::waitUntil([&] { return !model->busy(); }));
  EXPECT_TRUE(exists(l.cache));
  EXPECT_FALSE(exists(l.trash));
  EXPECT_FALSE(Cz::cats().at("caches"));
}

TEST_F(ModelTest, SettingOneCategoryAddsOnlyThatKey) {
  const auto model = makeModel();
  model->setCats({});
  EXPECT_TRUE(model->catOn("xcode"));  // missing counts as on
  QSignalSpy changed(model.get(), &Model::catsChanged);
  model->setCat("xcode", false);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model->cats(), (QVariantMap{{"xcode", false}}));
  model->setCat("xcode", false);  // no change, no notification
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(ModelTest, HelpersFormatForTheWindow) {
  const auto model = makeModel();
  EXPECT_EQ(model->percent1(23.45), "23.4");  // as "%.1f" rounds the stored binary value
  EXPECT_EQ(model->percent1(0), "0.0");
  EXPECT_EQ(model->percent1(100), "100.0");
  EXPECT_EQ(model->fmt(-5).toStdString(), Cleaner::fmt(0));
  EXPECT_EQ(model->thresholdEstimate(1000000000, 10).toStdString(), Cleaner::fmt(100000000));
  EXPECT_EQ(model->thresholdEstimate(999, 10).toStdString(), Cleaner::fmt(99));  // truncated
  EXPECT_EQ(model->thresholdEstimate(0, 10).toStdString(), Cleaner::fmt(0));
  EXPECT_EQ(model->thresholdEstimate(INT64_MAX, 1000000).toStdString(), Cleaner::fmt(INT64_MAX));
  const QVariantList keys = model->catKeys();
  ASSERT_EQ(keys.size(), 7);
  EXPECT_EQ(keys.front().toMap().value("key").toString(), "caches");
  EXPECT_EQ(keys.back().toMap().value("key").toString(), "downloads");
  EXPECT_EQ(model->shortVersion().toStdString(), Cz::currentVersion());
}

}  // namespace
