#pragma once
// The command line of the benchmark.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Options {
  std::int64_t files = 1000000;
  std::int64_t folders = -1;  // < 0: files / 20
  int runs = 5;
  int warmups = 1;
  std::uint64_t seed = 20261221;
  std::string dir;            // scratch folder; empty: the one beside the build
  std::string cases = "123456789ti";
  bool keep = false;
  bool makeTree = false;      // only generate the first case's tree and keep it (for profiling)
  // Internal: run one engine call for the memory probe.
  std::string probeOp, probePath;
  // Internal: run one program and report what it cost (process.hpp).
  std::vector<std::string> measure;
};

// Exits with a message on a bad command line.
Options parseOptions(int argc, char** argv);

}  // namespace bench
