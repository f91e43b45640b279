// The sample database the program is installed with, and its copy into a
// folder of the user's: a starting point only, never written over a data
// file that is there.
#pragma once

#include <filesystem>
#include <ostream>

namespace verdant {

// The folder that holds the sample bulbs.dat and bulbs2.dat for the program
// at the given path: share/verdant/sample of the prefix it is installed in,
// else, for a program run from its build tree, the source tree's data
// folder. Empty when neither holds them.
std::filesystem::path SampleFolder(const std::filesystem::path& program);

// verdant init: creates the folder if need be and copies each sample file
// it lacks; a data file already there is kept, byte for byte. Says on out
// what it copied and kept, on err why it failed. Returns the exit status.
int CopySampleInto(const std::filesystem::path& sample, const std::filesystem::path& folder,
                   std::ostream& out, std::ostream& err);

}  // namespace verdant
