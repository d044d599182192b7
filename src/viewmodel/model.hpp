#pragma once
// The window's observable state and its actions. Mirrors the settings so the controls can
// bind to them, holds the disk figures and the outcome of cleaning, and runs the update
// check. All of it lives on the main thread; background work hands its results back there.
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "cleaner/cleaner.hpp"
#include "viewmodel/manifest_fetch.hpp"

class Model : public QObject {
  Q_OBJECT
  // Settings, as last loaded or as the window has changed them; save() stores them.
  Q_PROPERTY(bool scheduleOn READ scheduleOn WRITE setScheduleOn NOTIFY scheduleOnChanged)
  Q_PROPERTY(qint64 scheduleHours READ scheduleHours WRITE setScheduleHours NOTIFY scheduleHoursChanged)
  Q_PROPERTY(bool thresholdOn READ thresholdOn WRITE setThresholdOn NOTIFY thresholdOnChanged)
  Q_PROPERTY(qint64 thresholdPct READ thresholdPct WRITE setThresholdPct NOTIFY thresholdPctChanged)
  Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
  Q_PROPERTY(QVariantMap cats READ cats WRITE setCats NOTIFY catsChanged)
  // The disk figures, one change signal for the three.
  Q_PROPERTY(qint64 diskFree READ diskFree NOTIFY diskChanged)
  Q_PROPERTY(qint64 diskTotal READ diskTotal NOTIFY diskChanged)
  Q_PROPERTY(double diskFreePercent READ diskFreePercent NOTIFY diskChanged)
  Q_PROPERTY(QString lastReport READ lastReport NOTIFY lastReportChanged)
  Q_PROPERTY(qint64 totalFreed READ totalFreed NOTIFY totalFreedChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY latestVersionChanged)
  Q_PROPERTY(QString latestURL READ latestURL NOTIFY latestURLChanged)
  Q_PROPERTY(bool checkingUpdate READ checkingUpdate NOTIFY checkingUpdateChanged)
  Q_PROPERTY(bool updateChecked READ updateChecked NOTIFY updateCheckedChanged)
  // Computed on every read against the running version.
  Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY latestVersionChanged)
  // Advances on every change above and after every save, so a view that also shows what
  // the store and the agent's file say (read fresh, not through the model) redraws then.
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
  // What the store and the agent's file say right now, not the model's copy, read afresh
  // on every revision: {agentInstalled, anyAutoOn, launchAtLogin}.
  Q_PROPERTY(QVariantMap agentState READ agentState NOTIFY revisionChanged)

 public:
  // What tests replace: how long the update request may stay idle and take in all, and
  // how an address is handed to the desktop (QDesktopServices by default).
  struct Seams {
    viewmodel::FetchLimits updateLimits;
    std::function<void(const QUrl&)> openUrl;
  };

  explicit Model(QObject* parent = nullptr);
  explicit Model(Seams seams, QObject* parent = nullptr);
  ~Model() override;

  bool scheduleOn() const { return scheduleOn_; }
  void setScheduleOn(bool value);
  qint64 scheduleHours() const { return scheduleHours_; }
  void setScheduleHours(qint64 value);
  bool thresholdOn() const { return thresholdOn_; }
  void setThresholdOn(bool value);
  qint64 thresholdPct() const { return thresholdPct_; }
  void setThresholdPct(qint64 value);
  bool launchAtLogin() const { return launchAtLogin_; }
  void setLaunchAtLogin(bool value);
  QVariantMap cats() const { return cats_; }
  void setCats(const QVariantMap& value);

  Cleaner::DiskInfo disk() const { return disk_; }
  qint64 diskFree() const { return disk_.free; }
  qint64 diskTotal() const { return disk_.total; }
  double diskFreePercent() const { return disk_.freePercent(); }
  QString lastReport() const { return lastReport_; }
  qint64 totalFreed() const { return totalFreed_; }
  bool busy() const { return busy_; }
  QString latestVersion() const { return latestVersion_; }
  QString latestURL() const { return latestURL_; }
  bool checkingUpdate() const { return checkingUpdate_; }
  bool updateChecked() const { return updateChecked_; }
  bool hasUpdate() const;
  int revision() const { return revision_; }

  // Writes all six settings to the store, then brings the agent in line with them.
  Q_INVOKABLE void save();
  // Re-reads the disk figures (one volume query).
  Q_INVOKABLE void refreshDisk();
  // Starts a clean of the stored selection on a worker thread unless one is running.
  Q_INVOKABLE void cleanNow();
  // Fetches the manifest unless a fetch is running.
  Q_INVOKABLE void checkUpdate();
  // Opens latestURL in the browser; only http and https addresses, since the address comes
  // from the network and a file: or custom-scheme one could open a local file or a program.
  Q_INVOKABLE void openDownload();

  // Helpers for the view.
  Q_INVOKABLE void setCat(const QString& key, bool on);  // one entry of cats
  Q_INVOKABLE bool catOn(const QString& key) const;      // a missing key counts as on
  Q_INVOKABLE QString fmt(qint64 bytes) const;
  Q_INVOKABLE QString percent1(double value) const;  // "%.1f", always a decimal point
  // fmt of total × pct / 100, truncated; saturates instead of overflowing.
  Q_INVOKABLE QString thresholdEstimate(qint64 total, qint64 pct) const;
  Q_INVOKABLE QVariantList catKeys() const;  // [{key, title, sub, icon}] in list order
  QVariantMap agentState() const;
  Q_INVOKABLE QString currentVersion() const;  // the version the update check compares
  Q_INVOKABLE QString shortVersion() const;    // the compiled-in version, for the badge

 signals:
  void scheduleOnChanged();
  void scheduleHoursChanged();
  void thresholdOnChanged();
  void thresholdPctChanged();
  void launchAtLoginChanged();
  void catsChanged();
  void diskChanged();
  void lastReportChanged();
  void totalFreedChanged();
  void busyChanged();
  void latestVersionChanged();
  void latestURLChanged();
  void checkingUpdateChanged();
  void updateCheckedChanged();
  void revisionChanged();
  void saved();  // after every save(), once the agent is in line

 private:
  // A setting notifies only when it really changes, so a control that writes back the value
  // it shows saves nothing.
  template <typename T>
  void change(T& field, const T& value, void (Model::*changed)()) {
    if (field == value) return;
    field = value;
    emit (this->*changed)();
  }
  void bump();
  void setDisk(const Cleaner::DiskInfo& value);
  void publishClean();
  void publishManifest(const QString& version, const QString& url);

  Seams seams_;

  bool scheduleOn_ = false;
  qint64 scheduleHours_ = 6;
  bool thresholdOn_ = false;
  qint64 thresholdPct_ = 10;
  bool launchAtLogin_ = true;
  QVariantMap cats_;
  Cleaner::DiskInfo disk_;
  QString lastReport_;
  qint64 totalFreed_ = 0;
  bool busy_ = false;
  QString latestVersion_;
  QString latestURL_;
  bool checkingUpdate_ = false;
  bool updateChecked_ = false;
  int revision_ = 0;
  QNetworkAccessManager network_;  // last member: destroyed first
};
