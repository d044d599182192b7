#include "core/keep_scan.hpp"

#include <optional>
#include <utility>

#include "core/keep_value.hpp"
#include "core/lenient_tokens.hpp"

namespace Cz {
namespace {

using lenient::Kind;
using lenient::Token;

constexpr std::string_view kKeepKey = "keep";

class Scanner {
 public:
  explicit Scanner(std::string_view text) : tokens_(text) {}

  KeepScan scan() {
    for (Token token = tokens_.next(); token.kind != Kind::End; token = tokens_.next()) {
      if (token.kind != Kind::String && token.kind != Kind::Word) continue;
      if (token.text == kKeepKey && !token.broken && followedByColon()) {
        tokens_.next();
        result_.found = true;
        readValue();
      } else if (token.text.find(kKeepKey) != std::string::npos) {
        lost();  // a keep key whose quote or colon went missing, for all this can tell
      }
    }
    return result_;
  }

 private:
  bool followedByColon() { return tokens_.peek().kind == Kind::Colon; }

  void take(const Token& string) {
    if (string.broken) lost();
    else result_.entries.push_back(string.text);
  }

  // The value after a keep key's colon.
  void readValue() {
    const Token token = tokens_.next();
    if (token.kind == Kind::Open) return readContainer(token.bracket);
    const bool named = token.kind == Kind::String && !followedByColon();
    const bool nothing = token.kind == Kind::Word && lenient::isJsonLiteral(token.text);
    if (named) take(token);
    else if (!nothing) lost();  // no value, or the next key in its place
  }

  // Everything up to the bracket that closes `opening`, without recursion, so a hostile
  // depth costs only a byte per level.
  void readContainer(char opening) {
    std::string open(1, opening);
    bool bytesNext = false;  // the last token was the key "bytes" and its colon
    while (!open.empty()) {
      const Token token = tokens_.next();
      const bool inObject = open.back() == '{';
      const bool afterBytesKey = std::exchange(bytesNext, false);
      if (token.kind == Kind::Colon && afterBytesKey) bytesNext = true;
      switch (token.kind) {
        case Kind::End: return lost();
        case Kind::Open: open += token.bracket; break;
        case Kind::Close:
          // Another bracket than the open one: this value's own end was lost.
          if (token.bracket != (inObject ? '}' : ']')) return lost();
          open.pop_back();
          break;
        case Kind::Comma: break;
        case Kind::Colon:
          if (!inObject) return lost();
          break;
        case Kind::String:
          if (!followedByColon()) {
            // The value of a "bytes" key: an entry that is no UTF-8, as its bytes in hex.
            const std::optional<std::string> bytes = afterBytesKey ? fromHex(token.text) : std::nullopt;
            if (bytes && !token.broken) result_.entries.push_back(*bytes);
            else take(token);
          } else if (!inObject) {
            return lost();  // a key where a list goes on: its "]" was lost before the next setting
          } else if (token.broken) {
            lost();
          } else if (namesPath(token.text)) {
            result_.entries.push_back(token.text);
          } else {
            bytesNext = token.text == kBytesKey;
          }
          break;
        case Kind::Word:
          if (!lenient::isJsonLiteral(token.text)) lost();
          break;
      }
    }
  }

  // Something the keep list may hold could not be made out.
  void lost() { result_.whole = false; }

  lenient::Tokens tokens_;
  KeepScan result_;
};

}  // namespace

KeepScan scanKeep(std::string_view text) { return Scanner(text).scan(); }

}  // namespace Cz
