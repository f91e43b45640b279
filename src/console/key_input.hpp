// Reading keys for the console operations and the line editor alike.
#pragma once

#include <string_view>

#include "console/keys.hpp"
#include "console/screen.hpp"
#include "console/terminal.hpp"

namespace verdant {

// What a Ctrl+C leaves on the screen before the program stops.
inline constexpr std::string_view kBreakText = "*Break*";

// Takes the next key, blocking in the terminal until one is typed.
Key NextKey(Terminal& terminal);

// Ctrl+C (and Ctrl+Break, which the terminal delivers as the same code).
constexpr bool IsBreak(Key key) { return !key.extended && key.code == keycode::kBreak; }

// Writes "*Break*" at the cursor and stops the program's work.
[[noreturn]] void ShowBreak(Screen& screen);

}  // namespace verdant
