#include "app/cli/keep_command.hpp"

#include <algorithm>
#include <functional>

#include "app/cli/catalogue.hpp"
#include "core/identifiers.hpp"
#include "core/keep_entry.hpp"
#include "core/path_text.hpp"
#include "core/settings.hpp"
#include "platform/places.hpp"
#include "platform/translation.hpp"

namespace app {
namespace {

using List = std::vector<std::string>;

int failed(std::ostream& err, const std::string& why) {
  err << errorLine(why) << '\n';
  err.flush();
  return 1;
}

// Runs `change` on the stored list in one locked edit; `done` says whether a list has what
// was asked. Nothing is written when the list already has it, so a repeated command leaves
// the file untouched (and makes none where there is none).
int edit(const std::function<void(List&)>& change, const std::function<bool(const List&)>& done,
         std::ostream& err) {
  const Cz::KeepReading before = Cz::keepReading();
  if (before.lost) return failed(err, Cz::keepLostText());
  if (done(before.entries)) return 0;
  bool ran = false;  // the store lets no change run while it cannot keep the list
  const List after = Cz::editKeep([&](List& list) {
    ran = true;
    change(list);
  });
  if (ran && done(after)) return 0;
  // Refused because the file cannot be replaced as it is: why, as a clean would say it.
  if (const Cz::KeepReading now = Cz::keepReading(); now.refused) return failed(err, now.damage);
  return failed(err, platform::filled(platform::tr("设置文件写不进去，保留列表没有改：%1"),
                                      {Cz::escapedPath(Cz::settingsFile())}));
}

}  // namespace

int keepPaths(const std::vector<std::string>& paths, std::ostream& err) {
  const auto names = [](const List& list, const std::string& path) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return Cz::samePlace(e, path); });
  };
  return edit(
      [&](List& list) {
        for (const std::string& path : paths)
          if (!names(list, path)) list.push_back(path);
      },
      [&](const List& list) {
        return std::all_of(paths.begin(), paths.end(), [&](const std::string& p) { return names(list, p); });
      },
      err);
}

int forgetPaths(const std::vector<std::string>& paths, std::ostream& err) {
  const auto named = [&](const std::string& entry) {
    return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return Cz::samePlace(entry, p); });
  };
  return edit([&](List& list) { std::erase_if(list, named); },
              [&](const List& list) { return std::none_of(list.begin(), list.end(), named); }, err);
}

int listKeep(std::ostream& out, std::ostream& err) {
  const Cz::KeepReading reading = Cz::keepReading();
  for (const std::string& entry : reading.entries) out << Cz::escapedPath(entry) << '\n';
  out.flush();
  return reading.lost ? failed(err, Cz::keepLostText()) : 0;
}

}  // namespace app
