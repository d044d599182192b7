// launchd: one XML property list in ~/Library/LaunchAgents, loaded with launchctl.
#include <utility>

#include "agent/agent.hpp"
#include "agent/detail.hpp"
#include "agent/scheduler.hpp"
#include "core/path_text.hpp"
#include "platform/file_text.hpp"
#include "core/identifiers.hpp"

namespace Cz {
namespace {

// XML 1.0 allows tab, line feed, carriage return and everything from U+0020 except the
// surrogates and U+FFFE, U+FFFF; nothing else can be written, not even as a reference.
bool xmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool xmlRepresentable(std::string_view text) { return eachCodePoint(text, xmlChar); }

// The first of the program arguments, as the property list holds it.
std::string programLine(const std::string& executable) {
  return "\t\t<string>" + xmlEscape(executable) + "</string>";
}

class Launchd final : public SchedulerBackend {
 public:
  Launchd(std::string plist, std::string launchctl)
      : plist_(std::move(plist)), launchctl_(std::move(launchctl)) {}

  std::string registrationFile() const override { return plist_; }

  bool write(const AgentJob& job) const override {
    detail::makeFolders(detail::parentFolder(plist_));
    const std::optional<std::string> text = launchdPlist(job);
    if (!text) return false;
    return detail::writeReplacing(plist_, *text);
  }

  void install(const AgentJob& job) const override {
    write(job);
    // Unloading first makes launchd forget the old job, so the load reads the new file.
    sh(launchctl_, {"unload", plist_});
    sh(launchctl_, {"load", plist_});
  }

  void remove() const override {
    sh(launchctl_, {"unload", plist_});
    detail::removeFile(plist_);
  }

  bool current(const AgentJob& job) const override {
    const std::optional<std::string> expected = launchdPlist(job);
    // Nothing better could be written; rewriting would only reload the job again and again.
    if (!expected) return true;
    const platform::FileText file = platform::readFileText(plist_);
    if (!file.complete) return false;
    // Its keys, and the program: values are one line each, the executable's among them.
    detail::RequiredLines required{{programLine(job.executable)}, {}};
    for (const std::string_view line : detail::lines(*expected))
      if (line.find("<key>") != std::string_view::npos) required.exact.emplace_back(line);
    return detail::holds(file.text, required);
  }

 private:
  std::string plist_;
  std::string launchctl_;
};

}  // namespace

std::optional<std::string> launchdPlist(const AgentJob& job) {
  if (!xmlRepresentable(job.executable) || !xmlRepresentable(job.logFile)) return std::nullopt;
  const std::string log = xmlEscape(job.logFile);
  // Keys in sorted order, tab-indented: the layout launchd's own tools write.
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n";
  text += "\t<key>Label</key>\n\t<string>" + xmlEscape(agentLabel) + "</string>\n";
  text += "\t<key>ProgramArguments</key>\n\t<array>\n";
  text += programLine(job.executable) + "\n";
  text += "\t\t<string>--check</string>\n\t</array>\n";
  text += std::string("\t<key>RunAtLoad</key>\n\t") + (job.runAtLoad ? "<true/>" : "<false/>") + "\n";
  text += "\t<key>StandardErrorPath</key>\n\t<string>" + log + "</string>\n";
  text += "\t<key>StandardOutPath</key>\n\t<string>" + log + "</string>\n";
  text += "\t<key>StartInterval</key>\n\t<integer>600</integer>\n";
  text += "</dict>\n</plist>\n";
  return text;
}

std::unique_ptr<SchedulerBackend> launchdBackend(std::string plistPath, std::string launchctl) {
  return std::make_unique<Launchd>(std::move(plistPath), std::move(launchctl));
}

}  // namespace Cz
