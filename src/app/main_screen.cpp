/*
 * Paints the backdrop of the menu: a title box with fixed text above an empty menu box. Both boxes
 * are constant descriptions handed to DrawBox, sharing one left column, width and frame, so layout
 * changes belong in the constants.
 */
#include <array>

#include "app/main_screen.hpp"
#include "console/colors.hpp"
#include "console/glyphs.hpp"
#include "screen_parts/box.hpp"

namespace verdant {
namespace {

constexpr int kBoxColumn = 16;
constexpr int kBoxInside = 45;  // columns between the two █ of a box line

constexpr Colors kScreenColors{kBrightWhite, kBlue};
constexpr Colors kTitleColors{kBrightWhite, kBlack};
constexpr Colors kMenuColors{kBrightWhite, kRed};
constexpr Colors kLeaveColors{kYellow, kBlue};

// █▀▀…▀█ over the inside, █▄▄…▄█ under it.
constexpr FrameGlyphs kHalfBlockFrame{glyph::kFullBlock, glyph::kUpperHalf, glyph::kLowerHalf};

// Each number is the indent that centres its text in the 45 inner columns: VERDANT has 7 letters,
// and (45 - 7) / 2 = 19. Changed text needs a new number.
constexpr std::array<BoxLine, 3> kTitleLines{{
    {6, "* Shareware Version Bulbs Only *"},
    {19, "VERDANT"},
    {17, "by HORTIVEX"},
}};

constexpr Box kTitleBox{.top_row = 2,
                        .left_column = kBoxColumn,
                        .inner_width = kBoxInside,
                        .inner_height = static_cast<int>(kTitleLines.size()),
                        .frame = kHalfBlockFrame,
                        .colors = kTitleColors,
                        .lines = kTitleLines};

// Empty: the menu selector writes the choices into it.
constexpr Box kMenuBox{.top_row = 9,
                       .left_column = kBoxColumn,
                       .inner_width = kBoxInside,
                       .inner_height = 13,
                       .frame = kHalfBlockFrame,
                       .colors = kMenuColors,
                       .title = " Menu "};

}  // namespace

void MainScreen(Console& console) {
  // Window and colours are set before clearing, so that the clearing covers all 25 rows in blue
  // whatever a feature left in effect.
  console.SetTextWindow(1, 25);
  UseColors(console, kScreenColors);
  console.ClearWindow();
  DrawBox(console, kTitleBox);
  DrawBox(console, kMenuBox);
  UseColors(console, kLeaveColors);
}

}  // namespace verdant
