/*
 * Writes a block of fixed lines through the console; colours it sets stay in effect afterwards.
 */
#include "screen_parts/placed_text.hpp"

namespace verdant {

void PutPlaced(Console& console, const PlacedText& text) {
  console.SetCursor(text.row, text.column);
  if (text.colors) UseColors(console, *text.colors);
  for (const std::string_view line : text.lines) console.PutText(line, true);
}

}  // namespace verdant
