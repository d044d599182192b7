#include "viewmodel/cleaning.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <memory>

#include "core/path_text.hpp"
#include "core/records.hpp"
#include "core/settings.hpp"
#include "core/why_text.hpp"
#include "viewmodel/last_report.hpp"

namespace viewmodel {

Cleaning::Cleaning(DiskModel& disk, Preview& preview, QObject* parent)
    : QObject(parent),
      disk_(disk),
      preview_(preview),
      lastReport_(shownLastReport(Cz::lastReport())),
      totalFreed_(Cz::totalFreed()) {}

void Cleaning::start() {
  if (busy_) return;
  busy_ = true;
  emit busyChanged();
  preview_.stale();
  // The worker posts its result to the application object, which outlives any model,
  // and the guard drops it if this model has gone meanwhile.
  QPointer<Cleaning> self(this);
  QThreadPool::globalInstance()->start([self] {
    // The clean reads the selection from the store, not from the window's settings.
    auto details = std::make_shared<Cleaner::Details>();
    Cz::doClean("手动", details.get());
    if (QCoreApplication* application = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          application, [self, details] {
            if (self) self->publish(*details);
          },
          Qt::QueuedConnection);
  });
}

void Cleaning::publish(const Cleaner::Details& details) {
  setResisted(details);
  lastReport_ = shownLastReport(Cz::lastReport());
  emit lastReportChanged();
  totalFreed_ = Cz::totalFreed();
  emit totalFreedChanged();
  disk_.refresh();
  preview_.scan();
  busy_ = false;
  emit busyChanged();
}

void Cleaning::setResisted(const Cleaner::Details& details) {
  resistedCount_ = static_cast<qint64>(details.resistedCount);
  resisted_.clear();
  for (const Cleaner::Resisted& entry : details.resisted)
    resisted_.append(
        QVariantMap{{QStringLiteral("path"), QString::fromStdString(Cz::escapedPath(entry.path))},
                    {QStringLiteral("reason"), QString::fromStdString(Cz::whyText(entry.why, entry.error))}});
  emit resistedChanged();
}

}  // namespace viewmodel
