#include <iostream>
#include <string>
#include <vector>

#include "app/cli.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  if (auto status = app::runCommandLine(args, std::cout)) return *status;
  std::cout << "tavrin: window not built yet; try --help\n";
  return 0;
}
