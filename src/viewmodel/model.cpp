#include "viewmodel/model.hpp"

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "agent/agent.hpp"
#include "core/category_texts.hpp"
#include "core/decimal_text.hpp"
#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "core/version.hpp"
#include "platform/translation.hpp"

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

Model::Seams& Model::viewSeams() {
  static Seams seams;
  return seams;
}

Model::Model(QObject* parent) : Model(viewSeams(), parent) {}

Model::Model(Seams seams, QObject* parent)
    : QObject(parent),
      disk_(std::move(seams.diskInfo)),
      update_(seams.updateLimits, std::move(seams.openUrl)),
      preview_(std::move(seams.preview), seams.listed, keep_),
      cleaning_(disk_, preview_) {
  // Opening the window repairs a missing or superfluous agent.
  Cz::syncAgentWithConfig();

  using viewmodel::Cleaning;
  using viewmodel::SettingsModel;
  using viewmodel::UpdateCheck;
  for (const auto signal : {&SettingsModel::scheduleOnChanged, &SettingsModel::scheduleHoursChanged,
                            &SettingsModel::thresholdOnChanged, &SettingsModel::thresholdPctChanged,
                            &SettingsModel::launchAtLoginChanged, &SettingsModel::catsChanged,
                            &SettingsModel::saved})
    connect(&settings_, signal, this, &Model::agentStateChanged);
  connect(&disk_, &viewmodel::DiskModel::changed, this, &Model::agentStateChanged);
  for (const auto signal : {&Cleaning::lastReportChanged, &Cleaning::totalFreedChanged, &Cleaning::busyChanged})
    connect(&cleaning_, signal, this, &Model::agentStateChanged);
  for (const auto signal : {&UpdateCheck::latestVersionChanged, &UpdateCheck::latestURLChanged,
                            &UpdateCheck::checkingChanged, &UpdateCheck::checkedChanged,
                            &UpdateCheck::failedChanged})
    connect(&update_, signal, this, &Model::agentStateChanged);

  update_.check();
  preview_.scan();
}

QVariantMap Model::agentState() const {
  return {{QStringLiteral("agentInstalled"), Cz::agentInstalled()},
          {QStringLiteral("anyAutoOn"), Cz::anyAutoOn()},
          {QStringLiteral("launchAtLogin"), Cz::launchAtLogin()}};
}

QString Model::fmt(qint64 bytes) const { return QString::fromStdString(Cz::shownSize(bytes)); }

QString Model::percent1(double value) const { return QString::fromStdString(Cz::oneDecimal(value)); }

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
                            {QStringLiteral("title"), QString::fromStdString(platform::tr(std::string(entry.title)))},
                            {QStringLiteral("sub"), QString::fromStdString(Cz::catSubtitle(entry))},
                            {QStringLiteral("icon"), text(entry.icon)}});
  return list;
}

QString Model::currentVersion() const { return QString::fromStdString(Cz::currentVersion()); }

QString Model::shortVersion() const {
  constexpr std::string_view version = TAVRIN_VERSION;
  return version.empty() ? QStringLiteral("1.0.1") : text(version);
}
