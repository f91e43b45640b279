// The framed prompt box at the foot of the menu screen that menu choices 1 to
// 6 draw to say what to type, and the reading of the typed search text.
#pragma once

#include <string>

#include "console/console.hpp"

namespace verdant {

// The variant is the menu choice, 1 to 6. Leaves the colours 14 on 1 and the
// cursor at row 25, column 1.
void SearchWindow(Console& console, int variant);

// Reads one text item typed over the box's shadow row; empty when Enter was
// pressed alone, which every caller takes as "back to the menu".
std::string ReadSearchText(Console& console);

// The box's shadow row, in which the answers are typed.
inline constexpr int kSearchAnswerRow = 24;

}  // namespace verdant
