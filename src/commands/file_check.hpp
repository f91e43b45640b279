// The check of the data files: where the program would stop reading them,
// or read something other than what a line seems to say; and, asked to,
// the mending of what has one sound reading.
#pragma once

#include <filesystem>
#include <ostream>

namespace verdant {

// Checks bulbs2.dat and bulbs.dat in the folder and reports on out, one line
// per finding and a summary per file; with fix, first mends in each what
// has one sound reading, and tells what it mended. A mend that fails is
// told on err and leaves the file as it was. The exit status: 0 when both
// files read cleanly to their end and nothing is reported, 1 otherwise.
int CheckDataFiles(const std::filesystem::path& folder, bool fix, std::ostream& out,
                   std::ostream& err);

}  // namespace verdant
