// Menu choices 1, 2 and 3: the sort file searched by Names, Uses or
// LightColorSeason for a typed text, regardless of the case of a to z.
#pragma once

#include "console/console.hpp"

namespace verdant {

class DataFiles;

void TextSearch(Console& console, DataFiles& files, int choice);

}  // namespace verdant
