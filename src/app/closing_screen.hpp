// The screen the program ends on.
#pragma once

#include "console/console.hpp"

namespace verdant {

// Draws the closing screen over the whole screen in the colours in effect
// (15 on 4 as the menu leaves them). Ending the program is the caller's.
void ClosingScreen(Console& console);

}  // namespace verdant
