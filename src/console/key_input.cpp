/*
 * Hands out typed keys and turns a break into an exception.
 */
#include "console/key_input.hpp"

#include "base/fatal.hpp"

namespace verdant {

Key NextKey(Terminal& terminal) {
  for (;;) {
    if (const auto key = terminal.TakeKey()) return *key;
    // The loop allows for a wait that brings no key.
    terminal.AwaitKey();
  }
}

void ShowBreak(Screen& screen) {
  screen.SetCursorShape(CursorShape::Hidden);
  for (const char c : kBreakText) screen.WriteGlyph(static_cast<std::uint8_t>(c));
  throw BreakRequest();
}

}  // namespace verdant
