#pragma once
// Sweeps run in a process of their own, for the cases that need a private mount namespace
// or another user: the sweep helper's command line, and a shell command's output.
#include <cstdio>
#include <string>

#include "platform/clock.hpp"

namespace cleaner_test {

inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs a shell command; its standard output, and its exit status in `status`.
inline std::string run(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return output;
  }
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  status = ::pclose(pipe);
  return output;
}

// The sweep helper (`executable`, or a reachable copy of it) with the clock pinned to `now`;
// the sweep and its arguments follow.
inline std::string helper(platform::TimePoint now, const std::string& executable = TAVRIN_SWEEP_HELPER) {
  return quoted(executable) + " " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

}  // namespace cleaner_test
