#include "core/decimal_text.hpp"

#include <charconv>

namespace Cz {

std::string oneDecimal(double value) {
  char text[512];  // room for the largest double in fixed notation
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  return error == std::errc() ? std::string(text, end) : std::string("0.0");
}

}  // namespace Cz
