#pragma once
// The program entry. Constructing it runs the command-line dispatch before anything of Qt
// exists, so a --check from the agent never loads the window or needs a display; a switch
// ends the process there. Without one, exec() loads the window's shared module, and with
// it Qt, and opens the window.
#include <string>
#include <vector>

class RereroDidodApp {
 public:
  RereroDidodApp(int& argc, char** argv);
  RereroDidodApp(const RereroDidodApp&) = delete;
  RereroDidodApp& operator=(const RereroDidodApp&) = delete;

  // Runs the window until the user quits; hands over to a window already open instead.
  // 1 when the window's module cannot be loaded.
  int exec();

 private:
  int& argc_;
  char** argv_;
};
