// Menu choice 4: the sort file searched for heights within a typed range.
#pragma once

#include "console/console.hpp"

namespace verdant {

class DataFiles;

void HeightSearch(Console& console, DataFiles& files);

}  // namespace verdant
