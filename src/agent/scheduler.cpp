#include "agent/scheduler.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "agent/detail.hpp"
#include "core/identifiers.hpp"
#include "platform/atomic_file.hpp"
#include "platform/places.hpp"

namespace Cz {
namespace detail {

void makeFolders(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

std::string parentFolder(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool writeReplacing(const std::string& path, std::string_view bytes) {
  // Never truncated in place: a manager that reads the unit meanwhile, or a crash, would
  // find it half written. The temporary name ends in no unit's suffix, so a leftover is
  // never taken for a unit.
  const std::string name = std::filesystem::path(path).filename().string();
  return platform::replaceFile(path, bytes, name + ".tmp-" + std::to_string(::getpid()), 0644);
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    out.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

bool holds(std::string_view text, const RequiredLines& required) {
  // Whole lines are found as "\n<line>\n" in the text framed the same way, which also
  // finds an exact entry that spans lines (a path may hold a line feed).
  std::string framed;
  framed.reserve(text.size() + 2);
  framed += '\n';
  framed += text;
  if (text.empty() || text.back() != '\n') framed += '\n';
  for (const std::string& entry : required.exact)
    if (framed.find("\n" + entry + "\n") == std::string::npos) return false;
  for (const std::string& key : required.keys)
    if (framed.find("\n" + key) == std::string::npos) return false;
  return true;
}

}  // namespace detail

std::string xmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string unitSpecifierEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

std::string unitQuotedWord(std::string_view word) {
  std::string out = "\"";
  for (const char c : word) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

std::string serviceUnitName() { return std::string(agentLabel) + ".service"; }
std::string timerUnitName() { return std::string(agentLabel) + ".timer"; }

std::string launchctlPath() { return platform::systemPath("/bin/launchctl"); }

std::unique_ptr<SchedulerBackend> platformBackend() {
  if (platform::runningOs() == platform::Os::MacOS)
    return launchdBackend(agentPlist(), launchctlPath());
  // agentPlist() is the timer; the service sits beside it.
  return systemdBackend(detail::parentFolder(agentPlist()));
}

}  // namespace Cz
