#include "viewmodel/manifest_fetch.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <string_view>

namespace viewmodel {
namespace {

// Errors below ContentAccessDenied belong to the connection or a proxy (refused, closed
// early, timed out, aborted, a redirect refused), and ProtocolFailure is a response that
// broke off: no whole response came. The others name an HTTP status, whose body counts.
bool failed(QNetworkReply::NetworkError error) {
  return (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
         error == QNetworkReply::ProtocolFailure;
}

}  // namespace

void fetchManifest(QNetworkAccessManager& network, const QUrl& url, FetchLimits limits,
                   std::function<void(const Manifest&)> done) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  // The version and the download address must come from the server the user set.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::SameOriginRedirectPolicy);
  request.setTransferTimeout(limits.idleMs);
  QNetworkReply* reply = network.get(request);
  // Qt stops taking data off the network once this much waits unread.
  reply->setReadBufferSize(static_cast<qint64>(kManifestLimit) + 1);
  QTimer::singleShot(limits.totalMs, reply, &QNetworkReply::abort);

  // One byte past the limit is kept, so that the reader sees a body that is too long.
  auto body = std::make_shared<QByteArray>();
  const auto take = [reply, body] {
    if (!reply->isOpen()) return;
    body->append(reply->read(static_cast<qint64>(kManifestLimit) + 1 - body->size()));
    if (static_cast<std::size_t>(body->size()) > kManifestLimit) reply->abort();
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, take, done] {
    take();
    reply->deleteLater();
    done(failed(reply->error())
             ? Manifest{}
             : parseManifest(std::string_view(body->constData(),
                                              static_cast<std::size_t>(body->size()))));
  });
}

}  // namespace viewmodel
