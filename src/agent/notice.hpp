#pragma once
// What the user is told after an automatic clean, and when.
#include <cstdint>
#include <optional>
#include <string>

namespace Cz {

// A desktop notification's title and text.
struct Notice {
  std::string summary;
  std::string body;
};

// In the user's language, "Tavrin 已自动清理" with "释放 F，可用空间 P%" (F as shownSize
// writes it, P with one decimal), and a second line "可用空间仍然不足" when `stillLow`;
// nothing when the clean freed nothing and space is not low, as there is nothing to tell then.
std::optional<Notice> autoCleanNotice(std::int64_t freed, double freePercent, bool stillLow);

// After an automatic clean that freed `freed` bytes and left `freePercent` free: the
// notice, shown on the desktop (agent/notify.hpp). Space is still low when the threshold's
// trigger is on (`thresholdPct` given) and would fire again.
void announceAutoClean(std::int64_t freed, double freePercent, std::optional<std::int64_t> thresholdPct);

}  // namespace Cz
