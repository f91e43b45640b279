/*
 * Draws a prompt box at the foot of the screen and takes the typed answer from the row just under
 * it. OpenSearch readies the file, then SearchWindow picks a table entry by number and hands it to
 * DrawBox. ReadSearchText must come after the box, since it only places the cursor and reads.
 */
#include "screen_parts/search_window.hpp"

#include <array>

#include "console/glyphs.hpp"
#include "files/data_files.hpp"
#include "screen_parts/box.hpp"

namespace verdant {
namespace {

constexpr int kBoxColumn = 16;
// The top bar takes row 18, the texts rows 19 to 22 and the closing bar row 23, which leaves row
// 24 for the shadow.
constexpr int kTopBarRow = 18;
constexpr int kContentWidth = 45;
constexpr int kTextRows = 4;
constexpr int kSearchAnswerColumn = 40;
static_assert(kTopBarRow + kTextRows + 2 == kSearchAnswerRow,
              "the answers are typed over the window's shadow row");

constexpr Colors kTopBarColors{kBrightWhite, kRed};
constexpr Colors kFrameColors{kLightGreen, kBlack};
constexpr Colors kColorsAfterWindow{kYellow, kBlue};

// The top bar is a full bar of █ in every window; the closing bar is another
// full bar, or a lower edge of ▄.
constexpr FrameGlyphs kFullClosingBar{glyph::kFullBlock, glyph::kFullBlock, glyph::kFullBlock};
constexpr FrameGlyphs kLowerClosingBar{glyph::kFullBlock, glyph::kFullBlock, glyph::kLowerHalf};

constexpr BoxLine kBlankLine{0, ""};

// Each window has four lines, with kBlankLine filling up the shorter texts, so the answer row
// stays put whichever one is drawn.
struct Variant {
  std::array<BoxLine, kTextRows> lines;
  FrameGlyphs frame;
};

// Indexed by variant less one: the height search passes 4 and gets index 3, the range prompt.
constexpr std::array<Variant, 6> kVariants{{
    {{{{14, "Enter a string for"},
       {6, "'Common or Botanical Name' Search"},
       kBlankLine,
       kBlankLine}},
     kLowerClosingBar},
    {{{{14, "Enter a String for"},
       {1, "Bedding, Low Edging, Container, Groundcover"},
       {1, "Everlasting, Cut Flower, Background, Border"},
       {7, "Fragrance, Rock Garden, or Vine"}}},
     kLowerClosingBar},
    {{{{6, "Enter String for Sort Catagory"},
       {4, "LIGHT NEEDS 'Sun' 'Shade' 'Part Sun'"},
       {1, "COLORS 'Yes=assorted' or enter a color"},
       {1, "BLOOM SEASONS 'Spring' 'Summer' or 'Fall'"}}},
     kFullClosingBar},
    {{{{15, "Enter a Range"}, {9, "example  12  24 for inches"}, kBlankLine, kBlankLine}},
     kLowerClosingBar},
    {{{{2, "To View Cultural Information for a Flower"},
       {11, "Enter Search String by"},
       {17, "Flower Name"},
       kBlankLine}},
     kFullClosingBar},
    {{{{2, "Press ( Y ) to View Listing of Flowers in"},
       {15, "this DataBase"},
       {5, "Press ENTER to return to Main Menu"},
       kBlankLine}},
     kFullClosingBar},
}};

}  // namespace

void SearchWindow(Console& console, int variant) {
  const Variant& window = kVariants.at(static_cast<std::size_t>(variant - 1));
  // Throws std::out_of_range for a variant outside 1 to 6; 0 is caught too, as the unsigned cast
  // turns -1 into a huge index.
  DrawBox(console, {.top_row = kTopBarRow,
                    .left_column = kBoxColumn,
                    .inner_width = kContentWidth,
                    .inner_height = kTextRows,
                    .frame = window.frame,
                    .colors = kFrameColors,
                    .top_bar_colors = kTopBarColors,
                    .lines = window.lines,
                    .shadow_beside_top_bar = true});
  // ReadSearchText sets no colours itself, so this has to follow the box.
  UseColors(console, kColorsAfterWindow);
}

void OpenSearch(Console& console, DataFiles& files, std::string_view file_name, int variant) {
  files.CloseAllFiles();
  files.OpenForReading(file_name);
  SearchWindow(console, variant);
}

std::string ReadSearchText(Console& console) {
  console.SetCursor(kSearchAnswerRow, kSearchAnswerColumn);
  return console.PromptInputText("");
}

}  // namespace verdant
