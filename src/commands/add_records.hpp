// The command add: records read in the form the commands print them,
// appended to their data file as choice 7 stores a plant's, all of them
// or, when one cannot be stored, none.
#pragma once

#include <filesystem>

#include "commands/script_commands.hpp"

namespace verdant {

// Reads every record of the request's input before anything is written;
// then, unless it is a dry run, appends their lines under one lock. Says
// on err what was added, or what is wrong and where. The exit status: 0
// done, 1 for input it refuses or cannot read, or a data file it cannot
// write (which is left as it was).
int AddRecords(const AddRequest& request, OutputFormat format, const std::filesystem::path& folder,
               const CommandStreams& streams);

}  // namespace verdant
