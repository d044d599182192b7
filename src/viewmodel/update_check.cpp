#include "viewmodel/update_check.hpp"

#include <QDesktopServices>
#include <QNetworkReply>
#include <utility>

#include "core/identifiers.hpp"
#include "core/settings.hpp"
#include "viewmodel/version_order.hpp"

namespace viewmodel {

UpdateCheck::UpdateCheck(FetchLimits limits, std::function<void(const QUrl&)> openUrl, QObject* parent)
    : QObject(parent),
      limits_(limits),
      openUrl_(std::move(openUrl)),
      latestURL_(QString::fromStdString(Cz::updateServer() + "/dl/tavrin.dmg")) {}

UpdateCheck::~UpdateCheck() {
  // A request still in flight must not call back into a check that is going away.
  for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>()) {
    reply->disconnect();
    reply->abort();
  }
}

bool UpdateCheck::hasUpdate() const {
  return isNewerVersion(latestVersion_.toStdString(), Cz::currentVersion());
}

void UpdateCheck::check() {
  if (checking_) return;
  checking_ = true;
  emit checkingChanged();
  const QUrl url(QString::fromStdString(Cz::updateURL()), QUrl::StrictMode);
  if (!url.isValid()) {
    checking_ = false;
    emit checkingChanged();
    return;
  }
  fetchManifest(network_, url, limits_, [this](const Manifest& manifest) {
    publish(QString::fromStdString(manifest.version), QString::fromStdString(manifest.url));
  });
}

void UpdateCheck::publish(const QString& version, const QString& url) {
  // A body that names no version is no manifest, whatever else it holds. Settled before
  // the check ends, so that nothing watching it sees a failed check end as up to date.
  if (failed_ != version.isEmpty()) {
    failed_ = version.isEmpty();
    emit failedChanged();
  }
  checking_ = false;
  emit checkingChanged();
  if (!checked_) {
    checked_ = true;
    emit checkedChanged();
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

void UpdateCheck::openDownload() {
  const QUrl url(latestURL_, QUrl::StrictMode);
  if (!url.isValid()) return;
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return;
  if (url.host().isEmpty()) return;
  if (openUrl_) openUrl_(url);
  else QDesktopServices::openUrl(url);
}

}  // namespace viewmodel
