// The framed boxes of the menu screen: the title box, the menu box and the
// search prompt window. A box is a top bar, its inner rows between two side
// glyphs, a bottom bar, and a shadow of ▓: two cells beside the right edge of
// every row from the first inner row down (from the top bar, where it casts
// one too), and a row below the box two columns to the right.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console/colors.hpp"
#include "console/console.hpp"

namespace verdant {

struct FrameGlyphs {
  char side;    // both ends of every row, the corners of the bars included
  char top;     // the top bar between its corners
  char bottom;  // the bottom bar between its corners
};

// One inner row: blanks that place the text, the text, blanks to the side.
struct BoxLine {
  int leading_blanks;
  std::string_view text;
};

struct Box {
  int top_row;
  int left_column;
  int inner_width;   // the columns between the two sides
  int inner_height;  // the rows between the two bars
  FrameGlyphs frame;
  Colors colors;
  // A top bar that stands out in colours of its own; the rest follows in the
  // box's colours.
  std::optional<Colors> top_bar_colors = std::nullopt;
  std::string_view title = {};          // centred in the top bar
  std::span<const BoxLine> lines = {};  // from the first inner row; the rows after them are blank
  bool shadow_beside_top_bar = false;
};

// Draws the box row by row from the top, each row a placed text; the cursor is
// left at column 1 under the shadow row and the box's colours in effect.
void DrawBox(Console& console, const Box& box);

}  // namespace verdant
