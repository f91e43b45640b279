// Menu choice 6: every plant of the cultural file, one class-coloured row
// each, page by page.
#pragma once

#include <string_view>

#include "console/console.hpp"

namespace verdant {

class DataFiles;

void FlowerListing(Console& console, DataFiles& files);

// Clears the screen, writes the print hint and the caption line and makes
// rows 3 to 25 the text window.
void ListingHeader(Console& console);
// One plant at the cursor; pauses when the window is full.
void ListingRow(Console& console, std::string_view common_name, std::string_view refer_to,
                std::string_view botanical_name, std::string_view class_field);
void ListingEndPause(Console& console);

}  // namespace verdant
