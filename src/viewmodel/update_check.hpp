#pragma once
// The update check: fetches the download server's manifest and says whether it names a
// newer version than the one running, and where to download it.
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

#include "viewmodel/manifest_fetch.hpp"

namespace viewmodel {

class UpdateCheck : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY latestVersionChanged)
  Q_PROPERTY(QString latestURL READ latestURL NOTIFY latestURLChanged)
  Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
  // A check has ended since the model was made.
  Q_PROPERTY(bool checked READ checked NOTIFY checkedChanged)
  // The last check that ended read no manifest: no connection, no answer in time, or an
  // answer that names no version. The header must not call that up to date.
  Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
  // Computed on every read against the running version.
  Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY latestVersionChanged)

 public:
  // How a request may stay idle and take in all, and how an address is handed to the
  // desktop (QDesktopServices when empty).
  UpdateCheck(FetchLimits limits, std::function<void(const QUrl&)> openUrl, QObject* parent = nullptr);
  ~UpdateCheck() override;

  QString latestVersion() const { return latestVersion_; }
  QString latestURL() const { return latestURL_; }
  bool checking() const { return checking_; }
  bool checked() const { return checked_; }
  bool failed() const { return failed_; }
  bool hasUpdate() const;

  // Fetches the manifest unless a fetch is running.
  Q_INVOKABLE void check();
  // Opens latestURL in the browser; only http and https addresses, since the address comes
  // from the network and a file: or custom-scheme one could open a local file or a program.
  Q_INVOKABLE void openDownload();

 signals:
  void latestVersionChanged();
  void latestURLChanged();
  void checkingChanged();
  void checkedChanged();
  void failedChanged();

 private:
  void publish(const QString& version, const QString& url);

  FetchLimits limits_;
  std::function<void(const QUrl&)> openUrl_;
  QString latestVersion_;
  QString latestURL_;
  bool checking_ = false;
  bool checked_ = false;
  bool failed_ = false;
  QNetworkAccessManager network_;  // last member: destroyed first
};

}  // namespace viewmodel
