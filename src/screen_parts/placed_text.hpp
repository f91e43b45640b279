// Words at a fixed place of the screen, as every screen writes its headings,
// captions and fixed lines: the cursor goes to (row, column), the text's own
// colours are set if it has any, then each line is written with a line end.
// The line end takes the cursor to column 1 of the row below, so the lines
// after the first start there, and the cursor is left at the start of the row
// under the last line, scrolling the window when that row is past its foot.
// A line that does not fit in the rest of its row starts on the next one, as
// any text put at the cursor does.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "console/colors.hpp"
#include "console/console.hpp"

namespace verdant {

struct PlacedText {
  int row;
  int column;
  std::vector<std::string_view> lines;
  // None: the text is written in the colours in effect.
  std::optional<Colors> colors = std::nullopt;
};

void PutPlaced(Console& console, const PlacedText& text);

}  // namespace verdant
