#pragma once
// The tokens of a text that was meant to be JSON but may not be: a hand edit with a
// comment, a trailing comma, a missing quote or bracket, or a file cut off. Nothing is
// rejected; each token says what it is, and a reader decides what it can still trust.
// A string ends at its quote, or broken at a line feed or at the end of the text: the
// store writes every string on one line with its line feeds escaped, so a raw line feed
// in a string means its closing quote was lost, and the next line starts afresh.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Cz::lenient {

enum class Kind {
  Open,    // "{" or "["
  Close,   // "}" or "]"
  Colon,
  Comma,
  String,  // a quoted string, its escapes decoded
  Word,    // anything else up to the next blank or punctuation: true, 12, an unquoted name
  End,
};

struct Token {
  Kind kind = Kind::End;
  char bracket = 0;     // Open and Close: which one
  std::string text;     // String: decoded; Word: as written
  bool broken = false;  // String: its closing quote is missing
};

// Reads tokens one at a time, skipping blanks and comments (// to the end of the line,
// /* to */). Strings decode JSON's escapes, \uXXXX with surrogate pairs as UTF-8 (a lone
// surrogate as U+FFFD); an escape JSON does not know stays as written.
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  Token next();
  const Token& peek();

 private:
  Token read();
  void skipBlanksAndComments();
  Token readString();
  Token readWord();

  std::string_view text_;
  std::size_t at_ = 0;
  std::optional<Token> peeked_;
};

// Whether a word is one of JSON's own values, true, false, null or a number: a value that
// names nothing.
bool isJsonLiteral(std::string_view word);

}  // namespace Cz::lenient
