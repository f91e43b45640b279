// The line the program leaves on standard error after a fatal report, once
// the terminal is handed back: the report itself stays on the screen, and a
// script or a user reading the shell learns from this line what went wrong,
// where, and for a missing file how to get one.
#pragma once

#include <filesystem>
#include <string>

#include "base/fatal.hpp"

namespace verdant {

// "verdant: bulbs2.dat: File not found in /home/ann/garden (verdant init
// copies the sample database here)"; for a failure of no file, the message
// alone after the program's name.
std::string FatalLine(const FatalError& failure, const std::filesystem::path& data_folder);

}  // namespace verdant
