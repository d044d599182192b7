#include "viewmodel/settings_model.hpp"

#include "agent/agent.hpp"

namespace viewmodel {
namespace {

QVariantMap toVariant(const Cz::CatMap& cats) {
  QVariantMap map;
  for (const auto& [key, on] : cats) map.insert(QString::fromStdString(key), on);
  return map;
}

Cz::CatMap toCatMap(const QVariantMap& cats) {
  Cz::CatMap map;
  for (auto it = cats.cbegin(); it != cats.cend(); ++it) map[it.key().toStdString()] = it.value().toBool();
  return map;
}

}  // namespace

SettingsModel::SettingsModel(QObject* parent) : QObject(parent) {
  shown_.scheduleOn = Cz::scheduleOn();
  shown_.scheduleHours = Cz::scheduleHours();
  shown_.thresholdOn = Cz::thresholdOn();
  shown_.thresholdPct = Cz::thresholdPct();
  shown_.launchAtLogin = Cz::launchAtLogin();
  shown_.cats = toVariant(Cz::cats());
  stored_ = shown_;
}

void SettingsModel::setScheduleOn(bool value) { change(shown_.scheduleOn, value, &SettingsModel::scheduleOnChanged); }
void SettingsModel::setScheduleHours(qint64 value) {
  change(shown_.scheduleHours, value, &SettingsModel::scheduleHoursChanged);
}
void SettingsModel::setThresholdOn(bool value) {
  change(shown_.thresholdOn, value, &SettingsModel::thresholdOnChanged);
}
void SettingsModel::setThresholdPct(qint64 value) {
  change(shown_.thresholdPct, value, &SettingsModel::thresholdPctChanged);
}
void SettingsModel::setLaunchAtLogin(bool value) {
  change(shown_.launchAtLogin, value, &SettingsModel::launchAtLoginChanged);
}
bool SettingsModel::catOn(const QString& key) const { return Cz::catOn(toCatMap(shown_.cats), key.toStdString()); }

void SettingsModel::setCats(const QVariantMap& value) { change(shown_.cats, value, &SettingsModel::catsChanged); }

void SettingsModel::setCat(const QString& key, bool on) {
  QVariantMap next = shown_.cats;
  next.insert(key, on);
  setCats(next);
}

Cz::SettingsChange SettingsModel::unsaved() const {
  Cz::SettingsChange change;
  const auto differing = [](const auto& now, const auto& then, auto& out) {
    if (now != then) out = now;
  };
  differing(shown_.scheduleOn, stored_.scheduleOn, change.scheduleOn);
  differing(shown_.scheduleHours, stored_.scheduleHours, change.scheduleHours);
  differing(shown_.thresholdOn, stored_.thresholdOn, change.thresholdOn);
  differing(shown_.thresholdPct, stored_.thresholdPct, change.thresholdPct);
  differing(shown_.launchAtLogin, stored_.launchAtLogin, change.launchAtLogin);
  if (shown_.cats != stored_.cats) change.cats = toCatMap(shown_.cats);
  return change;
}

void SettingsModel::save() {
  // One transaction, so a change costs one lock and one file written however many of the
  // six it touches, and what another process stored meanwhile is left as it is.
  if (Cz::writeSettings(unsaved())) stored_ = shown_;
  Cz::syncAgentWithConfig();
  emit saved();
}

}  // namespace viewmodel
