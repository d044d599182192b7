#include "viewmodel/manifest_fetch.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>
#include <string_view>

namespace viewmodel {

void fetchManifest(QNetworkAccessManager& network, const QUrl& url, int idleTimeoutMs,
                   std::function<void(const Manifest&)> done) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setTransferTimeout(idleTimeoutMs);
  QNetworkReply* reply = network.get(request);

  struct Body {
    QByteArray bytes;
    bool tooLarge = false;
  };
  auto body = std::make_shared<Body>();
  const auto take = [reply, body] {
    if (body->tooLarge || !reply->isOpen()) return;
    body->bytes += reply->readAll();
    if (static_cast<std::size_t>(body->bytes.size()) > kManifestLimit) {
      // Stop reading as soon as the limit is passed instead of buffering the rest.
      body->tooLarge = true;
      body->bytes.clear();
      reply->abort();
    }
  };
  QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, take, done] {
    take();
    reply->deleteLater();
    done(body->tooLarge
             ? Manifest{}
             : parseManifest(std::string_view(body->bytes.constData(),
                                              static_cast<std::size_t>(body->bytes.size()))));
  });
}

}  // namespace viewmodel
