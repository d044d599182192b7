#pragma once
// Runs a reference tool as a child process and times it from just before posix_spawn to
// just after waitpid on the monotonic clock, the way a user's shell would pay for it.
// The child inherits the CPU affinity, so `taskset` limits the tools like the engine.
#include <map>
#include <string>
#include <vector>

namespace bench {

struct ToolRun {
  double seconds = 0;
  int exitCode = -1;   // -1 when it did not exit normally
  std::string out;     // standard output
  std::string err;     // standard error
  std::string command; // for messages
};

// `scratch` is a folder for the child's output files; LC_ALL=C keeps the output parseable.
ToolRun runTool(const std::vector<std::string>& argv, const std::string& scratch);

// `strings` as exec and posix_spawn take an argument or environment list: pointers to
// each, then a null one. Valid while `strings` lives unchanged.
std::vector<char*> pointers(const std::vector<std::string>& strings);

// This process's environment, "NAME=value" each, with the variables of `set` in place of
// any of the same name.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& set);

std::string shellQuoted(const std::vector<std::string>& argv);

// The whole text of a file; empty when it cannot be read.
std::string fileText(const std::string& path);

}  // namespace bench
