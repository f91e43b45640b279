// The main menu's table and the selector that lets the user choose from it.
#pragma once

#include <string>
#include <vector>

#include "console/console.hpp"

namespace verdant {

// The menu texts at positions 1 to n (index 0 holds position 1).
using MenuTable = std::vector<std::string>;

// The eight texts of the main menu, in menu order.
MenuTable MenuItems();

// The menu's item lines start at this column base plus 5.
inline constexpr int MenuColumnBase = 20;

// Menu positions the frame itself acts on.
inline constexpr int kQuitChoice = 8;

// Writes the numbered item lines into the menu box, lets the user move the
// highlight bar with Up and Down and returns the chosen position, 1 to n,
// when Enter is pressed or an item's digit is typed.
int MenuSelector(Console& console, const MenuTable& items, int column_base);

}  // namespace verdant
