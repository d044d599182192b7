#pragma once
// What a command line asks for, decided before anything runs: one job, the window, or a
// refusal. A command line that the program does not understand does nothing, since a user
// who added a switch it does not know (a dry run, say) expects nothing to be deleted.
// Standard library only.
#include <string>
#include <vector>

namespace app {

enum class Job {
  Help, Preview, Keep, Forget, Check, Clean, Status, InstallAgent, UninstallAgent, Version, Window, Refused
};

struct Request {
  Job job = Job::Window;
  bool json = false;    // --json, beside --preview or --clean
  std::string refusal;  // for Job::Refused: what was wrong, for its one line
  // For Job::Keep and Job::Forget: the paths, as the keep list stores them
  // (keep_argument.hpp); none for Job::Keep lists the keep list.
  std::vector<std::string> paths;
};

// `args` begins with the program. Each switch is a whole argument, spelled exactly. The one
// that runs is the first present in this order: --help (or -h), --preview, --keep,
// --forget, --check, --clean, --status, --install-agent, --uninstall-agent, --version.
// After --keep or --forget, every argument that does not begin with "-" (and is no Qt
// option's value) is one of its paths. Refused: an argument that begins with "-" and is
// neither a switch nor one of Qt's options (qt_options.hpp), --json without --preview or
// --clean, a path that readKeepArgument refuses, --forget without a path, and --keep with
// --forget. Other arguments are ignored.
Request readArguments(const std::vector<std::string>& args);

}  // namespace app
