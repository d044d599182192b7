#pragma once
// The disk figures of the volume that holds the home folder, from a source the model is
// given (Cleaner::diskInfo in the program; fixed figures in the window's tests).
#include <QObject>
#include <functional>

#include "cleaner/cleaner.hpp"

namespace viewmodel {

class DiskModel : public QObject {
  Q_OBJECT
  // One change signal for the three.
  Q_PROPERTY(qint64 free READ free NOTIFY changed)
  Q_PROPERTY(qint64 total READ total NOTIFY changed)
  Q_PROPERTY(double freePercent READ freePercent NOTIFY changed)

 public:
  using Source = std::function<Cleaner::DiskInfo()>;
  // Reads the figures once from `source`.
  explicit DiskModel(Source source, QObject* parent = nullptr);

  Cleaner::DiskInfo info() const { return info_; }
  qint64 free() const { return info_.free; }
  qint64 total() const { return info_.total; }
  double freePercent() const { return info_.freePercent(); }

  // Reads the figures again (one volume query). Every refresh notifies, so the parts of the
  // view that read the store redraw with it.
  Q_INVOKABLE void refresh();

 signals:
  void changed();

 private:
  Source source_;
  Cleaner::DiskInfo info_;
};

}  // namespace viewmodel
