// The program's spine: the main loop and the way every run of it ends.
#pragma once

#include <optional>

#include "base/exit_status.hpp"
#include "base/fatal.hpp"
#include "console/console.hpp"

namespace verdant {

class DataFiles;

// Redraws the main screen and runs the chosen feature, again and again, until
// "Quit to DOS" has drawn the closing screen and closed the files.
void RunMainLoop(Console& console, DataFiles& files);

// The whole program on a given console: the main loop, and the fatal report
// or *Break* when a failure or Ctrl+C ends it early. Returns the exit status;
// the failure that ended it through the fatal report goes to failure when
// one is given, for a line to standard error once the terminal is back.
int RunProgram(Console& console, DataFiles& files, std::optional<FatalError>* failure = nullptr);

}  // namespace verdant
