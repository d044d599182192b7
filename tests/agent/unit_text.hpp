#pragma once
// Reading back the systemd units the agent writes, by the unit-file rules the writer
// relies on; a text that breaks them fails the calling test.
#include <string>
#include <vector>

namespace agent_test {

// The value of the first `key=` line of a unit text.
std::string unitValue(const std::string& unit, const std::string& key);

// Specifier expansion for a text that should hold none but "%%".
std::string expandSpecifiers(const std::string& text);

// The words of a command line or a path list by the quoting rules: double-quoted words
// with \\ and \" escapes, separated by blanks, specifiers expanded.
std::vector<std::string> commandWords(const std::string& line);

// The service as the agent wrote it before it had a start timeout and a sandbox, with
// `execStart` as its whole ExecStart= line and `log` as its output file.
std::string serviceWithoutSandbox(const std::string& execStart, const std::string& log);

}  // namespace agent_test
