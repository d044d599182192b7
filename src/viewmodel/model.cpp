#include "viewmodel/model.hpp"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QNetworkReply>
#include <QPointer>
#include <QThreadPool>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "agent/agent.hpp"
#include "core/category_texts.hpp"
#include "core/identifiers.hpp"
#include "core/records.hpp"
#include "core/settings.hpp"
#include "core/version.hpp"
#include "viewmodel/manifest_fetch.hpp"
#include "viewmodel/version_order.hpp"

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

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

Model::Model(QObject* parent) : Model(Seams{}, parent) {}

Model::Model(Seams seams, QObject* parent)
    : QObject(parent), seams_(std::move(seams)), scan_(seams_.preview) {
  disk_ = Cleaner::diskInfo();
  busy_ = false;
  latestVersion_.clear();
  latestURL_ = QString::fromStdString(Cz::updateServer() + "/dl/tavrin.dmg");
  checkingUpdate_ = false;
  updateChecked_ = false;
  settings_.scheduleOn = Cz::scheduleOn();
  settings_.scheduleHours = Cz::scheduleHours();
  settings_.thresholdOn = Cz::thresholdOn();
  settings_.thresholdPct = Cz::thresholdPct();
  settings_.launchAtLogin = Cz::launchAtLogin();
  settings_.cats = toVariant(Cz::cats());
  stored_ = settings_;
  lastReport_ = QString::fromStdString(Cz::lastReport());
  totalFreed_ = Cz::totalFreed();
  // Opening the window repairs a missing or superfluous agent.
  Cz::syncAgentWithConfig();

  for (const auto signal : {&Model::scheduleOnChanged, &Model::scheduleHoursChanged,
                            &Model::thresholdOnChanged, &Model::thresholdPctChanged,
                            &Model::launchAtLoginChanged, &Model::catsChanged, &Model::diskChanged,
                            &Model::lastReportChanged, &Model::totalFreedChanged, &Model::busyChanged,
                            &Model::latestVersionChanged, &Model::latestURLChanged,
                            &Model::checkingUpdateChanged, &Model::updateCheckedChanged,
                            &Model::updateFailedChanged})
    connect(this, signal, this, &Model::bump);
  connect(&scan_, &viewmodel::Scan::countingChanged, this, &Model::scanningChanged);
  connect(&scan_, &viewmodel::Scan::landed, this, &Model::takePreview);

  checkUpdate();
  scan();
}

Model::~Model() {
  // A request still in flight must not call back into a model that is going away.
  for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>()) {
    reply->disconnect();
    reply->abort();
  }
}

void Model::bump() {
  ++revision_;
  emit revisionChanged();
}

void Model::setScheduleOn(bool value) { change(settings_.scheduleOn, value, &Model::scheduleOnChanged); }
void Model::setScheduleHours(qint64 value) {
  change(settings_.scheduleHours, value, &Model::scheduleHoursChanged);
}
void Model::setThresholdOn(bool value) { change(settings_.thresholdOn, value, &Model::thresholdOnChanged); }
void Model::setThresholdPct(qint64 value) {
  change(settings_.thresholdPct, value, &Model::thresholdPctChanged);
}
void Model::setLaunchAtLogin(bool value) {
  change(settings_.launchAtLogin, value, &Model::launchAtLoginChanged);
}
void Model::setCats(const QVariantMap& value) { change(settings_.cats, value, &Model::catsChanged); }

void Model::setCat(const QString& key, bool on) {
  QVariantMap next = settings_.cats;
  next.insert(key, on);
  setCats(next);
}

bool Model::catOn(const QString& key) const {
  const auto it = settings_.cats.constFind(key);
  return it == settings_.cats.cend() || it.value().toBool();
}

void Model::setDisk(const Cleaner::DiskInfo& value) {
  // Every refresh notifies, so the parts of the view that read the store redraw with it.
  disk_ = value;
  emit diskChanged();
}

bool Model::hasUpdate() const {
  return viewmodel::isNewerVersion(latestVersion_.toStdString(), Cz::currentVersion());
}

Cz::SettingsChange Model::unsaved() const {
  Cz::SettingsChange change;
  const auto differing = [](const auto& now, const auto& then, auto& out) {
    if (now != then) out = now;
  };
  differing(settings_.scheduleOn, stored_.scheduleOn, change.scheduleOn);
  differing(settings_.scheduleHours, stored_.scheduleHours, change.scheduleHours);
  differing(settings_.thresholdOn, stored_.thresholdOn, change.thresholdOn);
  differing(settings_.thresholdPct, stored_.thresholdPct, change.thresholdPct);
  differing(settings_.launchAtLogin, stored_.launchAtLogin, change.launchAtLogin);
  if (settings_.cats != stored_.cats) change.cats = toCatMap(settings_.cats);
  return change;
}

void Model::save() {
  // One transaction, so a change costs one lock and one file written however many of the
  // six it touches, and what another process stored meanwhile is left as it is.
  if (Cz::writeSettings(unsaved())) stored_ = settings_;
  Cz::syncAgentWithConfig();
  bump();
  emit saved();
}

void Model::refreshDisk() { setDisk(Cleaner::diskInfo()); }

void Model::cleanNow() {
  if (busy_) return;
  busy_ = true;
  emit busyChanged();
  // A scan still running saw the folders before this clean; its result would be stale.
  scan_.stale();
  // The worker posts its result to the application object, which outlives any model,
  // and the guard drops it if this model has gone meanwhile.
  QPointer<Model> self(this);
  QThreadPool::globalInstance()->start([self] {
    // The clean reads the selection from the store, not from this model.
    auto details = std::make_shared<Cleaner::Details>();
    Cz::doClean("手动", details.get());
    if (QCoreApplication* application = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          application, [self, details] {
            if (self) self->publishClean(*details);
          },
          Qt::QueuedConnection);
  });
}

void Model::publishClean(const Cleaner::Details& details) {
  setResisted(details);
  lastReport_ = QString::fromStdString(Cz::lastReport());
  emit lastReportChanged();
  totalFreed_ = Cz::totalFreed();
  emit totalFreedChanged();
  setDisk(Cleaner::diskInfo());
  scan();
  busy_ = false;
  emit busyChanged();
}

void Model::checkUpdate() {
  if (checkingUpdate_) return;
  checkingUpdate_ = true;
  emit checkingUpdateChanged();
  const QUrl url(QString::fromStdString(Cz::updateURL()), QUrl::StrictMode);
  if (!url.isValid()) {
    checkingUpdate_ = false;
    emit checkingUpdateChanged();
    return;
  }
  viewmodel::fetchManifest(network_, url, seams_.updateLimits,
                           [this](const viewmodel::Manifest& manifest) {
                             publishManifest(QString::fromStdString(manifest.version),
                                             QString::fromStdString(manifest.url));
                           });
}

void Model::publishManifest(const QString& version, const QString& url) {
  // A body that names no version is no manifest, whatever else it holds. Settled before
  // the check ends, so that nothing watching it sees a failed check end as up to date.
  change(updateFailed_, version.isEmpty(), &Model::updateFailedChanged);
  checkingUpdate_ = false;
  emit checkingUpdateChanged();
  if (!updateChecked_) {
    updateChecked_ = true;
    emit updateCheckedChanged();
  }
  // An empty member never clears what an earlier check found.
  if (!version.isEmpty() && version != latestVersion_) {
    latestVersion_ = version;
    emit latestVersionChanged();
  }
  if (!url.isEmpty() && url != latestURL_) {
    latestURL_ = url;
    emit latestURLChanged();
  }
}

void Model::openDownload() {
  const QUrl url(latestURL_, QUrl::StrictMode);
  if (!url.isValid()) return;
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return;
  if (url.host().isEmpty()) return;
  if (seams_.openUrl) seams_.openUrl(url);
  else QDesktopServices::openUrl(url);
}

QString Model::fmt(qint64 bytes) const { return QString::fromStdString(Cleaner::fmt(bytes)); }

QString Model::percent1(double value) const { return QString::number(value, 'f', 1); }

QString Model::thresholdEstimate(qint64 total, qint64 pct) const {
  const double product = static_cast<double>(total) * static_cast<double>(pct) / 100.0;
  // A hand-edited percentage far outside 0..100 must not overflow the conversion.
  constexpr double kMax = 9.2e18;
  std::int64_t bytes = 0;
  if (product >= kMax) bytes = std::numeric_limits<std::int64_t>::max();
  else if (product <= -kMax) bytes = std::numeric_limits<std::int64_t>::min();
  else if (product == product) bytes = static_cast<std::int64_t>(product);
  return fmt(bytes);
}

QVariantList Model::catKeys() const {
  QVariantList list;
  for (const Cz::CatKey& entry : Cz::catKeys)
    list.append(QVariantMap{{QStringLiteral("key"), text(entry.key)},
                            {QStringLiteral("title"), text(entry.title)},
                            {QStringLiteral("sub"), QString::fromStdString(Cz::catSubtitle(entry))},
                            {QStringLiteral("icon"), text(entry.icon)}});
  return list;
}

QVariantMap Model::agentState() const {
  return {{QStringLiteral("agentInstalled"), Cz::agentInstalled()},
          {QStringLiteral("anyAutoOn"), Cz::anyAutoOn()},
          {QStringLiteral("launchAtLogin"), Cz::launchAtLogin()}};
}

QString Model::currentVersion() const { return QString::fromStdString(Cz::currentVersion()); }

QString Model::shortVersion() const {
  constexpr std::string_view version = TAVRIN_VERSION;
  return version.empty() ? QStringLiteral("1.0.1") : text(version);
}
