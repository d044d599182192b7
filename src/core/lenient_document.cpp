#include "core/lenient_document.hpp"

#include <algorithm>
#include <utility>

#include "core/lenient_tokens.hpp"
#include "core/store_text.hpp"

namespace Cz {
namespace {

using Json = nlohmann::json;
using lenient::Kind;
using lenient::Token;

// One open container: its value so far, and in an object the key whose value comes next.
struct Frame {
  Json value;
  std::string key;
  bool haveKey = false;
};

class Reader {
 public:
  Reader(std::string_view text, const std::vector<std::string_view>& names) : tokens_(text), names_(names) {}

  LenientDocument read() {
    frames_.push_back({Json::object(), {}, false});
    const Token& first = tokens_.peek();
    const bool opened = first.kind == Kind::Open && first.bracket == '{';
    if (opened) tokens_.next();
    while (step()) {
    }
    // Whatever is still open was cut off by the end of the text: it keeps what it held.
    while (frames_.size() > 1) {
      broken();
      close();
    }
    if (top().haveKey) result_.unreadable.push_back(top().key);
    result_.cutOff = opened && !closed_;
    result_.doc = std::move(frames_.front().value);
    std::sort(result_.unreadable.begin(), result_.unreadable.end());
    result_.unreadable.erase(std::unique(result_.unreadable.begin(), result_.unreadable.end()),
                             result_.unreadable.end());
    return std::move(result_);
  }

 private:
  Frame& top() { return frames_.back(); }
  bool atTopLevel() const { return frames_.size() == 1; }

  // False at the end of the text or of the outer object.
  bool step() {
    Token token = tokens_.next();
    switch (token.kind) {
      case Kind::End: return false;
      case Kind::Close:
        if (atTopLevel()) {
          closed_ = true;
          return false;
        }
        if (token.bracket != (top().value.is_object() ? '}' : ']')) broken();
        close();
        return true;
      case Kind::Comma:
        if (top().haveKey) valueMissing();
        return true;
      case Kind::Colon:
        broken();
        return true;
      default: break;
    }
    if (top().value.is_object() && !top().haveKey) {
      readKey(std::move(token));
      return true;
    }
    readValue(std::move(token));
    return true;
  }

  void readKey(Token token) {
    const bool named = (token.kind == Kind::String || token.kind == Kind::Word) && !token.broken;
    if (named && tokens_.peek().kind == Kind::Colon) {
      tokens_.next();
      top().key = std::move(token.text);
      top().haveKey = true;
      return;
    }
    // Something where a key goes: a value whose key was lost, or a key whose quote or
    // colon went missing. At the top, it may be any of the settings it names.
    if (atTopLevel()) {
      for (const std::string_view name : names_)
        if (token.text.find(name) != std::string::npos) result_.unreadable.emplace_back(name);
    } else {
      broken();
    }
    if (token.kind == Kind::Open) skipContainer();
  }

  void readValue(Token token) {
    switch (token.kind) {
      case Kind::String:
        if (token.broken) return valueMissing();
        return attach(std::move(token.text));
      case Kind::Word: {
        if (!lenient::isJsonLiteral(token.text)) return valueMissing();
        Json literal = Json::parse(token.text, nullptr, false);
        if (literal.is_discarded()) return valueMissing();
        return attach(std::move(literal));
      }
      case Kind::Open:
        if (static_cast<int>(frames_.size()) >= kMaxStoreDepth) {
          skipContainer();
          return valueMissing();
        }
        frames_.push_back({token.bracket == '{' ? Json::object() : Json::array(), {}, false});
        return;
      default: return;
    }
  }

  // The value that was to come here cannot be made out.
  void valueMissing() {
    broken();
    if (atTopLevel() && top().haveKey) {
      result_.unreadable.push_back(top().key);
      memberBroken_ = false;
    }
    top().haveKey = false;
  }

  void attach(Json value) {
    Frame& parent = top();
    if (parent.value.is_array()) {
      parent.value.push_back(std::move(value));
      return;
    }
    if (!parent.haveKey) return broken();
    parent.haveKey = false;
    if (atTopLevel() && memberBroken_) {
      memberBroken_ = false;
      result_.unreadable.push_back(parent.key);
      result_.partial[parent.key] = std::move(value);
      return;
    }
    parent.value[parent.key] = std::move(value);
  }

  void close() {
    Json value = std::move(top().value);
    frames_.pop_back();
    attach(std::move(value));
  }

  // Past a container, counting brackets only.
  void skipContainer() {
    for (std::size_t open = 1; open > 0;) {
      const Token token = tokens_.next();
      if (token.kind == Kind::End) return;
      if (token.kind == Kind::Open) ++open;
      if (token.kind == Kind::Close) --open;
    }
  }

  // Something inside the member being read could not be made out; between members, a
  // stray colon names nothing.
  void broken() {
    if (!atTopLevel() || top().haveKey) memberBroken_ = true;
  }

  lenient::Tokens tokens_;
  const std::vector<std::string_view>& names_;
  std::vector<Frame> frames_;
  bool memberBroken_ = false;
  bool closed_ = false;
  LenientDocument result_;
};

}  // namespace

LenientDocument readLeniently(std::string_view text, const std::vector<std::string_view>& names) {
  return Reader(text, names).read();
}

}  // namespace Cz
