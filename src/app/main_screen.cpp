#include <string>

#include "app/screens.hpp"
#include "console/colors.hpp"
#include "console/glyphs.hpp"

namespace verdant {
namespace {

using glyph::kDarkShade;
using glyph::kFullBlock;
using glyph::kLowerHalf;
using glyph::kUpperHalf;
using glyph::Run;

constexpr int kBoxColumn = 16;
constexpr int kShadowColumn = 18;
constexpr int kBoxInside = 45;  // columns between the two █ of a box line

constexpr Colors kScreenColors{kBrightWhite, kBlue};
constexpr Colors kTitleColors{kBrightWhite, kBlack};
constexpr Colors kMenuColors{kBrightWhite, kRed};
constexpr Colors kLeaveColors{kYellow, kBlue};

std::string Shadow() { return Run(kDarkShade, 2); }

// █, the inside, █ and the shadow at the right: one line of a box.
std::string BoxLine(const std::string& inside) {
  return kFullBlock + inside + kFullBlock + Shadow();
}

// A text centred in the box by the blanks before and after it.
std::string FramedText(int blanks_before, const std::string& text, int blanks_after) {
  return BoxLine(std::string(blanks_before, ' ') + text + std::string(blanks_after, ' '));
}

std::string TitleTopEdge() { return kFullBlock + Run(kUpperHalf, kBoxInside) + kFullBlock; }
std::string MenuTopEdge() {
  return kFullBlock + Run(kUpperHalf, 19) + " Menu " + Run(kUpperHalf, 20) + kFullBlock;
}
std::string BottomEdge() { return BoxLine(Run(kLowerHalf, kBoxInside)); }
std::string BottomShadow() { return Run(kDarkShade, kBoxInside + 2); }

struct Piece {
  int row;
  int column;
  Colors colors;
  std::string text;
};

void Draw(Console& console, const Piece& piece) {
  console.SetCursor(piece.row, piece.column);
  UseColors(console, piece.colors);
  console.PutText(piece.text, true);
}

}  // namespace

void MainScreen(Console& console) {
  console.SetTextWindow(1, 25);
  UseColors(console, kScreenColors);
  console.ClearWindow();

  const Piece title[] = {
      {2, kBoxColumn, kTitleColors, TitleTopEdge()},
      {3, kBoxColumn, kTitleColors, FramedText(8, "Shareware Version Bulbs Only", 9)},
      {4, kBoxColumn, kTitleColors, FramedText(19, "VERDANT", 19)},
      {3, 23, kTitleColors, "*"},
      {3, 54, kTitleColors, "*"},
      {5, kBoxColumn, kTitleColors, FramedText(17, "by HORTIVEX", 17)},
      {6, kBoxColumn, kTitleColors, BottomEdge()},
      {7, kShadowColumn, kTitleColors, BottomShadow()},
      {9, kBoxColumn, kMenuColors, MenuTopEdge()},
  };
  for (const Piece& piece : title) Draw(console, piece);
  for (int row = 10; row <= 22; ++row) {
    Draw(console, {row, kBoxColumn, kMenuColors, FramedText(kBoxInside, "", 0)});
  }
  Draw(console, {23, kBoxColumn, kMenuColors, BottomEdge()});
  Draw(console, {24, kShadowColumn, kMenuColors, BottomShadow()});

  UseColors(console, kLeaveColors);
}

}  // namespace verdant
