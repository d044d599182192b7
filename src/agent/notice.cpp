#include "agent/notice.hpp"

#include "agent/triggers.hpp"
#include "agent/notify.hpp"
#include "agent/told.hpp"
#include "core/decimal_text.hpp"
#include "platform/translation.hpp"

namespace Cz {

std::optional<Notice> autoCleanNotice(std::int64_t freed, double freePercent, bool stillLow) {
  if (freed <= 0 && !stillLow) return std::nullopt;
  std::string body =
      platform::filled(platform::tr("释放 %1，可用空间 %2%"), {shownSize(freed), oneDecimal(freePercent)});
  if (stillLow) body.append("\n").append(platform::tr("可用空间仍然不足"));
  return Notice{platform::tr("Tavrin 已自动清理"), std::move(body)};
}

namespace {

// The same comparison as the trigger's, so "still low" means the next check cleans again.
bool lowNow(double freePercent, std::optional<std::int64_t> thresholdPct) {
  return thresholdPct && thresholdReason(freePercent, *thresholdPct).has_value();
}

}  // namespace

void announceAutoClean(std::int64_t freed, double freePercent, std::optional<std::int64_t> thresholdPct,
                       Told& told) {
  const bool stillLow = lowNow(freePercent, thresholdPct);
  const bool lowNews = stillLow && (!told.lowAt || freePercent <= *told.lowAt - 1.0);
  if (!stillLow) told.lowAt.reset();
  if (freed <= 0 && !lowNews) return;
  if (stillLow) told.lowAt = freePercent;
  if (const std::optional<Notice> notice = autoCleanNotice(freed, freePercent, stillLow)) notifyDesktop(*notice);
}

void forgetLowSpace(double freePercent, std::optional<std::int64_t> thresholdPct, Told& told) {
  if (!lowNow(freePercent, thresholdPct)) told.lowAt.reset();
}

Notice damageNotice(const std::string& damage) { return {platform::tr("Tavrin 的设置文件已损坏"), damage}; }

}  // namespace Cz
