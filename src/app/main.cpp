// Verdant: a reference database of flowering plants in an 80 x 25 terminal.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>

#include "app/main_loop.hpp"
#include "console/console.hpp"
#include "console/screen.hpp"
#include "console/tty_terminal.hpp"
#include "data/data_files.hpp"

namespace {

constexpr int kExitNotATerminal = 2;

int RunOnTheTerminal() {
  verdant::Screen screen;
  verdant::TtyTerminal terminal(screen);
  verdant::Console console(screen, terminal);
  verdant::DataFiles files;
  files.CallBetweenReads([&console] { console.KeepUp(); });
  const int status = verdant::RunProgram(console, files);
  terminal.Restore();
  return status;
}

}  // namespace

int main() {
  if (!verdant::IsInteractiveTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    std::fputs("verdant: needs a terminal: standard input and output must both be one\n", stderr);
    return kExitNotATerminal;
  }
  // Past a file-size limit an append must fail with EFBIG, so it is cut back
  // and reported as "Disk full", instead of the signal killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return RunOnTheTerminal();
  } catch (const std::exception& failure) {
    // Only taking over the terminal can fail here; RunProgram reports the rest.
    std::fprintf(stderr, "verdant: cannot use the terminal: %s\n", failure.what());
    return verdant::kExitFatal;
  }
}
