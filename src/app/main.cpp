// Verdant: a reference database of flowering plants in an 80 x 25 terminal.
#include <unistd.h>

#include <cstdio>

#include "app/main_loop.hpp"
#include "console/console.hpp"
#include "console/screen.hpp"
#include "console/tty_terminal.hpp"
#include "data/data_files.hpp"

namespace {

constexpr int kExitNotATerminal = 2;

}  // namespace

int main() {
  if (!verdant::IsInteractiveTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    std::fputs("verdant: needs a terminal: standard input and output must both be one\n", stderr);
    return kExitNotATerminal;
  }
  verdant::Screen screen;
  verdant::TtyTerminal terminal(screen);
  verdant::Console console(screen, terminal);
  verdant::DataFiles files;
  const int status = verdant::RunProgram(console, files);
  terminal.Restore();
  return status;
}
