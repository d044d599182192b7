#include "core/lenient_tokens.hpp"

#include <utility>

namespace Cz::lenient {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isPunctuation(char c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ',' || c == '"';
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The four hex digits at `at` of `text`, or nothing.
std::optional<char32_t> hex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  char32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return value;
}

std::optional<char> simpleEscape(char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return std::nullopt;
  }
}

}  // namespace

Token Tokens::next() {
  if (peeked_) return std::exchange(peeked_, std::nullopt).value();
  return read();
}

const Token& Tokens::peek() {
  if (!peeked_) peeked_ = read();
  return *peeked_;
}

void Tokens::skipBlanksAndComments() {
  while (at_ < text_.size()) {
    if (isBlank(text_[at_])) {
      ++at_;
    } else if (text_.substr(at_, 2) == "//") {
      const std::size_t end = text_.find('\n', at_);
      at_ = end == std::string_view::npos ? text_.size() : end + 1;
    } else if (text_.substr(at_, 2) == "/*") {
      const std::size_t end = text_.find("*/", at_ + 2);
      at_ = end == std::string_view::npos ? text_.size() : end + 2;
    } else {
      return;
    }
  }
}

Token Tokens::read() {
  skipBlanksAndComments();
  Token token;
  if (at_ >= text_.size()) return token;
  const char c = text_[at_];
  switch (c) {
    case '{':
    case '[':
      token.kind = Kind::Open;
      break;
    case '}':
    case ']':
      token.kind = Kind::Close;
      break;
    case ':': token.kind = Kind::Colon; break;
    case ',': token.kind = Kind::Comma; break;
    case '"': return readString();
    default: return readWord();
  }
  token.bracket = c;
  ++at_;
  return token;
}

Token Tokens::readString() {
  Token token;
  token.kind = Kind::String;
  ++at_;  // the opening quote
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (c == '"') {
      ++at_;
      return token;
    }
    if (c == '\n') break;  // left for the next token: the line starts afresh
    ++at_;
    if (c != '\\' || at_ >= text_.size()) {
      token.text += c;
      continue;
    }
    const char escaped = text_[at_];
    if (const std::optional<char> simple = simpleEscape(escaped)) {
      token.text += *simple;
      ++at_;
    } else if (escaped == 'u' && hex4(text_, at_ + 1)) {
      char32_t code = *hex4(text_, at_ + 1);
      at_ += 5;
      if (code >= 0xD800 && code <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
        const std::optional<char32_t> low = hex4(text_, at_ + 2);
        if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
          at_ += 6;
        }
      }
      appendUtf8(token.text, code >= 0xD800 && code <= 0xDFFF ? char32_t{0xFFFD} : code);
    } else {
      token.text += c;  // the backslash; what follows is read as it is
    }
  }
  token.broken = true;
  return token;
}

Token Tokens::readWord() {
  Token token;
  token.kind = Kind::Word;
  const std::size_t start = at_;
  while (at_ < text_.size() && !isBlank(text_[at_]) && !isPunctuation(text_[at_])) ++at_;
  token.text = text_.substr(start, at_ - start);
  return token;
}

bool isJsonLiteral(std::string_view word) {
  if (word == "true" || word == "false" || word == "null") return true;
  if (word.starts_with('-')) word.remove_prefix(1);
  if (word.empty() || word.front() < '0' || word.front() > '9') return false;
  for (const char c : word)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
      return false;
  return true;
}

}  // namespace Cz::lenient
