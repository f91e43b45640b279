// The title and menu screen the frame draws under every feature.
#pragma once

#include "console/console.hpp"

namespace verdant {

// Draws the title box and the empty menu box on blue; leaves 14 on 1 in effect.
void MainScreen(Console& console);

}  // namespace verdant
