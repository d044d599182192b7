#include "app/cli/cli.hpp"

#include <exception>

#include <nlohmann/json.hpp>

#include "agent/agent.hpp"
#include "app/cli/arguments.hpp"
#include "app/cli/catalogue.hpp"
#include "app/cli/details_output.hpp"
#include "app/cli/keep_command.hpp"
#include "cleaner/cleaner.hpp"
#include "cleaner/run_listener.hpp"
#include "core/date_codec.hpp"
#include "core/decimal_text.hpp"
#include "core/identifiers.hpp"
#include "core/records.hpp"
#include "core/settings.hpp"
#include "core/store.hpp"
#include "platform/translation.hpp"

namespace app {
namespace {

// In the user's language where it is printed.
constexpr const char* kUsage = TR_NOOP(
    "用法：tavrin [开关]\n"
    "  （无开关）          打开窗口（也接受 Qt 的窗口选项，如 -platform、-style）\n"
    "  --check             后台检查：到了定时或空间不足时清理一次\n"
    "  --clean             立即清理，并打印释放了多少\n"
    "  --status            以 JSON 打印磁盘空间与设置\n"
    "  --install-agent     安装并加载后台代理\n"
    "  --uninstall-agent   卸载并删除后台代理\n"
    "  --help, -h          打印本说明\n"
    "  --version           打印版本\n"
    "  --preview           列出立即清理会删除的内容，什么都不删\n"
    "  --json              与 --preview 或 --clean 一起：以 JSON 打印每一项\n"
    "  --keep [路径…]      把路径（绝对路径或 ~/…）加进保留列表；不带路径时列出保留列表\n"
    "  --forget 路径…      把路径从保留列表中去掉\n");

// ISO 8601 in UTC with whole seconds, "" when there is no date.
std::string isoUtc(const std::optional<Cz::Date>& date) {
  return date ? Cz::dates::toIso8601(*date, false) : std::string();
}

// Cleans with `setup` unless it is refused; then prints nothing (the clean logs why).
void printClean(bool json, const Cz::CleanSetup& setup, std::ostream& out) {
  if (json) {
    JsonReport report(out, true);
    if (!Cz::doClean("手动（命令行）", setup, report)) return;
    report.finish();
    return;
  }
  Cleaner::Details details;  // the categories' figures and what resisted; the items are not printed
  Cleaner::DetailsListener resisting(details, Cleaner::DetailsListener::Items::Left);
  const std::optional<CleanReport> report = Cz::doClean("手动（命令行）", setup, resisting);
  if (!report) return;
  // The report's lines are the records'; the same figures are shown from the details.
  out << platform::filled(platform::tr("释放 %1"), {Cz::shownSize(report->freed)}) << '\n';
  printCategoryLines(details, out);
  printResisted(details, out);
}

// Prints nothing while `setup` is refused: a list made without the keep list would show
// what is kept as going.
void printPreviewOf(bool json, const Cz::CleanSetup& setup, std::ostream& out) {
  if (setup.refused) return;
  if (json) {
    // What the clean would find resisting, as the clean's own report lists it.
    JsonReport report(out, true);
    Cleaner::previewTo(setup.config, report);
    report.finish();
  } else {
    TextPreview preview(out);
    Cleaner::previewTo(setup.config, preview);
    preview.finish();
  }
}

// Runs a clean or a preview of one reading of the store; what the user must hear of the
// settings file, "" when it is sound.
std::string cleanOrPreview(const Request& request, std::ostream& out) {
  const Cz::StoreReading reading = Cz::Store::standard().load();
  const Cz::CleanSetup setup = Cz::cleanSetup(reading);
  if (request.job == Job::Preview) printPreviewOf(request.json, setup, out);
  else printClean(request.json, setup, out);
  return Cz::damageText(reading);
}

}  // namespace

std::string statusJson() {
  const Cleaner::DiskInfo d = Cleaner::diskInfo();
  const nlohmann::json status = {
      {"agentInstalled", Cz::agentInstalled()},
      {"freeBytes", d.free},
      {"freePercent", Cz::oneDecimal(d.freePercent())},
      {"lastAuto", isoUtc(Cz::lastAuto())},
      {"scheduleHours", Cz::scheduleHours()},
      {"scheduleOn", Cz::scheduleOn()},
      {"thresholdOn", Cz::thresholdOn()},
      {"thresholdPct", Cz::thresholdPct()},
      {"totalBytes", d.total},
      {"totalFreed", Cz::totalFreed()},
      {"version", Cz::kStatusFormatVersion},
  };
  // nlohmann's object keeps its keys sorted; replace guards against a stray byte in a path.
  return status.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<int> runCommandLine(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err) {
  const Request request = readArguments(args);
  if (request.job == Job::Window) return std::nullopt;
  if (request.job == Job::Refused) {
    err << errorLine(request.refusal) << '\n' << platform::tr(kUsage);
    err.flush();
    return 2;
  }
  // Every switch ends with status 0 and nothing on standard error: a failure inside an
  // action (even an exception that should not happen) ends it quietly instead of letting
  // the runtime print a message and abort. Only a clean (the check's among them) or a
  // preview of a damaged settings file says so, with status 1: the user must mend the
  // file. So does an edit of the keep list that did not happen, since the user asked for
  // nothing else.
  try {
    std::string complaint;
    switch (request.job) {
      case Job::Help: out << platform::tr(kUsage); break;
      case Job::Preview:
      case Job::Clean: complaint = cleanOrPreview(request, out); break;
      case Job::Keep:
        return request.paths.empty() ? listKeep(out, err) : keepPaths(request.paths, err);
      case Job::Forget: return forgetPaths(request.paths, err);
      case Job::Check: complaint = Cz::runCheck(); break;
      case Job::Status: out << statusJson() << '\n'; break;
      case Job::InstallAgent: Cz::installAgent(); break;
      case Job::UninstallAgent: Cz::removeAgent(); break;
      case Job::Version: out << Cz::currentVersion() << '\n'; break;
      case Job::Window:
      case Job::Refused: break;
    }
    out.flush();
    if (!complaint.empty()) {
      err << errorLine(complaint) << '\n';
      err.flush();
      return 1;
    }
  } catch (...) {
  }
  return 0;
}

}  // namespace app
