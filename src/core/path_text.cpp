#include "core/path_text.hpp"

#include <algorithm>

namespace Cz {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0, with its code point.
std::size_t sequenceAt(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) {
    code = first;
    return 1;
  }
  std::size_t length;
  char32_t least;
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    least = 0x80;
    code = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    least = 0x800;
    code = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    least = 0x10000;
    code = first & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool control(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

bool eachCodePoint(std::string_view text, const std::function<bool(char32_t)>& accept) {
  char32_t code;
  while (!text.empty()) {
    const std::size_t length = sequenceAt(text, code);
    if (length == 0 || !accept(code)) return false;
    text.remove_prefix(length);
  }
  return true;
}

bool validUtf8(std::string_view text) {
  return eachCodePoint(text, [](char32_t) { return true; });
}

namespace {

// `text` with a newline and a tab as "\n" and "\t", a backslash as "\\" when `backslash`,
// and every byte of a control character or of no valid UTF-8 as "\xHH"; at most `limit`
// bytes are written, whole characters only, and "…" marks a cut.
std::string escaped(std::string_view text, bool backslash, std::size_t limit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(std::min(text.size(), limit));
  std::string piece;
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t sequence = sequenceAt(text, code);
    const std::size_t length = sequence > 0 ? sequence : 1;  // an invalid byte alone
    piece.clear();
    if (sequence > 0 && code == '\n') {
      piece = "\\n";
    } else if (sequence > 0 && code == '\t') {
      piece = "\\t";
    } else if (sequence > 0 && code == '\\' && backslash) {
      piece = "\\\\";
    } else if (sequence > 0 && !control(code)) {
      piece = text.substr(0, length);
    } else {
      for (std::size_t i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        piece += "\\x";
        piece += kHex[b >> 4];
        piece += kHex[b & 0xF];
      }
    }
    if (out.size() + piece.size() > limit) {
      out += "…";
      break;
    }
    out += piece;
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace

std::string escapedPath(std::string_view path) { return escaped(path, true, std::string_view::npos); }

std::string oneLine(std::string_view text, std::size_t limit) { return escaped(text, false, limit); }

}  // namespace Cz
