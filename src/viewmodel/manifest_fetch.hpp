#pragma once
// One HTTP GET of the update manifest.
#include <functional>

#include "viewmodel/manifest.hpp"

class QNetworkAccessManager;
class QUrl;

namespace viewmodel {

// Starts a GET of `url` that always goes to the server (no cached copy) and is given up
// once it has been idle for `idleTimeoutMs`. The HTTP status plays no part: whatever body
// arrived is read as a manifest, and a failed request reads as an empty one. `done` runs
// exactly once, on the thread of `network`, after the request has ended.
void fetchManifest(QNetworkAccessManager& network, const QUrl& url, int idleTimeoutMs,
                   std::function<void(const Manifest&)> done);

}  // namespace viewmodel
