#include "screen_parts/search_window.hpp"

#include <array>
#include <string_view>

#include "console/glyphs.hpp"
#include "screen_parts/list_page.hpp"

namespace verdant {
namespace {

constexpr int kBoxColumn = 16;
constexpr int kTopBarRow = 18;
constexpr int kFirstTextRow = 19;
constexpr int kClosingBarRow = 23;
constexpr int kShadowRow = kSearchAnswerRow;
constexpr int kSearchAnswerColumn = 40;
constexpr int kShadowColumn = 18;
constexpr int kContentWidth = 45;
constexpr int kShadowWidth = 47;

constexpr Colors kTopBarColors{kBrightWhite, kRed};
constexpr Colors kFrameColors{kLightGreen, kBlack};
constexpr Colors kColorsAfterWindow{kYellow, kBlue};

enum class ClosingBar { kLower, kFull };

// One framed line: blanks that centre the text, the text, blanks to fill.
struct FramedText {
  int leading_blanks;
  std::string_view text;
};
constexpr FramedText kBlankLine{0, ""};

struct Variant {
  std::array<FramedText, 4> lines;
  ClosingBar closing_bar;
};

constexpr std::array<Variant, 6> kVariants{{
    {{{{14, "Enter a string for"},
       {6, "'Common or Botanical Name' Search"},
       kBlankLine,
       kBlankLine}},
     ClosingBar::kLower},
    {{{{14, "Enter a String for"},
       {1, "Bedding, Low Edging, Container, Groundcover"},
       {1, "Everlasting, Cut Flower, Background, Border"},
       {7, "Fragrance, Rock Garden, or Vine"}}},
     ClosingBar::kLower},
    {{{{6, "Enter String for Sort Catagory"},
       {4, "LIGHT NEEDS 'Sun' 'Shade' 'Part Sun'"},
       {1, "COLORS 'Yes=assorted' or enter a color"},
       {1, "BLOOM SEASONS 'Spring' 'Summer' or 'Fall'"}}},
     ClosingBar::kFull},
    {{{{15, "Enter a Range"}, {9, "example  12  24 for inches"}, kBlankLine, kBlankLine}},
     ClosingBar::kLower},
    {{{{2, "To View Cultural Information for a Flower"},
       {11, "Enter Search String by"},
       {17, "Flower Name"},
       kBlankLine}},
     ClosingBar::kFull},
    {{{{2, "Press ( Y ) to View Listing of Flowers in"},
       {15, "this DataBase"},
       {5, "Press ENTER to return to Main Menu"},
       kBlankLine}},
     ClosingBar::kFull},
}};

const std::string kShadowEnd = glyph::Run(glyph::kDarkShade, 2);

std::string FullBar() { return glyph::Run(glyph::kFullBlock, kContentWidth + 2) + kShadowEnd; }

std::string LowerBar() {
  return glyph::kFullBlock + glyph::Run(glyph::kLowerHalf, kContentWidth) + glyph::kFullBlock +
         kShadowEnd;
}

std::string FrameLine(const FramedText& line) {
  std::string content(static_cast<std::size_t>(line.leading_blanks), ' ');
  content += line.text;
  content.resize(kContentWidth, ' ');
  return glyph::kFullBlock + content + glyph::kFullBlock + kShadowEnd;
}

void PutLineAt(Console& console, int row, int column, std::string_view text) {
  console.SetCursor(row, column);
  console.PutText(text, true);
}

}  // namespace

void SearchWindow(Console& console, int variant) {
  const Variant& window = kVariants.at(static_cast<std::size_t>(variant - 1));
  UseColors(console, kTopBarColors);
  PutLineAt(console, kTopBarRow, kBoxColumn, FullBar());
  UseColors(console, kFrameColors);
  int row = kFirstTextRow;
  for (const FramedText& line : window.lines)
    PutLineAt(console, row++, kBoxColumn, FrameLine(line));
  PutLineAt(console, kClosingBarRow, kBoxColumn,
            window.closing_bar == ClosingBar::kFull ? FullBar() : LowerBar());
  PutLineAt(console, kShadowRow, kShadowColumn, glyph::Run(glyph::kDarkShade, kShadowWidth));
  UseColors(console, kColorsAfterWindow);
}

std::string ReadSearchText(Console& console) {
  console.SetCursor(kSearchAnswerRow, kSearchAnswerColumn);
  return console.PromptInputText("");
}

}  // namespace verdant
