// The activity log and the recording of every clean.
#include "core/records.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "cleaner/bytes.hpp"
#include "core/date_codec.hpp"
#include "core/document.hpp"
#include "core/identifiers.hpp"
#include "core/path_text.hpp"
#include "core/settings.hpp"
#include "core/store.hpp"
#include "platform/clock.hpp"
#include "platform/places.hpp"

namespace Cz {
namespace {

// Local time as the records show it, e.g. "03-07 14:05".
std::string shortStamp() { return dates::localTime(platform::now(), "%m-%d %H:%M"); }

std::string joined(const std::vector<std::string>& lines, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += separator;
    out += lines[i];
  }
  return out;
}

}  // namespace

void log(const std::string& message) {
  std::string line = "[";
  line += dates::localTime(platform::now(), "%Y-%m-%d %H:%M:%S");
  line += "] ";
  // Whatever a message carries, it stays one line of the record, of a bounded length.
  line += oneLine(message, kLogLineLimit);
  line += '\n';
  const std::string path = logFile();
  // ~/Library/Logs always exists on a Mac; the XDG state folder often does not.
  if (platform::runningOs() == platform::Os::Linux) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  }
  // O_NONBLOCK: a FIFO in the log's place would make the open wait for a reader for ever.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return;
  // One write on an O_APPEND descriptor: the kernel places the whole line at the end, so
  // the lines of processes that log at the same moment never interleave.
  while (::write(fd, line.data(), line.size()) < 0 && errno == EINTR) {
  }
  ::close(fd);
}

namespace {

// Runs `clean` over the setup's selection unless it is refused, and records it.
template <class Clean>
std::optional<CleanReport> recordedClean(const std::string& reason, const CleanSetup& setup, Clean clean) {
  if (setup.refused) {
    log("清理（" + reason + "）：" + setup.refusalRecord);
    return std::nullopt;
  }
  // The engine can run for minutes; it runs outside the lock so settings stay writable.
  CleanReport report = clean(setup.config);
  const std::string freed = Cleaner::fmt(report.freed);

  // One transaction for all four records, so cleans ending together in several processes
  // each add their bytes and their history entry.
  Store::standard().update([&](doc::Json& d) {
    doc::setTotalFreed(d, Cleaner::plusBytes(doc::totalFreed(d), report.freed));
    doc::put(d, kLastAuto, dates::encode(platform::now()));
    doc::put(d, kLastReport, reason + " · " + shortStamp() + " · 释放 " + freed);
    std::vector<std::string> entries = doc::history(d);
    entries.push_back(shortStamp() + " " + reason + "：释放 " + freed);
    doc::setHistory(d, std::move(entries));
  });

  log("清理（" + reason + "）：释放 " + freed + " ｜ " + joined(report.lines, " / "));
  return report;
}

}  // namespace

std::optional<CleanReport> doClean(const std::string& reason, Cleaner::Details* details) {
  return doClean(reason, cleanSetup(), details);
}

std::optional<CleanReport> doClean(const std::string& reason, Cleaner::RunListener& listener) {
  return doClean(reason, cleanSetup(), listener);
}

std::optional<CleanReport> doClean(const std::string& reason, const CleanSetup& setup,
                                   Cleaner::RunListener& listener) {
  return recordedClean(reason, setup, [&](const Cleaner::Config& config) { return Cleaner::runTo(config, listener); });
}

std::optional<CleanReport> doClean(const std::string& reason, const CleanSetup& setup, Cleaner::Details* details) {
  return recordedClean(reason, setup, [&](const Cleaner::Config& config) { return Cleaner::run(config, details); });
}

}  // namespace Cz
