// Case 5's reference: the periodic check with nothing around it, linked over the Qt-free
// libraries alone, so that what `tavrin --check` costs beyond it is the program's own.
#include "agent/agent.hpp"

int main() {
  Cz::runCheck();
  return 0;
}
