#pragma once
// One HTTP GET of the update manifest.
#include <functional>

#include "viewmodel/manifest.hpp"

class QNetworkAccessManager;
class QUrl;

namespace viewmodel {

// How long a manifest request may take. `idleMs` bounds a silence; `totalMs` bounds the
// whole exchange, since a server that sends a byte now and then is never idle for long.
struct FetchLimits {
  int idleMs = 12000;
  int totalMs = 15000;
};

// Starts a GET of `url` that always goes to the server (no cached copy), follows a
// redirect only to the same scheme, host and port, and is given up at either limit. The
// HTTP status plays no part: the body of a response that arrived whole is read as a
// manifest (at most kManifestLimit bytes of it are kept). A request that failed, was given
// up or was redirected elsewhere reads as an empty manifest, whatever part of a body had
// come. `done` runs exactly once, on the thread of `network`, after the request has ended.
void fetchManifest(QNetworkAccessManager& network, const QUrl& url, FetchLimits limits,
                   std::function<void(const Manifest&)> done);

}  // namespace viewmodel
