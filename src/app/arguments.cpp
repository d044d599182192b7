#include "app/arguments.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "app/qt_options.hpp"

namespace app {
namespace {

struct Switch {
  std::string_view name;
  Job job;
};

// In the order in which they win. --help and --preview come first wherever they stand: a
// user who adds either to another switch expects nothing to change. The five switches of
// the agent and the command line keep their fixed order among themselves.
constexpr Switch kSwitches[] = {
    {"--help", Job::Help},
    {"-h", Job::Help},
    {"--preview", Job::Preview},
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

Request refused(std::string why) { return {Job::Refused, false, std::move(why)}; }

}  // namespace

Request readArguments(const std::vector<std::string>& args) {
  std::size_t winner = std::size(kSwitches);
  bool json = false;
  bool report = false;  // --preview or --clean, which --json goes with
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == kJson) {
      json = true;
    } else if (const auto rank = rankOf(arg)) {
      winner = std::min(winner, *rank);
      report = report || kSwitches[*rank].job == Job::Preview || kSwitches[*rank].job == Job::Clean;
    } else if (arg.starts_with('-')) {
      const std::size_t span = qtOptionSpan(args, i);
      if (span == 0) return refused("不认识的开关 " + arg);
      // A Qt option's value is not judged (a window geometry may begin with "-"), unless
      // it is one of the switches, which count wherever they stand.
      if (span == 2 && !isSwitch(args[i + 1])) ++i;
    }
  }
  if (json && !report) return refused("--json 只能与 --preview 或 --clean 一起使用");
  if (winner == std::size(kSwitches)) return {};
  return {kSwitches[winner].job, json, {}};
}

}  // namespace app
