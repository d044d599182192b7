#include "agent/notice.hpp"

#include "agent/check.hpp"
#include "agent/notify.hpp"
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

void announceAutoClean(std::int64_t freed, double freePercent, std::optional<std::int64_t> thresholdPct) {
  // The same comparison as the trigger's, so "still low" means the next check cleans again.
  const bool stillLow = thresholdPct && thresholdReason(freePercent, *thresholdPct).has_value();
  if (const std::optional<Notice> notice = autoCleanNotice(freed, freePercent, stillLow))
    notifyDesktop(*notice);
}

}  // namespace Cz
