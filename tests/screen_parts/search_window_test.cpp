/*
 * Draws the search windows on a memory screen and compares text and colours cell by cell, then
 * types answers into the prompt that goes with them. The expected rows come from a table of texts
 * and margins, which Framed turns into full rows with side bars and shadow. The prompt tests draw
 * window 1 first, because the answer is echoed over that window's bottom shadow row. A wrapped or
 * refused answer scrolls the screen, so those tests look for the same box one or two rows higher.
 */
#include "screen_parts/search_window.hpp"

#include <gtest/gtest.h>

#include "console/glyphs.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

// The blanks before and after and the text must add up to 45 cells, the inside of the box: "Enter
// a string for" has 18 characters, and 14 + 18 + 13 = 45.
struct FramedLine {
  int before;
  std::string_view text;
  int after;
};
constexpr FramedLine kBlank{45, "", 0};

// The four lines are rows 19 to 22 of the screen; the flag chooses between the two forms of the
// bar on row 23.
struct WindowCase {
  int variant;
  FramedLine lines[4];
  bool full_closing_bar;
};

// Texts are compared exactly, with their spelling, capitals and spacing, so an entry has to change
// together with the text the window draws. Variants 1 and 2, for one, differ in the capital of
// "String".
const WindowCase kWindows[] = {
    {1,
     {{14, "Enter a string for", 13}, {6, "'Common or Botanical Name' Search", 6}, kBlank, kBlank},
     false},
    {2,
     {{14, "Enter a String for", 13},
      {1, "Bedding, Low Edging, Container, Groundcover", 1},
      {1, "Everlasting, Cut Flower, Background, Border", 1},
      {7, "Fragrance, Rock Garden, or Vine", 7}},
     false},
    {3,
     {{6, "Enter String for Sort Catagory", 9},
      {4, "LIGHT NEEDS 'Sun' 'Shade' 'Part Sun'", 5},
      {1, "COLORS 'Yes=assorted' or enter a color", 6},
      {1, "BLOOM SEASONS 'Spring' 'Summer' or 'Fall'", 3}},
     true},
    {4, {{15, "Enter a Range", 17}, {9, "example  12  24 for inches", 10}, kBlank, kBlank}, false},
    {5,
     {{2, "To View Cultural Information for a Flower", 2},
      {11, "Enter Search String by", 12},
      {17, "Flower Name", 17},
      kBlank},
     true},
    {6,
     {{2, "Press ( Y ) to View Listing of Flowers in", 2},
      {15, "this DataBase", 17},
      {5, "Press ENTER to return to Main Menu", 6},
      kBlank},
     true},
};

// Defined before the two bars because they are built from it, and these strings are initialised in
// the order they stand in.
const std::string kShadowPair = glyph::Run(glyph::kDarkShade, 2);
const std::string kFullBar = glyph::Run(glyph::kFullBlock, 47) + kShadowPair;
// 1 + 45 + 1 cells and the shadow pair make 49, the same width as the full bar: columns 16 to 64.
const std::string kLowerBar =
    glyph::kFullBlock + glyph::Run(glyph::kLowerHalf, 45) + glyph::kFullBlock + kShadowPair;

std::string Framed(const FramedLine& line) {
  return glyph::kFullBlock + std::string(static_cast<std::size_t>(line.before), ' ') +
         std::string(line.text) + std::string(static_cast<std::size_t>(line.after), ' ') +
         glyph::kFullBlock + kShadowPair;
}

// Names the case in test output in place of a dump of its bytes.
void PrintTo(const WindowCase& c, std::ostream* out) { *out << "variant " << c.variant; }

class SearchWindowTest : public ConsoleTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SearchWindowTest, DrawsItsRowsInTheirColoursAndLeavesTheRestAlone) {
  const WindowCase& window = GetParam();
  console.SetTextWindow(1, 25);
  SearchWindow(console, window.variant);

  EXPECT_TRUE(CellsShow(screen, 18, 16, kFullBar, {kBrightWhite, kRed}));
  for (int i = 0; i < 4; ++i) {
    // Catches a table entry whose margins do not add up, before it is mistaken for a drawing
    // error.
    ASSERT_EQ(Framed(window.lines[i]).size(), 49u) << "bad case line " << i;
    EXPECT_TRUE(CellsShow(screen, 19 + i, 16, Framed(window.lines[i]), {kLightGreen, kBlack}));
  }
  EXPECT_TRUE(CellsShow(screen, 23, 16, window.full_closing_bar ? kFullBar : kLowerBar,
                        {kLightGreen, kBlack}));
  // The bottom shadow is set in by two columns: 47 cells from column 18 end at column 64, level
  // with the shadow at the right of the rows above.
  EXPECT_TRUE(CellsShow(screen, 24, 18, glyph::Run(glyph::kDarkShade, 47), {kLightGreen, kBlack}));

  // Columns 15 and 65 are the neighbours of the box on either side; a default Cell there shows
  // that nothing was written.
  for (int row = 18; row <= 24; ++row) {
    EXPECT_EQ(screen.At(row, 15), Cell{}) << "row " << row;
    EXPECT_EQ(screen.At(row, 65), Cell{}) << "row " << row;
  }
  EXPECT_EQ(screen.At(24, 16), Cell{});
  EXPECT_EQ(screen.At(24, 17), Cell{});
  EXPECT_EQ(screen.At(17, 16), Cell{});
  EXPECT_EQ(RowText(screen, 25), std::string(80, ' '));

  // The window leaves these colours and this cursor position behind, and the answer is later
  // echoed in the same yellow on blue.
  EXPECT_EQ(screen.Foreground(), kYellow);
  EXPECT_EQ(screen.Background(), kBlue);
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.Column(), 1);
}

INSTANTIATE_TEST_SUITE_P(AllVariants, SearchWindowTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) {
                           return "Variant" + std::to_string(info.param.variant);
                         });

class ReadSearchTextTest : public ConsoleTest {
 protected:
  void SetUp() override {
    console.SetTextWindow(1, 25);
    SearchWindow(console, 1);
  }
};

TEST_F(ReadSearchTextTest, EchoesYellowOnBlueOverTheShadowFromColumn40) {
  terminal.Type("rose\r");
  EXPECT_EQ(ReadSearchText(console), "rose");
  // The shadow row after the echo: 22 shaded cells in columns 18 to 39, "rose" in 40 to 43, and 21
  // shaded cells from 44 to 64.
  EXPECT_TRUE(CellsShow(screen, 24, 18, glyph::Run(glyph::kDarkShade, 22), {kLightGreen, kBlack}));
  EXPECT_TRUE(CellsShow(screen, 24, 40, "rose", {kYellow, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 24, 44, glyph::Run(glyph::kDarkShade, 21), {kLightGreen, kBlack}));
}

TEST_F(ReadSearchTextTest, GivesTheTextAsPromptInputShapesIt) {
  // Enter alone gives an empty text, blanks around the answer are dropped but the one inside
  // stays, and quotes let a comma be part of the answer without being returned.
  const struct {
    std::string_view typed;
    std::string_view expected;
  } kAnswers[] = {
      {"\r", ""},
      {"  Part Sun  \r", "Part Sun"},
      {"\"Border, Cut\"\r", "Border, Cut"},
  };
  for (const auto& answer : kAnswers) {
    terminal.Type(answer.typed);
    EXPECT_EQ(ReadSearchText(console), answer.expected) << answer.typed;
  }
}

// Enter's line end then falls on row 25 and scrolls the whole screen a row.
TEST_F(ReadSearchTextTest, LongAnswerWrapsOntoRow25) {
  // Columns 40 to 80 of row 24 hold 41 characters, so "bcd" goes on at column 1 of row 25. After
  // the scroll the two pieces stand on rows 23 and 24, and the top bar on 17 instead of 18.
  const std::string answer = std::string(41, 'a') + "bcd";
  terminal.Type(answer + "\r");
  EXPECT_EQ(ReadSearchText(console), answer);
  EXPECT_TRUE(CellsShow(screen, 17, 16, kFullBar, {kBrightWhite, kRed}));
  EXPECT_TRUE(CellsShow(screen, 23, 40, std::string(41, 'a'), {kYellow, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 24, 1, "bcd", {kYellow, kBlue}));
  EXPECT_EQ(screen.Row(), 25);
}

// The refusal's line ends fall on rows 25 of the full-screen window, so the
// whole screen, box included, moves up two rows before the answer is asked
// for again.
TEST_F(ReadSearchTextTest, RefusedAnswerScrollsTheScreenAndAsksAgainOnRow25) {
  terminal.Type("rose, lily\r");
  // The unquoted comma causes the refusal. No keys are left for the second try, so the exception
  // stops the prompt there and the screen can be examined as it waits.
  EXPECT_THROW(ReadSearchText(console), ScriptExhausted);
  EXPECT_TRUE(CellsShow(screen, 16, 16, kFullBar, {kBrightWhite, kRed}));
  EXPECT_TRUE(CellsShow(screen, 17, 16, Framed(kWindows[0].lines[0]), {kLightGreen, kBlack}));
  EXPECT_TRUE(CellsShow(screen, 21, 16, kLowerBar, {kLightGreen, kBlack}));
  EXPECT_TRUE(CellsShow(screen, 22, 40, "rose, lily", {kYellow, kBlue}));
  EXPECT_EQ(TrimmedRow(screen, 23), "");  // the refusal's own blank line
  EXPECT_TRUE(CellsShow(screen, 24, 1, "Redo from start", {kYellow, kBlue}));
  EXPECT_EQ(screen.Row(), 25);
  // The second try starts at the left edge, not at column 40.
  EXPECT_EQ(screen.Column(), 1);

  // A new call after the one that threw returns just the new answer, with nothing left over from
  // the refused one.
  terminal.Type("rose\r");
  SearchWindow(console, 1);
  EXPECT_EQ(ReadSearchText(console), "rose");
}

}  // namespace
}  // namespace verdant::testing
