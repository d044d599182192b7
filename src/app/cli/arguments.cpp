#include "app/cli/arguments.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "app/cli/keep_argument.hpp"
#include "app/cli/qt_options.hpp"
#include "platform/translation.hpp"

namespace app {
namespace {

struct Switch {
  std::string_view name;
  Job job;
};

// In the order in which they win. --help and --preview come first wherever they stand: a
// user who adds either to another switch expects nothing to change. An edit of the keep
// list comes next, before any clean: "--keep ~/x --clean" must not remove ~/x. The five
// switches of the agent and the command line keep their fixed order among themselves.
constexpr Switch kSwitches[] = {
    {"--help", Job::Help},
    {"-h", Job::Help},
    {"--preview", Job::Preview},
    {"--keep", Job::Keep},
    {"--forget", Job::Forget},
    {"--check", Job::Check},
    {"--clean", Job::Clean},
    {"--status", Job::Status},
    {"--install-agent", Job::InstallAgent},
    {"--uninstall-agent", Job::UninstallAgent},
    {"--version", Job::Version},
};
constexpr std::string_view kJson = "--json";

// The switch's place in kSwitches; std::nullopt for any other argument.
std::optional<std::size_t> rankOf(std::string_view arg) {
  const auto found = std::find_if(std::begin(kSwitches), std::end(kSwitches),
                                  [arg](const Switch& s) { return s.name == arg; });
  if (found == std::end(kSwitches)) return std::nullopt;
  return static_cast<std::size_t>(found - std::begin(kSwitches));
}

bool isSwitch(std::string_view arg) { return arg == kJson || rankOf(arg).has_value(); }

Request refused(std::string why) { return {Job::Refused, false, std::move(why), {}}; }

}  // namespace

Request readArguments(const std::vector<std::string>& args) {
  std::size_t winner = std::size(kSwitches);
  bool json = false;
  bool report = false;  // --preview or --clean, which --json goes with
  const Switch* edit = nullptr;  // --keep or --forget, which the paths after it go to
  std::vector<std::string> paths;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == kJson) {
      json = true;
    } else if (const auto rank = rankOf(arg)) {
      const Switch& found = kSwitches[*rank];
      winner = std::min(winner, *rank);
      report = report || found.job == Job::Preview || found.job == Job::Clean;
      if (found.job == Job::Keep || found.job == Job::Forget) {
        if (edit && edit->job != found.job) return refused(platform::tr("--keep 与 --forget 不能一起使用"));
        edit = &found;
      }
    } else if (edit && !arg.starts_with('-')) {
      KeepArgument path = readKeepArgument(edit->name, arg);
      if (path.entry.empty()) return refused(std::move(path.refusal));
      paths.push_back(std::move(path.entry));
    } else if (arg.starts_with('-')) {
      const std::size_t span = qtOptionSpan(args, i);
      if (span == 0) return refused(platform::filled(platform::tr("不认识的开关 %1"), {arg}));
      // A Qt option's value is not judged (a window geometry may begin with "-"), unless
      // it is one of the switches, which count wherever they stand.
      if (span == 2 && !isSwitch(args[i + 1])) ++i;
    }
  }
  if (json && !report) return refused(platform::tr("--json 只能与 --preview 或 --clean 一起使用"));
  if (edit && edit->job == Job::Forget && paths.empty()) return refused(platform::tr("--forget 后面要有路径"));
  if (winner == std::size(kSwitches)) return {};
  return {kSwitches[winner].job, json, {}, std::move(paths)};
}

}  // namespace app
