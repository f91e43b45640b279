// Menu choice 7: adds plants, one line to each data file per plant.
#pragma once

#include "console/console.hpp"

namespace verdant {

class DataFiles;

// Per plant: the cultural form, its line appended to the cultural file, the
// sort form, its line appended to the sort file; then asks whether another
// plant follows. Returns to the menu on any answer but "y" or "Y".
void AddFlowerLoop(Console& console, DataFiles& files);

}  // namespace verdant
