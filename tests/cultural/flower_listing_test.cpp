/*
 * Writes small cultural files, runs the flower listing with scripted keys and compares text and
 * colours cell by cell. The first answer decides whether anything is listed; a listing then puts a
 * caption above the scrolling window, one record after another from row 3, and a pause on row 24.
 * Tests that inspect the page give no key for that pause, so the listing is cut off with
 * everything still on the screen.
 */
#include "cultural/flower_listing.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

// The headings start at columns 1, 21, 41 and 61, one column to the right of the fields from the
// second on, which start at 20, 40 and 60.
constexpr std::string_view kCaption =
    "Common Name         Botanical Name      Refer To            Class";
constexpr std::string_view kListEndPause = "*Press Enter to Continue*";

CulturalRecord Plant(std::string_view common_name, std::string_view plant_class,
                     std::string_view botanical_name = "Botanica", std::string_view refer_to = "") {
  CulturalRecord record;
  record.CommonName = common_name;
  record.ReferTo = refer_to;
  record.BotanicalName = botanical_name;
  record.Class = plant_class;
  record.Soil = "not shown";
  return record;
}

std::vector<CulturalRecord> Numbered(int count) {
  std::vector<CulturalRecord> records;
  for (int i = 1; i <= count; ++i) records.push_back(Plant("Plant " + std::to_string(i), "BULB"));
  return records;
}

// One listing row as it should stand from column 1.
std::string ListedRow(std::string_view common_name, std::string_view botanical_name,
                      std::string_view refer_to, std::string_view plant_class) {
  // Resizing to 19, 39 and 59 puts the next field at columns 20, 40 and 60. It would also cut a
  // longer field, so this suits only fields that fit; the wrapping test compares its pieces
  // separately.
  std::string row(common_name);
  row.resize(19, ' ');
  row += botanical_name;
  row.resize(39, ' ');
  row += refer_to;
  row.resize(59, ' ');
  row += plant_class;
  return row;
}

class FlowerListingTest : public FeatureTest {
 protected:
  void SetUp() override { StartIn({kBrightWhite, kRed}); }
  void RunUntilTheKeysRunOut() { EXPECT_THROW(FlowerListing(console, files), ScriptExhausted); }
};

TEST_F(FlowerListingTest, RowsUnderTheCaptionColouredByExactClass) {
  // The order matters: a class without an exact match keeps the colours in force, so "perennial"
  // shows green only because it follows Hosta.
  WriteCulturalFile({Plant("Odd", "Annual"), Plant("Zinnia", "ANNUAL", "Zinnia elegans"),
                     Plant("Tulip", "BULB", "Tulipa", "see Lily"), Plant("Hosta", "PERENNIAL"),
                     Plant("Other", "perennial")});
  terminal.Type("y\r");
  RunUntilTheKeysRunOut();
  EXPECT_TRUE(BlankCells(screen, 1, 1, 58, {kYellow, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 1, 59, "(PRINT SCRN) to print", {kLightRed, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 2, 1, kCaption, {kBrightWhite, kBlue}));
  const struct {
    std::string text;
    int foreground;
  } kRows[] = {
      {ListedRow("Odd", "Botanica", "", "Annual"), kBrightWhite},  // the caption's colours
      {ListedRow("Zinnia", "Zinnia elegans", "", "ANNUAL"), kLightMagenta},
      {ListedRow("Tulip", "Tulipa", "see Lily", "BULB"), kLightRed},
      {ListedRow("Hosta", "Botanica", "", "PERENNIAL"), kLightGreen},
      {ListedRow("Other", "Botanica", "", "perennial"), kLightGreen},  // the row above's colours
  };
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(CellsShow(screen, 3 + i, 1, kRows[i].text, {kRows[i].foreground, kBlue}));
  EXPECT_TRUE(BlankCells(screen, 24, 1, 19, {kYellow, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 24, 20, kListEndPause, {kBrightWhite, kBlue}));
  EXPECT_EQ(screen.WindowTop(), 3);
}

TEST_F(FlowerListingTest, AnyNonEmptyAnswerListsAndEnterAloneReturns) {
  WriteCulturalFile(Numbered(2));
  for (const std::string_view answer : {"y", "N", "no", "x"}) {
    // A listing sets the window top to 3, so every round starts again from the full window.
    console.SetTextWindow(1, 25);
    // The first Enter ends the answer and the second one the pause; no keys left over shows that
    // both were read.
    terminal.Type(answer).Type("\r\r");
    FlowerListing(console, files);
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    EXPECT_TRUE(CellsShow(screen, 4, 1, "Plant 2", {kLightRed, kBlue})) << answer;
  }
  // The rounds above leave their rows on the screen, so a new console is needed to show that Enter
  // alone writes no caption and leaves the window as it was.
  ConsoleFixture fresh;
  fresh.terminal.Type("\r");
  FlowerListing(fresh.console, files);
  EXPECT_EQ(fresh.terminal.KeysLeft(), 0u);
  EXPECT_EQ(fresh.screen.At(2, 1), Cell{});
  EXPECT_EQ(fresh.screen.WindowTop(), 1);
}

TEST_F(FlowerListingTest, LongFieldsWrapByTabAndFitRules) {
  const std::string refer_to(45, 'r');
  WriteCulturalFile(
      {Plant("Common name of twenty", "PERENNIAL", "Botanical name twenty1", refer_to),
       Plant("Next", "BULB")});
  terminal.Type("y\r");
  RunUntilTheKeysRunOut();
  // CommonName ends past column 20, so BotanicalName starts row 4 at column
  // 20; it ends past 40, so ReferTo would start row 5 at 40, but it is longer
  // than the 41 columns left there and is written from column 1 of row 6.
  EXPECT_TRUE(CellsShow(screen, 3, 1, "Common name of twenty", {kLightGreen, kBlue}));
  EXPECT_TRUE(BlankCells(screen, 4, 1, 19, {kLightGreen, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 4, 20, "Botanical name twenty1", {kLightGreen, kBlue}));
  EXPECT_TRUE(BlankCells(screen, 5, 1, 39, {kLightGreen, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 6, 1, refer_to, {kLightGreen, kBlue}));
  // The 45 characters end at column 45, short of column 60, so the class still fits on the same
  // row after 14 blanks.
  EXPECT_TRUE(CellsShow(screen, 6, 46, std::string(14, ' ') + "PERENNIAL", {kLightGreen, kBlue}));
  // The wrapped record took rows 3 to 6, so the next one starts on row 7.
  EXPECT_TRUE(CellsShow(screen, 7, 1, "Next", {kLightRed, kBlue}));
}

}  // namespace
}  // namespace verdant::testing
