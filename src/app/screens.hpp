// The two full screens of the frame: the title and menu screen and the
// closing screen.
#pragma once

#include "console/console.hpp"

namespace verdant {

// Draws the title box and the empty menu box on blue; leaves 14 on 1 in effect.
void MainScreen(Console& console);

// Draws the closing screen over the whole screen in the colours in effect
// (15 on 4 as the menu leaves them). Ending the program is the caller's.
void ClosingScreen(Console& console);

}  // namespace verdant
