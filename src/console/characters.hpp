// Writing text "like characters": the ten control codes move the cursor,
// ring the bell or clear; every other byte shows as its code page 437 glyph.
#pragma once

#include <string_view>

#include "console/screen.hpp"
#include "console/terminal.hpp"

namespace verdant {

void WriteCharacters(Screen& screen, Terminal& terminal, std::string_view text);

}  // namespace verdant
