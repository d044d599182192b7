#pragma once
// The window's preview of what a clean would remove: Cleaner::previewTo run off the GUI
// thread into a Listing, one walk at a time, the newest request winning. A walk that a
// newer request or a clean has made stale still ends, but its result is dropped, so what
// the window shows is never older than what it last asked for.
#include <QObject>
#include <functional>
#include <memory>

#include "cleaner/cleaner.hpp"
#include "cleaner/run_listener.hpp"
#include "viewmodel/listing.hpp"

namespace viewmodel {

class Scan : public QObject {
  Q_OBJECT

 public:
  using Preview = std::function<void(const Cleaner::Config&, Cleaner::RunListener&)>;

  // `preview` runs on the walking thread (Cleaner::previewTo outside tests), and the
  // listing keeps at most `listed` items of each category.
  explicit Scan(Preview preview, std::size_t listed = kListed, QObject* parent = nullptr);

  // From a start() or stale() until the result of the newest start() has landed.
  bool counting() const { return counting_; }
  // Previews `config`. While an earlier walk runs, this one starts when it ends, and
  // requests made meanwhile make one walk, of the newest config.
  void start(Cleaner::Config config);
  // What was previewed no longer holds (a clean has started): drops every result until
  // the next start() lands.
  void stale();

  // Blocks until no walk of any Scan runs, for tests that end their world after it.
  static void waitForAll();

 signals:
  void countingChanged();
  // The result of the newest start(), on the thread this object lives on.
  void landed(std::shared_ptr<Listing> listing);

 private:
  void launch();
  void land(quint64 generation, std::shared_ptr<Listing> listing);
  void setCounting(bool value);

  Preview preview_;
  std::size_t listed_;
  Cleaner::Config config_;
  quint64 generation_ = 0;  // advances at every start() and stale()
  bool running_ = false;    // a walk of this object runs
  bool waiting_ = false;    // a start() came while it ran
  bool counting_ = false;
};

}  // namespace viewmodel
