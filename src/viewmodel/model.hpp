#pragma once
// The window's observable state and its actions. Mirrors the settings so the controls can
// bind to them, holds the disk figures and the outcome of cleaning, and runs the update
// check, and previews what a clean would remove. All of it lives on the main thread;
// background work hands its results back there.
#include <QAbstractItemModel>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cleaner/cleaner.hpp"
#include "core/settings.hpp"
#include "viewmodel/manifest_fetch.hpp"
#include "viewmodel/preview_items.hpp"
#include "viewmodel/scan.hpp"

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
  // The last check that ended read no manifest: no connection, no answer in time, or an
  // answer that names no version. The header must not call that up to date.
  Q_PROPERTY(bool updateFailed READ updateFailed NOTIFY updateFailedChanged)
  // Computed on every read against the running version.
  Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY latestVersionChanged)
  // Advances on every change above and after every save, so a view that also shows what
  // the store and the agent's file say (read fresh, not through the model) redraws then.
  Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
  // What the store and the agent's file say right now, not the model's copy, read afresh
  // on every revision: {agentInstalled, anyAutoOn, launchAtLogin}.
  Q_PROPERTY(QVariantMap agentState READ agentState NOTIFY revisionChanged)
  // What a clean would free now, category by category, enabled or not, as the last scan
  // found it: key → bytes, a category not scanned yet missing. `scanning` while one runs.
  Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
  Q_PROPERTY(QVariantMap freeable READ freeable NOTIFY freeableChanged)
  // What the category of the last showItems() would remove, largest first.
  Q_PROPERTY(QAbstractItemModel* items READ items CONSTANT)
  // The stored keep list, each path written for people.
  Q_PROPERTY(QStringList keepList READ keepList NOTIFY keepListChanged)
  // Why no clean runs, naming the settings file, while its keep list cannot be read
  // (Cz::keepReading); "" otherwise. Read with the keep list, on every scan.
  Q_PROPERTY(QString keepLostText READ keepLostText NOTIFY keepLostTextChanged)
  // What the window's last clean could not remove: how many in all, and the first of them
  // (Cleaner::Details::kMostResisted at most) as [{path, reason}].
  Q_PROPERTY(qint64 resistedCount READ resistedCount NOTIFY resistedChanged)
  Q_PROPERTY(QVariantList resisted READ resisted NOTIFY resistedChanged)

 public:
  // What tests replace: how long the update request may stay idle and take in all, and
  // how an address is handed to the desktop (QDesktopServices by default), and what a scan
  // runs off the GUI thread.
  struct Seams {
    viewmodel::FetchLimits updateLimits;
    std::function<void(const QUrl&)> openUrl;
    viewmodel::Scan::Preview preview = Cleaner::preview;
  };

  explicit Model(QObject* parent = nullptr);
  explicit Model(Seams seams, QObject* parent = nullptr);
  ~Model() override;

  bool scheduleOn() const { return settings_.scheduleOn; }
  void setScheduleOn(bool value);
  qint64 scheduleHours() const { return settings_.scheduleHours; }
  void setScheduleHours(qint64 value);
  bool thresholdOn() const { return settings_.thresholdOn; }
  void setThresholdOn(bool value);
  qint64 thresholdPct() const { return settings_.thresholdPct; }
  void setThresholdPct(qint64 value);
  bool launchAtLogin() const { return settings_.launchAtLogin; }
  void setLaunchAtLogin(bool value);
  QVariantMap cats() const { return settings_.cats; }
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
  bool updateFailed() const { return updateFailed_; }
  bool hasUpdate() const;
  int revision() const { return revision_; }
  bool scanning() const { return scan_.counting(); }
  QVariantMap freeable() const;  // from the preview
  QAbstractItemModel* items() { return &items_; }
  QStringList keepList() const;
  QString keepLostText() const { return keepLostText_; }
  qint64 resistedCount() const { return resistedCount_; }
  QVariantList resisted() const { return resisted_; }

  // Writes what the window changed of the six settings since they were read or last saved,
  // in one transaction of the store, then brings the agent in line with them.
  Q_INVOKABLE void save();
  // Re-reads the disk figures (one volume query).
  Q_INVOKABLE void refreshDisk();
  // Starts a clean of the stored selection on a worker thread unless one is running. It
  // cleans nothing while the keep list cannot be read (keepLostText says so).
  Q_INVOKABLE void cleanNow();
  // Fetches the manifest unless a fetch is running.
  Q_INVOKABLE void checkUpdate();
  // Opens latestURL in the browser; only http and https addresses, since the address comes
  // from the network and a file: or custom-scheme one could open a local file or a program.
  Q_INVOKABLE void openDownload();

  // Previews every category, enabled or not, with the stored keep list, off the GUI thread;
  // runs when the model is made and after each clean and each change of the keep list.
  Q_INVOKABLE void scan();
  // Fills `items` with what the category `key` would remove, and refills it as scans land.
  Q_INVOKABLE void showItems(const QString& key);
  // Adds the item of `row` to the keep list and takes it out of the preview at once, then
  // scans again. False, changing nothing, when the keep list cannot name it (its path is
  // not UTF-8, and the store holds text).
  Q_INVOKABLE bool keepItem(int row);
  // Adds a folder the user chose (a file: URL) to the keep list, then scans again.
  Q_INVOKABLE void addKeep(const QUrl& folder);
  // Removes entry `index` of keepList, then scans again.
  Q_INVOKABLE void removeKeep(int index);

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
  void updateFailedChanged();
  void revisionChanged();
  void saved();  // after every save(), once the agent is in line
  void scanningChanged();
  void freeableChanged();
  void keepListChanged();
  void keepLostTextChanged();
  void resistedChanged();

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
  void publishClean(const Cleaner::Details& details);
  // The preview's side, in model_preview.cpp.
  void scanWith(std::vector<std::string> keep);  // scan() with `keep` as the stored list
  void takePreview(std::shared_ptr<Cleaner::Details> details);
  Cleaner::CategoryDetail* previewed(const QString& key);
  void setResisted(const Cleaner::Details& details);
  void publishManifest(const QString& version, const QString& url);

  // The six settings: as the window shows them, and as the store held them when they were
  // read or last saved, so that a save writes only what differs.
  struct SettingValues {
    bool scheduleOn = false;
    qint64 scheduleHours = 6;
    bool thresholdOn = false;
    qint64 thresholdPct = 10;
    bool launchAtLogin = true;
    QVariantMap cats;
  };
  Cz::SettingsChange unsaved() const;

  Seams seams_;

  SettingValues settings_;
  SettingValues stored_;
  Cleaner::DiskInfo disk_;
  QString lastReport_;
  qint64 totalFreed_ = 0;
  bool busy_ = false;
  QString latestVersion_;
  QString latestURL_;
  bool checkingUpdate_ = false;
  bool updateChecked_ = false;
  bool updateFailed_ = false;
  int revision_ = 0;
  viewmodel::Scan scan_;
  std::shared_ptr<Cleaner::Details> preview_;  // the last scan's, less what was kept since
  QString shownKey_;  // whose items `items_` lists
  viewmodel::PreviewItems items_;
  std::vector<std::string> keep_;  // as last read from the store
  QString keepLostText_;
  qint64 resistedCount_ = 0;
  QVariantList resisted_;
  QNetworkAccessManager network_;  // last member: destroyed first
};
