#include "platform/translation.hpp"

#include <libintl.h>

#include <atomic>

namespace platform {
namespace {

// Set once at start, before any thread that shows a text runs; atomic all the same, as the
// window's cleaning threads read it.
std::atomic<Translator> installed{nullptr};

}  // namespace

void setTranslator(Translator translator) { installed.store(translator); }

std::string tr(const char* source) {
  const Translator translator = installed.load();
  return translator ? translator(source) : std::string(source);
}

std::string tr(const std::string& source) { return tr(source.c_str()); }

std::string fromMessageCatalogue(const char* source) { return ::dgettext(kMessageDomain, source); }

std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    const auto index = static_cast<std::size_t>(next - '1');
    if (pattern[i] == '%' && next >= '1' && next <= '9' && index < values.size()) {
      text.append(values.begin()[index]);
      ++i;
    } else {
      text.push_back(pattern[i]);
    }
  }
  return text;
}

}  // namespace platform
