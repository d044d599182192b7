#include "viewmodel/last_report.hpp"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

#include "cleaner/cleaner.hpp"
#include "platform/translation.hpp"

namespace viewmodel {
namespace {

// One reason of a clean, as core/records.cpp, agent/triggers.cpp and the window write them.
std::optional<QString> shownReason(const QString& reason) {
  if (reason == QStringLiteral("手动")) return QCoreApplication::translate("LastReport", "手动");
  if (reason == QStringLiteral("手动（命令行）")) return QCoreApplication::translate("LastReport", "手动（命令行）");
  static const QRegularExpression schedule(QStringLiteral("^定时（每 (\\d+) 小时）$"));
  if (const QRegularExpressionMatch m = schedule.match(reason); m.hasMatch()) {
    bool counted = false;
    const int hours = m.captured(1).toInt(&counted);
    if (!counted) return std::nullopt;
    return QCoreApplication::translate("LastReport", "定时（每 %n 小时）", "", hours);
  }
  static const QRegularExpression lowSpace(QStringLiteral("^空间不足（可用 ([\\d.]+)% ≤ (\\d+)%）$"));
  if (const QRegularExpressionMatch m = lowSpace.match(reason); m.hasMatch())
    return QCoreApplication::translate("LastReport", "空间不足（可用 %1% ≤ %2%）").arg(m.captured(1), m.captured(2));
  return std::nullopt;
}

}  // namespace

QString shownLastReport(const std::string& stored) {
  const QString text = QString::fromStdString(stored);
  static const QRegularExpression record(QStringLiteral("^(.+) · (\\d\\d-\\d\\d \\d\\d:\\d\\d) · 释放 (\\S+) (\\S+)$"));
  const QRegularExpressionMatch m = record.match(text);
  if (!m.hasMatch()) return text;
  QStringList reasons;
  for (const QString& reason : m.captured(1).split(QStringLiteral(" + "))) {
    const std::optional<QString> shown = shownReason(reason);
    if (!shown) return text;
    reasons << *shown;
  }
  const QString unit = m.captured(4) == QString::fromUtf8(Cleaner::kBytesUnit)
                           ? QString::fromStdString(platform::tr(Cleaner::kBytesUnit))
                           : m.captured(4);
  return QCoreApplication::translate("LastReport", "%1 · %2 · 释放 %3 %4")
      .arg(reasons.join(QCoreApplication::translate("LastReport", " + ")), m.captured(2), m.captured(3), unit);
}

}  // namespace viewmodel
