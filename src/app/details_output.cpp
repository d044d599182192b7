#include "app/details_output.hpp"

#include <nlohmann/json.hpp>

#include "core/decimal_text.hpp"
#include "core/path_text.hpp"
#include "core/why_text.hpp"
#include "platform/translation.hpp"

namespace app {
namespace {

constexpr std::size_t kResistedShown = 10;

// A stable name of each reason, for programs.
const char* whyKey(Cleaner::Why why) {
  switch (why) {
    case Cleaner::Why::Kept: return "kept";
    case Cleaner::Why::Recent: return "recent";
    case Cleaner::Why::Special: return "special";
    case Cleaner::Why::OtherFileSystem: return "other-file-system";
    case Cleaner::Why::MountPoint: return "mount-point";
    case Cleaner::Why::OtherUser: return "other-user";
    case Cleaner::Why::Permission: return "permission";
    case Cleaner::Why::Busy: return "busy";
    case Cleaner::Why::Failed: return "failed";
    case Cleaner::Why::Young: return "young";
    case Cleaner::Why::Hidden: return "hidden";
    case Cleaner::Why::Protected: return "protected";
    case Cleaner::Why::ServiceTemp: return "service-temp";
    case Cleaner::Why::TooSmall: return "too-small";
    case Cleaner::Why::Unmatched: return "unmatched";
  }
  return "failed";
}

// A path as JSON under `key`: as it is when it is UTF-8, else in the escaped form of the
// text output, marked under `escapedKey`, so that the output stays valid JSON whatever the
// bytes.
void putPath(nlohmann::json& object, const std::string& path, const char* key = "path",
             const char* escapedKey = "escaped") {
  if (Cz::validUtf8(path)) {
    object[key] = path;
  } else {
    object[key] = Cz::escapedPath(path);
    object[escapedKey] = true;
  }
}

// A category's line in the user's language; Cleaner::reportLine writes it for the records.
std::string categoryLine(const Cleaner::CategoryDetail& category) {
  return platform::filled(platform::tr("%1：%2"), {platform::tr(category.name), Cz::shownSize(category.bytes)});
}

}  // namespace

void printCategoryLines(const Cleaner::Details& details, std::ostream& out) {
  for (const Cleaner::CategoryDetail& category : details.categories) out << "  " << categoryLine(category) << '\n';
}

void printPreview(const Cleaner::Details& details, std::ostream& out) {
  out << platform::filled(platform::tr("可释放 %1"), {Cz::shownSize(details.freed)}) << '\n';
  for (const Cleaner::CategoryDetail& category : details.categories) {
    out << "  " << categoryLine(category) << '\n';
    for (const Cleaner::Item& item : category.items) {
      out << "    " << Cz::shownSize(item.bytes) << "  " << Cz::escapedPath(item.path);
      if (!item.original.empty())
        out << platform::filled(platform::tr("（原位置：%1）"), {Cz::escapedPath(item.original)});
      out << '\n';
    }
  }
}

void printResisted(const Cleaner::Details& details, std::ostream& out) {
  if (details.resistedCount == 0) return;
  out << "  " << platform::filled(platform::tr("未能删除：%1 项"), {std::to_string(details.resistedCount)}) << '\n';
  for (std::size_t i = 0; i < details.resisted.size() && i < kResistedShown; ++i) {
    const Cleaner::Resisted& entry = details.resisted[i];
    out << "    "
        << platform::filled(platform::tr("%1（%2）"),
                            {Cz::escapedPath(entry.path), Cz::whyText(entry.why, entry.error)})
        << '\n';
  }
}

void printJson(const Cleaner::Details& details, bool withResisted, std::ostream& out) {
  nlohmann::json categories = nlohmann::json::array();
  for (const Cleaner::CategoryDetail& category : details.categories) {
    nlohmann::json items = nlohmann::json::array();
    for (const Cleaner::Item& item : category.items) {
      nlohmann::json entry = {{"bytes", item.bytes}};
      putPath(entry, item.path);
      if (item.partial) entry["partial"] = true;
      if (!item.original.empty()) putPath(entry, item.original, "original", "originalEscaped");
      items.push_back(std::move(entry));
    }
    categories.push_back({{"key", category.key},
                          {"name", platform::tr(category.name)},
                          {"bytes", category.bytes},
                          {"items", std::move(items)}});
  }
  nlohmann::json report = {{"freed", details.freed}, {"categories", std::move(categories)}};
  if (withResisted) {
    nlohmann::json resisted = nlohmann::json::array();
    for (const Cleaner::Resisted& entry : details.resisted) {
      nlohmann::json one = {{"reason", whyKey(entry.why)}};
      putPath(one, entry.path);
      if (entry.why == Cleaner::Why::Failed || entry.why == Cleaner::Why::Permission ||
          entry.why == Cleaner::Why::Busy)
        one["errno"] = entry.error;
      resisted.push_back(std::move(one));
    }
    report["resisted"] = std::move(resisted);
    report["resistedCount"] = details.resistedCount;
  }
  out << report.dump(2) << '\n';
}

}  // namespace app
