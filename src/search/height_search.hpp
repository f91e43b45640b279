// Menu choice 4: the sort file searched for heights within a typed range.
#pragma once

#include "console/console.hpp"
#include "data/data_files.hpp"

namespace verdant {

void HeightSearch(Console& console, DataFiles& files);

}  // namespace verdant
