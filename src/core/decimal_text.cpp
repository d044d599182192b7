#include "core/decimal_text.hpp"

#include <charconv>

#include "cleaner/cleaner.hpp"
#include "platform/translation.hpp"

namespace Cz {

std::string oneDecimal(double value) {
  char text[512];  // room for the largest double in fixed notation
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  return error == std::errc() ? std::string(text, end) : std::string("0.0");
}

std::string shownSize(std::int64_t bytes) { return Cleaner::fmt(bytes, platform::tr(Cleaner::kBytesUnit)); }

}  // namespace Cz
