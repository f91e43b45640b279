/*
 * Builds each row of a box as one string and places the rows from top to bottom. Widths are
 * counted in chars, one to a screen cell. The row builders carry no colours; DrawBox sets those
 * before placing the rows.
 */
#include "screen_parts/box.hpp"

#include <string>

#include "console/glyphs.hpp"
#include "screen_parts/placed_text.hpp"

namespace verdant {
namespace {

using glyph::Run;

// The ▓▓ beside the right edge; the shadow row below is shifted right by as
// much, so that it runs on under them.
constexpr int kShadowWidth = 2;

std::string Framed(const Box& box, const std::string& inside) {
  return box.frame.side + inside + box.frame.side;
}

// The title must fit inner_width, or a run length turns negative. An odd cell goes to the right:
// width 20 with a 7-character title gives 6 glyphs before it and 7 after.
std::string TopBar(const Box& box) {
  const int before = (box.inner_width - static_cast<int>(box.title.size())) / 2;
  const int after = box.inner_width - before - static_cast<int>(box.title.size());
  const std::string bar =
      Framed(box, Run(box.frame.top, before) + std::string(box.title) + Run(box.frame.top, after));
  return box.shadow_beside_top_bar ? bar + Run(glyph::kDarkShade, kShadowWidth) : bar;
}

std::string InnerRow(const Box& box, const BoxLine& line) {
  std::string inside(static_cast<std::size_t>(line.leading_blanks), ' ');
  inside += line.text;
  // Pads a short row and cuts a long one, so the right side stays in line.
  inside.resize(static_cast<std::size_t>(box.inner_width), ' ');
  return Framed(box, inside) + Run(glyph::kDarkShade, kShadowWidth);
}

std::string BottomBar(const Box& box) {
  return Framed(box, Run(box.frame.bottom, box.inner_width)) + Run(glyph::kDarkShade, kShadowWidth);
}

// As wide as the box with its sides.
std::string ShadowRow(const Box& box) { return Run(glyph::kDarkShade, box.inner_width + 2); }

void PutRow(Console& console, int row, int column, const std::string& text) {
  PutPlaced(console, {row, column, {text}});
}

}  // namespace

void DrawBox(Console& console, const Box& box) {
  UseColors(console, box.top_bar_colors.value_or(box.colors));
  PutRow(console, box.top_row, box.left_column, TopBar(box));
  // Ends the top bar's own colours, which also cover the shadow cells beside that bar.
  UseColors(console, box.colors);
  for (int inner = 0; inner < box.inner_height; ++inner) {
    const auto index = static_cast<std::size_t>(inner);
    const BoxLine line = index < box.lines.size() ? box.lines[index] : BoxLine{0, ""};
    PutRow(console, box.top_row + 1 + inner, box.left_column, InnerRow(box, line));
  }
  // With top_row 5 and inner_height 3, the inner rows are 6 to 8, the bottom bar is on 9 and the
  // shadow on 10. With left_column 10 and inner_width 20, the shadow row spans columns 12 to 33,
  // ending level with the shadow cells beside the box.
  const int bottom_row = box.top_row + box.inner_height + 1;
  PutRow(console, bottom_row, box.left_column, BottomBar(box));
  PutRow(console, bottom_row + 1, box.left_column + kShadowWidth, ShadowRow(box));
}

}  // namespace verdant
