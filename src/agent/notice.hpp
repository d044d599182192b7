#pragma once
// What the user is told after an automatic clean, and when.
#include <cstdint>
#include <optional>
#include <string>

#include "agent/notify.hpp"

namespace Cz {

// In the user's language, "Tavrin 已自动清理" with "释放 F，可用空间 P%" (F as shownSize
// writes it, P with one decimal), and a second line "可用空间仍然不足" when `stillLow`;
// nothing when the clean freed nothing and space is not low, as there is nothing to tell then.
std::optional<Notice> autoCleanNotice(std::int64_t freed, double freePercent, bool stillLow);

struct Told;

// After an automatic clean that freed `freed` bytes and left `freePercent` free: the
// notice, shown on the desktop (agent/notify.hpp). Space is still low when the threshold's
// trigger is on (`thresholdPct` given) and would fire again. That is told once (`told`
// remembers it): a clean that freed nothing says it again only once the share has fallen
// a point further, or risen above the threshold and fallen again (forgetLowSpace).
void announceAutoClean(std::int64_t freed, double freePercent, std::optional<std::int64_t> thresholdPct,
                       Told& told);

// After a check without a clean: once space is no longer low (or the trigger is off),
// "still low" may be told again when it next is.
void forgetLowSpace(double freePercent, std::optional<std::int64_t> thresholdPct, Told& told);

// "Tavrin 的设置文件已损坏" with `damage` (core/settings.hpp: damageText) as its text.
Notice damageNotice(const std::string& damage);

}  // namespace Cz
