#pragma once
// The six settings the window changes, as it shows them. A change stays here until save(),
// which writes what differs from the store in one transaction and then brings the agent in
// line, so a control that writes back the value it shows saves nothing.
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "core/settings.hpp"

namespace viewmodel {

class SettingsModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool scheduleOn READ scheduleOn WRITE setScheduleOn NOTIFY scheduleOnChanged)
  Q_PROPERTY(qint64 scheduleHours READ scheduleHours WRITE setScheduleHours NOTIFY scheduleHoursChanged)
  Q_PROPERTY(bool thresholdOn READ thresholdOn WRITE setThresholdOn NOTIFY thresholdOnChanged)
  Q_PROPERTY(qint64 thresholdPct READ thresholdPct WRITE setThresholdPct NOTIFY thresholdPctChanged)
  Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
  Q_PROPERTY(QVariantMap cats READ cats WRITE setCats NOTIFY catsChanged)

 public:
  // Reads the six from the store.
  explicit SettingsModel(QObject* parent = nullptr);

  bool scheduleOn() const { return shown_.scheduleOn; }
  void setScheduleOn(bool value);
  qint64 scheduleHours() const { return shown_.scheduleHours; }
  void setScheduleHours(qint64 value);
  bool thresholdOn() const { return shown_.thresholdOn; }
  void setThresholdOn(bool value);
  qint64 thresholdPct() const { return shown_.thresholdPct; }
  void setThresholdPct(qint64 value);
  bool launchAtLogin() const { return shown_.launchAtLogin; }
  void setLaunchAtLogin(bool value);
  QVariantMap cats() const { return shown_.cats; }
  void setCats(const QVariantMap& value);
  // One entry of cats.
  Q_INVOKABLE void setCat(const QString& key, bool on);
  // Whether cats has the category `key` on (one it does not name counts as on).
  Q_INVOKABLE bool catOn(const QString& key) const;

  // Writes what the window changed of the six since they were read or last saved, in one
  // transaction of the store, then brings the agent in line with them.
  Q_INVOKABLE void save();

 signals:
  void scheduleOnChanged();
  void scheduleHoursChanged();
  void thresholdOnChanged();
  void thresholdPctChanged();
  void launchAtLoginChanged();
  void catsChanged();
  void saved();  // after every save(), once the agent is in line

 private:
  struct Values {
    bool scheduleOn = false;
    qint64 scheduleHours = 6;
    bool thresholdOn = false;
    qint64 thresholdPct = 10;
    bool launchAtLogin = true;
    QVariantMap cats;
  };

  // A setting notifies only when it really changes.
  template <typename T>
  void change(T& field, const T& value, void (SettingsModel::*changed)()) {
    if (field == value) return;
    field = value;
    emit (this->*changed)();
  }
  // What differs between the values shown and those stored.
  Cz::SettingsChange unsaved() const;

  Values shown_;
  Values stored_;  // as the store held them when read or last saved
};

}  // namespace viewmodel
