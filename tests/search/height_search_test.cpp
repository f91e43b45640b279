/*
 * Types height ranges into the height search over one fixed sort file and reads the resulting list
 * back from the memory screen. The fixture writes the file before each test, a case scripts its
 * keys, and the search then runs to its end before title, bells and listed heights are compared.
 * The last test instead lets the keys run out at the second number, so the half-filled window can
 * be inspected.
 */
#include "search/height_search.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "console/glyphs.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

SortRecord OfHeight(int height) {
  return {"Sun", static_cast<std::int16_t>(height), "Plant " + std::to_string(height), "Border",
          "ANNUAL"};
}

class HeightSearchTest : public FeatureTest {
 protected:
  void SetUp() override {
    StartIn({kBrightWhite, kRed});
    // The heights sit on both sides of the limits tested: 11 and 12, 24 and 25, 99 and 100, with 0
    // and -3 below the lowest range. They are out of order on purpose of the check that the list
    // keeps file order, 25 before 24.
    WriteSortFile({OfHeight(11), OfHeight(12), OfHeight(0), OfHeight(-3), OfHeight(18),
                   OfHeight(25), OfHeight(24), OfHeight(3), OfHeight(5), OfHeight(99),
                   OfHeight(100)});
  }
  std::vector<std::string> ListedHeights() const {
    std::vector<std::string> heights;
    // The tallies line ends the list. Eight columns are compared because a plant's row begins with
    // "Annual" and blanks, which differs from "Annuals " only in the seventh.
    for (int row = 3; row <= 25 && RowText(screen, row, 1, 8) != "Annuals "; ++row) {
      heights.push_back(RowText(screen, row, 11, 12));
    }
    return heights;
  }
};

struct RangeCase {
  const char* name;
  std::string_view typed;
  std::string_view title;
  std::vector<std::string> listed;
  int bells;
};

// In the refused case 20 lies below the accepted 30, so it rings the bell once and the field takes
// 30 instead. No plant has that height, which leaves the list empty.
const RangeCase kRanges[] = {
    {"TwelveToTwentyFour",
     "12\r24\r",
     "Searching for  12 through  24 inches",
     {"12", "18", "24"},
     0},
    {"SingleHeight", "5\r5\r", "Searching for  5 through  5 inches", {" 5"}, 0},
    {"FeetAndInchesAlike", "1\r5\r", "Searching for  1 through  5 inches", {" 3", " 5"}, 0},
    {"WholeRange",
     "1\r99\r",
     "Searching for  1 through  99 inches",
     {"11", "12", "18", "25", "24", " 3", " 5", "99"},
     0},
    {"HighBelowLowRefused", "30\r20\r30\r", "Searching for  30 through  30 inches", {}, 1},
    {"NothingInRange", "40\r60\r", "Searching for  40 through  60 inches", {}, 0},
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class HeightRanges : public HeightSearchTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(HeightRanges, ListsTheHeightsWithinTheRangeBothEndsIncluded) {
  const RangeCase& c = GetParam();
  // The extra Enter answers the pause after the tallies; without it the script would run out
  // before the search returns.
  terminal.Type(c.typed).Type("\r");
  HeightSearch(console, files);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  EXPECT_EQ(terminal.Bells(), c.bells);
  EXPECT_EQ(TrimmedRow(screen, 1).substr(0, c.title.size()), c.title);
  // Row 1 also holds text from column 59 on, so only the stretch up to 58 must be blank: a title
  // of 34 characters leaves columns 35 to 58.
  EXPECT_EQ(RowText(screen, 1, static_cast<int>(c.title.size()) + 1, 58),
            std::string(58 - c.title.size(), ' '));
  EXPECT_EQ(ListedHeights(), c.listed);
}

INSTANTIATE_TEST_SUITE_P(Ranges, HeightRanges, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeightSearchTest, SecondFieldStartsBesideTheAcceptedFirst) {
  terminal.Type("12\r");
  EXPECT_THROW(HeightSearch(console, files), ScriptExhausted);
  EXPECT_TRUE(CellsShow(screen, 19, 16, glyph::kFullBlock + std::string(15, ' ') + "Enter a Range",
                        {kLightGreen, kBlack}));
  EXPECT_TRUE(CellsShow(screen, 23, 17, glyph::Run(glyph::kLowerHalf, 45), {kLightGreen, kBlack}));
  // From here the checks cover row 24 without a gap from column 18 to 64: the accepted number
  // takes 35 to 37, one shade cell separates it, and the second field opens at 39 with the cursor
  // on it.
  EXPECT_TRUE(CellsShow(screen, 24, 18, glyph::Run(glyph::kDarkShade, 17), {kLightGreen, kBlack}));
  EXPECT_TRUE(CellsShow(screen, 24, 35, " 12", {kBrightWhite, kRed}));
  EXPECT_TRUE(CellsShow(screen, 24, 38, std::string(1, glyph::kDarkShade), {kLightGreen, kBlack}));
  EXPECT_TRUE(CellsShow(screen, 24, 39, glyph::Run(glyph::kLightShade, 2), {kBrightWhite, kRed}));
  EXPECT_TRUE(CellsShow(screen, 24, 41, glyph::Run(glyph::kDarkShade, 24), {kLightGreen, kBlack}));
  EXPECT_EQ(screen.Column(), 39);
}

}  // namespace
}  // namespace verdant::testing
