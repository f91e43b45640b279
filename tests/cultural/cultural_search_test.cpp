/*
 * Runs CulturalSearch on a scripted console and compares the cells it leaves on the screen. A test
 * writes a small cultural file, queues the search text and any Enter keys, and starts the search.
 * Where the script runs out at a pause, ScriptExhausted ends the run and the screen stays as the
 * user would see it there. Where enough keys are queued, the search returns and KeysLeft shows
 * that it used exactly those. A run can leave the text window below the header, so a test that
 * searches twice sets it back to rows 1 to 25 in between.
 */
#include "cultural/cultural_search.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr std::string_view kPagePause = " * Press Enter to Continue * ";
constexpr std::string_view kEndPause = "*Press Enter to Continue*";

// The fields not named here stay empty, so a test's matches depend on the names it passes.
CulturalRecord Named(std::string_view common_name, std::string_view refer_to = "",
                     std::string_view botanical_name = "") {
  CulturalRecord record;
  record.CommonName = common_name;
  record.ReferTo = refer_to;
  record.BotanicalName = botanical_name;
  record.Class = "PERENNIAL";
  return record;
}

// Values are given in member order and all differ, so a field shown in another's place is caught.
CulturalRecord FullRecord() {
  return {"Primrose",     "see Cowslip",   "Primula vulgaris", "PERENNIAL",      "Sow in spring",
          "or in autumn", "21 to 40 days", "After frost",      "Moist and rich", "Division",
          "Seed",         "Root cuttings", "Likes shade",      "Early bloomer",  "Deer resistant"};
}

class CulturalSearchTest : public FeatureTest {
 protected:
  void SetUp() override { StartIn({kBrightWhite, kRed}); }
  // Runs the search with the keys queued so far; the script runs out at the
  // wait of the pause the screen is then inspected at.
  void RunUntilTheKeysRunOut() { EXPECT_THROW(CulturalSearch(console, files), ScriptExhausted); }

  // The rest of row 1 is blank up to column 58, where the print hint begins at 59. For "Searching
  // for PRIM", 18 characters long, that is columns 19 to 58.
  void ExpectHeader(std::string_view header_text) {
    EXPECT_TRUE(CellsShow(screen, 1, 1, header_text, {kYellow, kBlue}));
    EXPECT_TRUE(
        BlankCells(screen, 1, static_cast<int>(header_text.size()) + 1, 58, {kYellow, kBlue}));
    EXPECT_TRUE(CellsShow(screen, 1, 59, "(PRINT SCRN) to print", {kLightRed, kBlue}));
    EXPECT_TRUE(BlankCells(screen, 2, 1, 24, {kYellow, kBlue}));
    EXPECT_TRUE(CellsShow(screen, 2, 25, "Cultural Information", {kYellow, kBlue}));
    EXPECT_TRUE(
        CellsShow(screen, 3, 15, "Common Name     Refer To:     Botanical Name", {kYellow, kBlue}));
  }
  void ExpectEmptyPageRows(int from, int to) {
    for (int row = from; row <= to; ++row)
      EXPECT_TRUE(BlankCells(screen, row, 1, 80, {kBrightWhite, kBlue}));
  }
};

TEST_F(CulturalSearchTest, PageShowsEveryLabelAndFieldInPlaceAndPauses) {
  WriteCulturalFile({FullRecord()});
  // Typed in small letters; the header shows the text in capitals.
  terminal.Type("prim\r");
  RunUntilTheKeysRunOut();

  ExpectHeader("Searching for PRIM");
  const struct {
    int row;
    int column;
    std::string_view text;
    int foreground;
  } kLines[] = {
      {4, 15, "Primrose", kLightGreen},
      {4, 45, "Primula vulgaris", kLightGreen},
      {5, 30, "see Cowslip", kLightGreen},
      {6, 33, "Class", kYellow},
      {7, 33, "PERENNIAL", kLightGreen},
      {8, 28, "Sowing Guide", kYellow},
      {9, 8, "Sow in spring", kLightGreen},
      {10, 8, "or in autumn", kLightGreen},
      {11, 29, "Germination", kYellow},
      {12, 8, "21 to 40 days", kLightGreen},
      {13, 28, "Transplanting", kYellow},
      {14, 8, "After frost", kLightGreen},
      {15, 33, "Soil", kYellow},
      {16, 8, "Moist and rich", kLightGreen},
      {17, 15, "Propagation Techniques and General Comments", kYellow},
      {18, 8, "Division", kLightGreen},
      {19, 8, "Seed", kLightGreen},
      {20, 8, "Root cuttings", kLightGreen},
      {21, 8, "Likes shade", kLightGreen},
      {22, 8, "Early bloomer", kLightGreen},
      {23, 8, "Deer resistant", kLightGreen},
      {24, 25, kPagePause, kBrightWhite},
  };
  for (const auto& line : kLines) {
    EXPECT_TRUE(CellsShow(screen, line.row, line.column, line.text, {line.foreground, kBlue}))
        << line.text;
  }
  // Primrose takes columns 15 to 22, so the tab to 45 fills 23 to 44 in the field's colour.
  EXPECT_TRUE(BlankCells(screen, 4, 23, 44, {kLightGreen, kBlue}));  // TabTo(45) wrote these
  EXPECT_TRUE(BlankCells(screen, 5, 1, 29, {kYellow, kBlue}));  // the header's clear, untouched
  EXPECT_EQ(screen.WindowTop(), 4);
  EXPECT_EQ(screen.WindowBottom(), 25);
}

TEST_F(CulturalSearchTest, MatchesCommonNameOnlyWithAToZFolded) {
  // Lily matches only in its botanical name and Tulip only in its reference, so both stay out.
  // Byte 82 after "Ros" must neither hinder the match nor be changed on the page.
  WriteCulturalFile({Named("Primrose"), Named("Lily", "", "Rosa lilium"), Named("ROSE"),
                     Named("Tulip", "see Rose"), Named("Ros\x82")});
  const std::string_view kPages[] = {"Primrose", "ROSE", "Ros\x82"};
  // Run n answers n pauses, so its script runs out at the pause after them.
  for (std::size_t answered = 0; answered <= std::size(kPages); ++answered) {
    SCOPED_TRACE(answered);
    // The run before left the window starting at row 4; without this the next header would not
    // land in row 1.
    console.SetTextWindow(1, 25);
    terminal.Type("ros\r").Type(std::string(answered, '\r'));
    RunUntilTheKeysRunOut();
    if (answered < std::size(kPages)) {
      EXPECT_TRUE(CellsShow(screen, 4, 15, kPages[answered], {kLightGreen, kBlue}));
      EXPECT_TRUE(CellsShow(screen, 24, 25, kPagePause, {kBrightWhite, kBlue}));
    } else {  // after the last page's own pause, the closing one
      // The emptied rows are bright white on blue, the colours of the page pause shown before
      // them.
      ExpectEmptyPageRows(4, 23);
      EXPECT_TRUE(BlankCells(screen, 24, 1, 39, {kBrightWhite, kBlue}));
      EXPECT_TRUE(CellsShow(screen, 24, 40, kEndPause, {kYellow, kBlue}));
    }
  }
  console.SetTextWindow(1, 25);
  // One Enter ends the search text, three answer the page pauses and the last answers the closing
  // pause.
  terminal.Type("ros\r\r\r\r\r");
  CulturalSearch(console, files);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

TEST_F(CulturalSearchTest, NoMatchShowsTheHeaderAndTheClosingPause) {
  WriteCulturalFile({Named("Tulip"), Named("Lily", "see Rose", "Rosa")});
  terminal.Type("rose\r");
  RunUntilTheKeysRunOut();
  ExpectHeader("Searching for ROSE");
  // With no page shown, the rows keep the header's yellow on blue, unlike the bright white left
  // after pages.
  for (int row = 4; row <= 23; ++row) EXPECT_TRUE(BlankCells(screen, row, 1, 80, {kYellow, kBlue}));
  EXPECT_TRUE(BlankCells(screen, 24, 1, 39, {kYellow, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 24, 40, kEndPause, {kYellow, kBlue}));

  terminal.Type("rose\r\r");
  console.SetTextWindow(1, 25);
  CulturalSearch(console, files);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

TEST_F(CulturalSearchTest, LongCommonNamePushesBotanicalNameToRow5) {
  // 35 characters from column 15 end at column 49, past 45, so the tab moves on to the next row.
  const std::string common_name = "Rose of a name that runs on past 45";
  WriteCulturalFile({Named(common_name, "see X", "Rosa longa")});
  terminal.Type("rose\r");
  RunUntilTheKeysRunOut();
  EXPECT_TRUE(CellsShow(screen, 4, 15, common_name, {kLightGreen, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 5, 30, "see X", {kLightGreen, kBlue}));
  // The reference shares row 5 and takes columns 30 to 34; the blanks the tab wrote remain from 35
  // to 44.
  EXPECT_TRUE(BlankCells(screen, 5, 35, 44, {kLightGreen, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 5, 45, "Rosa longa", {kLightGreen, kBlue}));
}

TEST_F(CulturalSearchTest, FieldTooLongForItsRowStartsAtColumnOne) {
  CulturalRecord record = Named("Rose");
  // From column 8 to 80 there are 73 columns, one too few for 74 characters. The field therefore
  // fills row 17 from column 1, and the heading written there afterwards leaves only its first 14.
  record.Soil = std::string(74, 's');
  WriteCulturalFile({record});
  terminal.Type("rose\r");
  RunUntilTheKeysRunOut();
  EXPECT_TRUE(BlankCells(screen, 16, 1, 80, {kYellow, kBlue}));
  EXPECT_TRUE(
      CellsShow(screen, 17, 1, std::string(14, 's'), {kLightGreen, kBlue}));  // overwritten after
  EXPECT_TRUE(CellsShow(screen, 17, 15, "Propagation", {kYellow, kBlue}));
}

TEST_F(CulturalSearchTest, EmptyAnswerReturnsWithoutAHeader) {
  WriteCulturalFile({Named("Rose")});
  terminal.Type("\r");
  CulturalSearch(console, files);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  // An untouched cell and a window still starting at row 1 show that the search left before
  // drawing anything.
  EXPECT_EQ(screen.At(1, 1), Cell{});
  EXPECT_EQ(screen.WindowTop(), 1);
}

}  // namespace
}  // namespace verdant::testing
