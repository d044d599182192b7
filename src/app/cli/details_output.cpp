#include "app/cli/details_output.hpp"

#include <nlohmann/json.hpp>

#include "cleaner/bytes.hpp"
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

// One item as the JSON report writes it.
nlohmann::json itemJson(const Cleaner::Item& item) {
  nlohmann::json entry = {{"bytes", item.bytes}};
  putPath(entry, item.path);
  if (item.partial) entry["partial"] = true;
  if (!item.original.empty()) putPath(entry, item.original, "original", "originalEscaped");
  return entry;
}

nlohmann::json resistedJson(const Cleaner::Resisted& entry) {
  nlohmann::json one = {{"reason", whyKey(entry.why)}};
  putPath(one, entry.path);
  if (entry.why == Cleaner::Why::Failed || entry.why == Cleaner::Why::Permission || entry.why == Cleaner::Why::Busy)
    one["errno"] = entry.error;
  return one;
}

// `value` pretty-printed as it stands `depth` levels deep in the report: every line after
// the first indented by two blanks a level.
std::string nested(const nlohmann::json& value, int depth) {
  const std::string text = value.dump(2);
  const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

// A category's line in the user's language; Cleaner::reportLine writes it for the records.
std::string categoryLine(const std::string& name, std::int64_t bytes) {
  return platform::filled(platform::tr("%1：%2"), {platform::tr(name), Cz::shownSize(bytes)});
}

}  // namespace

void printCategoryLines(const Cleaner::Details& details, std::ostream& out) {
  for (const Cleaner::CategoryDetail& category : details.categories)
    out << "  " << categoryLine(category.name, category.bytes) << '\n';
}

TextPreview::TextPreview(std::ostream& out)
    : out_(out), batches_([this](std::vector<std::string>& lines) {
        for (const std::string& line : lines) spool_.write(line);
      }) {}

void TextPreview::begin(const std::string&) { blocks_.push_back(Block{{}, spool_.size(), 0}); }

void TextPreview::end(const Cleaner::CategoryResult& result) {
  batches_.flush();
  blocks_.back().line = categoryLine(result.name, result.freed);
  blocks_.back().to = spool_.size();
  Cleaner::addBytes(freed_, result.freed);
}

void TextPreview::item(const Cleaner::Item& item) {
  std::string line = "    ";
  line.append(Cz::shownSize(item.bytes)).append("  ").append(Cz::escapedPath(item.path));
  if (!item.original.empty())
    line.append(platform::filled(platform::tr("（原位置：%1）"), {Cz::escapedPath(item.original)}));
  line += '\n';
  batches_.add(std::move(line));
}

void TextPreview::resisted(const std::string& path, Cleaner::Why why, int error) {
  stayingListener_.resisted(path, why, error);
}

void TextPreview::finish() {
  out_ << platform::filled(platform::tr("可释放 %1"), {Cz::shownSize(freed_)}) << '\n';
  for (const Block& block : blocks_) {
    out_ << "  " << block.line << '\n';
    spool_.copyTo(out_, block.from, block.to);
  }
  printResisted(staying_, out_, true);
}

void printResisted(const Cleaner::Details& details, std::ostream& out, bool foreseen) {
  if (details.resistedCount == 0) return;
  const char* heading = foreseen ? TR_NOOP("将删不掉：%1 项") : TR_NOOP("未能删除：%1 项");
  out << "  " << platform::filled(platform::tr(heading), {std::to_string(details.resistedCount)}) << '\n';
  for (std::size_t i = 0; i < details.resisted.size() && i < kResistedShown; ++i) {
    const Cleaner::Resisted& entry = details.resisted[i];
    out << "    "
        << platform::filled(platform::tr("%1（%2）"),
                            {Cz::escapedPath(entry.path), Cz::whyText(entry.why, entry.error)})
        << '\n';
  }
}

JsonReport::JsonReport(std::ostream& out, bool withResisted)
    : out_(out),
      withResisted_(withResisted),
      keeper_(figures_, Cleaner::DetailsListener::Items::Left),
      batches_([this](std::vector<std::string>& batch) { write(batch); }) {}

void JsonReport::begin(const std::string& key) {
  out_ << (figures_.categories.empty() ? "{\n  \"categories\": [\n    {" : ",\n    {");
  out_ << "\n      \"key\": " << nlohmann::json(key).dump() << ",\n      \"items\": [";
  firstItem_ = true;
  inCategory_ = true;
  keeper_.begin(key);
}

void JsonReport::write(std::vector<std::string>& batch) {
  for (const std::string& item : batch) {
    out_ << (firstItem_ ? "\n        " : ",\n        ") << item;
    firstItem_ = false;
  }
}

void JsonReport::end(const Cleaner::CategoryResult& result) {
  batches_.flush();
  keeper_.end(result);
  out_ << (firstItem_ ? "]" : "\n      ]") << ",\n      \"bytes\": " << result.freed
       << ",\n      \"name\": " << nlohmann::json(platform::tr(result.name)).dump() << "\n    }";
  inCategory_ = false;
}

void JsonReport::item(const Cleaner::Item& item) {
  batches_.add(nested(itemJson(item), 4));
}

void JsonReport::resisted(const std::string& path, Cleaner::Why why, int error) {
  keeper_.resisted(path, why, error);
}

void JsonReport::finish() {
  // A run cut short (out of memory) inside a category still ends in valid JSON.
  if (inCategory_) end(Cleaner::CategoryResult{});
  out_ << (figures_.categories.empty() ? "{\n  \"categories\": []" : "\n  ]") << ",\n  \"freed\": " << figures_.freed;
  if (withResisted_) {
    nlohmann::json resisted = nlohmann::json::array();
    for (const Cleaner::Resisted& entry : figures_.resisted) resisted.push_back(resistedJson(entry));
    out_ << ",\n  \"resisted\": " << nested(resisted, 1) << ",\n  \"resistedCount\": " << figures_.resistedCount;
  }
  out_ << "\n}\n";
}

}  // namespace app
