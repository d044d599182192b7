#include "viewmodel/scan.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <utility>

namespace viewmodel {
namespace {

// Walks have a thread of their own, so a clean, which runs on the global pool, never waits
// behind one. The application owns it: its end waits for a walk still running, rather than
// tearing down what the walk reads.
QThreadPool& walkers() {
  static QThreadPool* const pool = [] {
    auto* made = new QThreadPool(QCoreApplication::instance());
    made->setMaxThreadCount(1);
    return made;
  }();
  return *pool;
}

}  // namespace

Scan::Scan(Preview preview, std::size_t listed, QObject* parent)
    : QObject(parent), preview_(std::move(preview)), listed_(listed) {}

void Scan::start(Cleaner::Config config) {
  config_ = std::move(config);
  ++generation_;
  setCounting(true);
  if (running_) waiting_ = true;
  else launch();
}

void Scan::stale() {
  ++generation_;
  setCounting(true);
}

void Scan::waitForAll() { walkers().waitForDone(); }

void Scan::launch() {
  running_ = true;
  waiting_ = false;
  // The result goes to the application object, which outlives any Scan, and the guard
  // drops it when this one has gone meanwhile.
  QPointer<Scan> self(this);
  walkers().start([self, generation = generation_, preview = preview_, listed = listed_, config = config_] {
    ListingListener listener(listed);
    preview(config, listener);
    auto listing = std::make_shared<Listing>(std::move(listener).take());
    if (QCoreApplication* application = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          application, [self, generation, listing = std::move(listing)]() mutable {
            if (self) self->land(generation, std::move(listing));
          },
          Qt::QueuedConnection);
  });
}

void Scan::land(quint64 generation, std::shared_ptr<Listing> listing) {
  running_ = false;
  if (waiting_) {
    launch();
    return;
  }
  if (generation != generation_) return;
  counting_ = false;
  emit landed(std::move(listing));
  emit countingChanged();
}

void Scan::setCounting(bool value) {
  if (counting_ == value) return;
  counting_ = value;
  emit countingChanged();
}

}  // namespace viewmodel
