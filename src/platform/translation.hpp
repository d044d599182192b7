#pragma once
// The texts people read, in their language. The Qt-free layers write every such text in
// Chinese, the program's own language, and pass it through tr(); the command line points
// the hook at its gettext catalogue and the window at its Qt translator, so both read the
// one English catalogue of these texts (i18n/en.po). Unset, tr() gives the Chinese text
// itself: the stored records, which others read, are written without it.
#include <initializer_list>
#include <string>
#include <string_view>

// Marks a Chinese text that a table holds for its catalogue entry, to be translated where
// it is shown (xgettext's keyword, as tr is).
#define TR_NOOP(text) text

namespace platform {

// The text of `source` in the user's language.
using Translator = std::string (*)(const char* source);

// Installs `translator` for every later tr(); nullptr for none.
void setTranslator(Translator translator);

std::string tr(const char* source);
std::string tr(const std::string& source);

// The gettext domain of Tavrin's texts: the catalogues are <locale folder>/<language>/
// LC_MESSAGES/tavrin.mo.
inline constexpr const char* kMessageDomain = "tavrin";

// `source` from the C library's catalogue of kMessageDomain, as the command line has set it
// up (app/catalogue.hpp); `source` itself where none is bound.
std::string fromMessageCatalogue(const char* source);

// `pattern` with %1, %2, … replaced by `values` in order, as a translation may reorder them.
std::string filled(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace platform
