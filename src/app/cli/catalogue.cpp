#include "app/cli/catalogue.hpp"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "platform/language.hpp"
#include "platform/places.hpp"
#include "platform/translation.hpp"

namespace app {
namespace {

// Where the catalogue `name` lies for the program at `executable`; "" where no place holds it.
std::string catalogueFolder(const std::string& executable, std::string_view name) {
  if (executable.empty()) return {};
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  const std::filesystem::path file = std::filesystem::path(name) / "LC_MESSAGES" / (std::string(platform::kMessageDomain) + ".mo");
  for (const std::filesystem::path& place : {folder / "share/locale", folder / TAVRIN_LOCALE_DIR_FROM_BIN})
    if (::access((place / file).c_str(), R_OK) == 0) return place.lexically_normal().string();
  return {};
}

}  // namespace

void useMessageCatalogue() {
  const platform::Language language = platform::messageLanguage();
  if (language == platform::Language::Chinese) return;  // the usual start looks for nothing
  const std::string name(platform::catalogueName(language));
  const std::string folder = catalogueFolder(platform::executablePath(), name);
  if (folder.empty()) return;
  // The language is chosen once, by messageLanguage, and gettext is told it outright rather
  // than left to read the locale itself: it ignores LANGUAGE while LC_MESSAGES is "C" or
  // "POSIX" (so LANGUAGE=de:en alone would read Chinese), and setlocale(LC_ALL, "") fails
  // where the user's locale (de_DE.UTF-8, say) is not installed. C.UTF-8, which glibc's
  // own package installs, is a locale that is not "C"; under it gettext takes the catalogue
  // LANGUAGE names. Children of this process inherit LANGUAGE: they speak the same language.
  if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) return;
  ::setenv("LANGUAGE", name.c_str(), 1);
  ::bindtextdomain(platform::kMessageDomain, folder.c_str());
  // The catalogue's UTF-8 as it is, whatever LC_CTYPE (never set by the command line) says.
  ::bind_textdomain_codeset(platform::kMessageDomain, "UTF-8");
  platform::setTranslator(platform::fromMessageCatalogue);
}

std::string errorLine(std::string_view why) { return platform::filled(platform::tr("tavrin：%1"), {why}); }

}  // namespace app
