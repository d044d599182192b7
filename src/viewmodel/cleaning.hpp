#pragma once
// A clean from the window: run on a worker thread, one at a time, and its outcome: the
// last report, the total freed so far and what could not be removed.
#include <QObject>
#include <QString>
#include <QVariantList>

#include "cleaner/cleaner.hpp"
#include "viewmodel/disk_model.hpp"
#include "viewmodel/preview.hpp"

namespace viewmodel {

class Cleaning : public QObject {
  Q_OBJECT
  // From start() until the clean's results are published.
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(QString lastReport READ lastReport NOTIFY lastReportChanged)
  Q_PROPERTY(qint64 totalFreed READ totalFreed NOTIFY totalFreedChanged)
  // What the window's last clean could not remove: how many in all, and the first of them
  // (Cleaner::Details::kMostResisted at most) as [{path, reason}].
  Q_PROPERTY(qint64 resistedCount READ resistedCount NOTIFY resistedChanged)
  Q_PROPERTY(QVariantList resisted READ resisted NOTIFY resistedChanged)

 public:
  // Reads the last report and the total from the store. A clean's end refreshes `disk` and
  // scans `preview` again.
  Cleaning(DiskModel& disk, Preview& preview, QObject* parent = nullptr);

  bool busy() const { return busy_; }
  QString lastReport() const { return lastReport_; }
  qint64 totalFreed() const { return totalFreed_; }
  qint64 resistedCount() const { return resistedCount_; }
  QVariantList resisted() const { return resisted_; }

  // Starts a clean of the stored selection on a worker thread unless one is running. It
  // cleans nothing while the keep list cannot be read (KeepList::lostText says so).
  Q_INVOKABLE void start();

 signals:
  void busyChanged();
  void lastReportChanged();
  void totalFreedChanged();
  void resistedChanged();

 private:
  void publish(const Cleaner::Details& details);
  void setResisted(const Cleaner::Details& details);

  DiskModel& disk_;
  Preview& preview_;
  bool busy_ = false;
  QString lastReport_;
  qint64 totalFreed_ = 0;
  qint64 resistedCount_ = 0;
  QVariantList resisted_;
};

}  // namespace viewmodel
