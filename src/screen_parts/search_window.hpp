// The framed prompt box at the foot of the menu screen that menu choices 1 to
// 6 draw to say what to type, and the reading of the typed search text.
#pragma once

#include <string>

#include "console/console.hpp"

namespace verdant {

class DataFiles;

// The variant is the menu choice, 1 to 6. Leaves the colours yellow on blue
// and the cursor at row 25, column 1.
void SearchWindow(Console& console, int variant);

// How every search starts: the file it reads is opened first, so that a
// missing one ends the program before anything is drawn, then its window.
void OpenSearch(Console& console, DataFiles& files, std::string_view file_name, int variant);

// Reads one text item typed over the box's shadow row; empty when Enter was
// pressed alone, which every caller takes as "back to the menu".
std::string ReadSearchText(Console& console);

// The box's shadow row, in which the answers are typed.
inline constexpr int kSearchAnswerRow = 24;

}  // namespace verdant
