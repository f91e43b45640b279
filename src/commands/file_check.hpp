// The check of the data files: where the program would stop reading them,
// or read something other than what a line seems to say; and, asked to,
// the mending of what has one sound reading.
#pragma once

#include <filesystem>
#include <ostream>

namespace verdant {

// Checks bulbs2.dat and bulbs.dat in the folder and reports on out. The exit
// status: 0 when both read cleanly to their end, 1 when anything is reported.
int CheckDataFiles(const std::filesystem::path& folder, bool fix, std::ostream& out,
                   std::ostream& err);

}  // namespace verdant
