#include "app/program/RereroDidodApp.hpp"

#include <cstdlib>
#include <iostream>

#include "app/cli/catalogue.hpp"
#include "app/cli/cli.hpp"
#include "app/program/window_loader.hpp"

RereroDidodApp::RereroDidodApp(int& argc, char** argv) : argc_(argc), argv_(argv) {
  app::useMessageCatalogue();
  const std::vector<std::string> args(argv, argv + argc);
  if (const auto status = app::runCommandLine(args, std::cout, std::cerr)) {
    std::cout.flush();
    std::exit(*status);
  }
}

int RereroDidodApp::exec() { return app::openWindow(argc_, argv_); }
