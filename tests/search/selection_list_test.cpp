/*
 * Draws a selection list on the memory screen and checks its cells, colours, counts and line
 * breaks. The header comes first: it clears the screen, sets the counts to zero and narrows the
 * text window. Each row is then drawn and counted in the shared tally, and the closing line prints
 * those counts and waits for Enter. Rows can also pause for Enter when a page is full, so tests
 * script those keys before drawing.
 */
#include "search/selection_list.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr std::string_view kColumnHeader =
    "Class    Height  Best/Other Uses  Common/Botanical Name  Light/Color/Season";
constexpr std::string_view kContinue = "* Press Enter to continue *";

// Takes names and class first because the tests vary them most; the record itself starts with
// light and height.
SortRecord Plant(std::string_view names, std::string_view plant_class, int height = 12) {
  return {"Sun", static_cast<std::int16_t>(height), std::string(names), "Border",
          std::string(plant_class)};
}

// A list drawn straight through the three operations, as a search does.
class SelectionListTest : public ConsoleTest {
 protected:
  // Starts on a red background, so the blue cells checked later must come from the list code
  // itself.
  void SetUp() override { StartIn({kBrightWhite, kRed}); }
  void Header(std::string_view title = "Searching for ROSE") {
    SelectionHeader(console, tally, title);
  }
  void Rows(const std::vector<SortRecord>& records) {
    for (const SortRecord& record : records) SelectionRow(console, ViewOf(record), tally);
  }

  ClassTally tally;
};

TEST_F(SelectionListTest, HeaderClearsTheScreenWritesTwoRowsAndNarrowsTheWindow) {
  Header();
  EXPECT_TRUE(CellsShow(screen, 1, 1, "Searching for ROSE", {kYellow, kBlue}));
  // The title is 18 characters long, so blanks run from column 19 up to the print hint at 59.
  EXPECT_TRUE(BlankCells(screen, 1, 19, 58, {kYellow, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 1, 59, "(PRINT SCRN) to print", {kLightRed, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 2, 1, kColumnHeader, {kBrightWhite, kBlue}));
  for (int row = 3; row <= 25; ++row) EXPECT_TRUE(BlankCells(screen, row, 1, 80, {kYellow, kBlue}));
  // The window begins below the two header rows, which keeps them out of the area where the rows
  // are drawn.
  EXPECT_EQ(screen.WindowTop(), 3);
  EXPECT_EQ(screen.WindowBottom(), 25);
  EXPECT_EQ(screen.Row(), 3);
  EXPECT_EQ(screen.Column(), 1);
}

TEST_F(SelectionListTest, RowsTakeTheirClassColoursWordsAndCounts) {
  Header();
  // Class keywords match by exact letter case, so "bulb" and "Annual" count as no keyword. Such a
  // row is drawn without a class word and is left out of the counts, which is why two annual
  // plants give a count of 1.
  Rows({Plant("Odd One", "bulb"), Plant("Zinnia", "ANNUAL"), Plant("Tulip", "BULB"),
        Plant("Hosta", "PERENNIAL"), Plant("Aster", "Annual"), Plant("Crocus", "BULB")});
  const struct {
    int row;
    std::string_view word;
    int foreground;
    std::string_view names;
  } kExpected[] = {
      {3, "", kBrightWhite, "Odd One"},  // no keyword at the top: the header's colours
      {4, "Annual", kLightMagenta, "Zinnia"},
      {5, "Bulb", kLightRed, "Tulip"},
      {6, "Perennial", kLightGreen, "Hosta"},
      {7, "", kLightGreen, "Aster"},  // no keyword: the row above's colours
      {8, "Bulb", kLightRed, "Crocus"},
  };
  for (const auto& row : kExpected) {
    SCOPED_TRACE(row.names);
    // Builds the whole row as one string, so the gaps are checked too: class word from column 1,
    // height at 11, uses at 18, names at 35 and light at 58.
    std::string line(row.word);
    line.resize(10, ' ');
    line += "12     Border           ";
    line += row.names;
    line.resize(57, ' ');
    line += "Sun";
    EXPECT_TRUE(CellsShow(screen, row.row, 1, line, {row.foreground, kBlue}));
  }
  EXPECT_EQ(tally.Count(PlantClass::kAnnual), 1);
  EXPECT_EQ(tally.Count(PlantClass::kBulb), 2);
  EXPECT_EQ(tally.Count(PlantClass::kPerennial), 1);
  EXPECT_EQ(screen.Row(), 9);
}

TEST_F(SelectionListTest, HeightsGoThroughTheTwoDigitPattern) {
  Header();
  Rows({Plant("A", "BULB", 5), Plant("B", "BULB", 0), Plant("C", "BULB", 100),
        Plant("D", "BULB", -10), Plant("E", "BULB", -3), Plant("F", "BULB", 99)});
  // A number that needs more than two places gets a percent sign in front and is shown in full.
  // The minus sign takes a place, so -3 fits while -10 does not.
  const std::string_view kShown[] = {" 5", " 0", "%100", "%-10", "-3", "99"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(CellsShow(screen, 3 + i, 11, kShown[i], {kLightRed, kBlue})) << kShown[i];
  }
  // "%100" fills columns 11 to 14 and three blanks follow, so the uses still begin at 18.
  EXPECT_TRUE(
      CellsShow(screen, 5, 15, "   Border", {kLightRed, kBlue}));  // overflow stops short of Uses
}

TEST_F(SelectionListTest, TalliesLineAndFinalPause) {
  Header();
  Rows({Plant("A", "ANNUAL"), Plant("B", "ANNUAL"), Plant("C", "ANNUAL"), Plant("D", "BULB"),
        Plant("E", "BULB"), Plant("F", "PERENNIAL")});
  // Scripted ahead of the call, since the tallies return only after an Enter.
  terminal.Type("\r");
  SelectionTallies(console, tally);
  EXPECT_TRUE(
      CellsShow(screen, 9, 1, "Annuals selected: 3  Bulbs: 2 Perennials: 1 ", {kYellow, kBlue}));
  EXPECT_TRUE(BlankCells(screen, 9, 45, 80, {kYellow, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 24, 20, kContinue, {kYellow, kBlue}));
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

// The short names keep each record on a single screen line, which the page arithmetic below relies
// on.
std::vector<SortRecord> OneLineRows(int count, std::string_view plant_class = kBulbClass) {
  std::vector<SortRecord> records;
  for (int i = 1; i <= count; ++i)
    records.push_back(Plant("Plant " + std::to_string(i), plant_class));
  return records;
}

TEST_F(SelectionListTest, HeaderStartsTheCountsAgain) {
  Header();
  Rows({Plant("Tulip", "BULB")});
  // The first header left the window at rows 3 to 25; it is opened again so that the second can
  // write rows 1 and 2.
  console.SetTextWindow(1, kScreenRows);  // as the main loop does between features
  Header();
  terminal.Type("\r");
  SelectionTallies(console, tally);
  // No row follows the second header, so the tallies land on row 3, and the bulb counted earlier
  // must be gone.
  EXPECT_EQ(TrimmedRow(screen, 3), "Annuals selected: 0  Bulbs: 0 Perennials: 0");
}

// A 16-bit count would show the 32768th row of a class as -32768.
TEST_F(SelectionListTest, CountsPastTheSixteenBitLimitShowTheirTrueValue) {
  constexpr int kRows = 32768;
  constexpr int kRowsPerPage = 20;
  Header();
  // 32768 rows at 20 a page make 1638 full pages with 8 rows over, so 1639 Enters are needed.
  terminal.Type(Enters(kRows / kRowsPerPage + 1));  // each page's pause, then the tallies'
  Rows(OneLineRows(kRows, kPerennialClass));
  Rows({Plant("Zinnia", "ANNUAL")});
  SelectionTallies(console, tally);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  // The 8 rows left over and the Zinnia fill rows 3 to 11, which puts the tallies on row 12.
  EXPECT_EQ(TrimmedRow(screen, 3 + kRows % kRowsPerPage + 1),
            "Annuals selected: 1  Bulbs: 0 Perennials: 32768");
}

TEST_F(SelectionListTest, LongUsesAndLightColorSeasonWrapByTabAndFitRules) {
  Header();
  // Uses ends past column 34, so Names go to the next line at column 35; a
  // LightColorSeason longer than 23 characters starts a line of its own.
  Rows({{"Sun, Yellow, Spring and Summer", 12, "Tulip / Tulipa", "Bedding, Cut Flower Border",
         "BULB"}});
  // The uses start at 18 and end at 42, already past the names column at 35.
  EXPECT_TRUE(
      CellsShow(screen, 3, 1, "Bulb      12     Bedding, Cut Flower Border", {kLightRed, kBlue}));
  // The move to column 35 writes blanks in the row's colours instead of skipping cells.
  EXPECT_TRUE(BlankCells(screen, 4, 1, 34, {kLightRed, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 4, 35, "Tulip / Tulipa", {kLightRed, kBlue}));
  EXPECT_TRUE(BlankCells(screen, 4, 49, 57, {kLightRed, kBlue}));  // TabTo(58) wrote its blanks
  // From column 58 only 23 characters fit up to column 80; this text has 30.
  EXPECT_TRUE(CellsShow(screen, 5, 1, "Sun, Yellow, Spring and Summer", {kLightRed, kBlue}));
  EXPECT_EQ(screen.Row(), 6);
}

TEST_F(SelectionListTest, NamesLongerThan46StartAtColumnOne) {
  Header();
  // From column 35 the screen has room for 46 characters, so 50 must start on a fresh line.
  const std::string names(50, 'N');
  Rows({{"Sun", 3, names, "Rock Garden", "PERENNIAL"}});
  EXPECT_TRUE(CellsShow(screen, 3, 18, "Rock Garden", {kLightGreen, kBlue}));
  EXPECT_TRUE(BlankCells(screen, 3, 29, 34, {kLightGreen, kBlue}));
  EXPECT_TRUE(BlankCells(screen, 3, 35, 80, {kYellow, kBlue}));  // left as the header cleared it
  EXPECT_TRUE(CellsShow(screen, 4, 1, names, {kLightGreen, kBlue}));
  // The names end at column 50, and seven blanks lead to the light column at 58 on the same line.
  EXPECT_TRUE(CellsShow(screen, 4, 51, "       Sun", {kLightGreen, kBlue}));
  EXPECT_EQ(screen.Row(), 5);
}

TEST_F(SelectionListTest, ExactFitLightColorSeasonStaysOnItsLine) {
  Header();
  // Starting at 58, 23 characters end exactly at column 80, the longest text that needs no line of
  // its own.
  const std::string season(23, 'S');
  Rows({{season, 1, "Moss Rose", "Edging", "ANNUAL"}});
  EXPECT_TRUE(CellsShow(screen, 3, 58, season, {kLightMagenta, kBlue}));
  EXPECT_EQ(screen.Row(), 4);  // the pending line end moved down one row only
  EXPECT_EQ(TrimmedRow(screen, 4), "");
}

}  // namespace
}  // namespace verdant::testing
