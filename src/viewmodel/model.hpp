#pragma once
// The window's observable state and its actions, in parts by concern: the settings it
// changes, the disk figures, a clean and its outcome, the update check, the keep list and
// the preview of what a clean would remove. All of it lives on the main thread; background
// work hands its results back there.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "cleaner/cleaner.hpp"
#include "viewmodel/cleaning.hpp"
#include "viewmodel/disk_model.hpp"
#include "viewmodel/keep_list.hpp"
#include "viewmodel/manifest_fetch.hpp"
#include "viewmodel/preview.hpp"
#include "viewmodel/scan.hpp"
#include "viewmodel/settings_model.hpp"
#include "viewmodel/update_check.hpp"

class Model : public QObject {
  Q_OBJECT
  Q_PROPERTY(viewmodel::SettingsModel* settings READ settings CONSTANT)
  Q_PROPERTY(viewmodel::DiskModel* disk READ disk CONSTANT)
  Q_PROPERTY(viewmodel::Cleaning* cleaning READ cleaning CONSTANT)
  Q_PROPERTY(viewmodel::UpdateCheck* update READ update CONSTANT)
  Q_PROPERTY(viewmodel::KeepList* keep READ keep CONSTANT)
  Q_PROPERTY(viewmodel::Preview* preview READ preview CONSTANT)
  // What the store and the agent's file say right now, not the settings as the window
  // shows them: {agentInstalled, anyAutoOn, launchAtLogin}. Read afresh after every change
  // of the settings, the disk figures, a clean or the update check, and after every save.
  Q_PROPERTY(QVariantMap agentState READ agentState NOTIFY agentStateChanged)

 public:
  // What tests replace: how long the update request may stay idle and take in all, how an
  // address is handed to the desktop (QDesktopServices by default), what a scan runs off the
  // GUI thread and how many items of a category it lists, and where the disk figures come
  // from.
  struct Seams {
    viewmodel::FetchLimits updateLimits;
    std::function<void(const QUrl&)> openUrl;
    viewmodel::Scan::Preview preview = Cleaner::previewTo;
    std::size_t listed = viewmodel::kListed;
    viewmodel::DiskModel::Source diskInfo = Cleaner::diskInfo;
  };
  // The seams of the model that the window's view makes for itself (ContentView's
  // `Model {}`); the window's tests set them before they make a view.
  static Seams& viewSeams();

  // Reads the disk figures and the settings, brings the agent in line with the settings,
  // and starts the update check and the first scan.
  explicit Model(QObject* parent = nullptr);
  explicit Model(Seams seams, QObject* parent = nullptr);

  viewmodel::SettingsModel* settings() { return &settings_; }
  viewmodel::DiskModel* disk() { return &disk_; }
  viewmodel::Cleaning* cleaning() { return &cleaning_; }
  viewmodel::UpdateCheck* update() { return &update_; }
  viewmodel::KeepList* keep() { return &keep_; }
  viewmodel::Preview* preview() { return &preview_; }
  QVariantMap agentState() const;

  // Helpers for the view.
  Q_INVOKABLE QString fmt(qint64 bytes) const;
  Q_INVOKABLE QString percent1(double value) const;  // "%.1f", always a decimal point
  // fmt of total × pct / 100, truncated; saturates instead of overflowing.
  Q_INVOKABLE QString thresholdEstimate(qint64 total, qint64 pct) const;
  Q_INVOKABLE QVariantList catKeys() const;  // [{key, title, sub, icon}] in list order
  Q_INVOKABLE QString currentVersion() const;  // the version the update check compares
  Q_INVOKABLE QString shortVersion() const;    // the compiled-in version, for the badge

 signals:
  void agentStateChanged();

 private:
  // In the order of construction: the disk figures first, the settings before the agent is
  // brought in line with them.
  viewmodel::DiskModel disk_;
  viewmodel::UpdateCheck update_;
  viewmodel::SettingsModel settings_;
  viewmodel::KeepList keep_;
  viewmodel::Preview preview_;
  viewmodel::Cleaning cleaning_;
};
