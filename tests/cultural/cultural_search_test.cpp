#include "cultural/cultural_search.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/fatal.hpp"
#include "search/feature_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr std::string_view kPagePause = " * Press Enter to Continue * ";
constexpr std::string_view kEndPause = "*Press Enter to Continue*";

CulturalRecord Named(std::string_view common_name, std::string_view refer_to = "",
                     std::string_view botanical_name = "") {
  CulturalRecord record;
  record.CommonName = common_name;
  record.ReferTo = refer_to;
  record.BotanicalName = botanical_name;
  record.Class = "PERENNIAL";
  return record;
}

CulturalRecord FullRecord() {
  return {"Primrose",     "see Cowslip",   "Primula vulgaris", "PERENNIAL",      "Sow in spring",
          "or in autumn", "21 to 40 days", "After frost",      "Moist and rich", "Division",
          "Seed",         "Root cuttings", "Likes shade",      "Early bloomer",  "Deer resistant"};
}

class CulturalSearchTest : public FeatureTest {
 protected:
  void SetUp() override {
    console.SetTextWindow(1, 25);
    console.SetColors(15, 4);
  }
  // Runs the search with the keys queued so far; the script runs out at the
  // wait of the pause the screen is then inspected at.
  void RunUntilTheKeysRunOut() { EXPECT_THROW(CulturalSearch(console, files), ScriptExhausted); }

  void ExpectHeader(std::string_view header_text) {
    EXPECT_TRUE(CellsShow(screen, 1, 1, header_text, 14, 1));
    EXPECT_TRUE(BlankCells(screen, 1, static_cast<int>(header_text.size()) + 1, 58, 14, 1));
    EXPECT_TRUE(CellsShow(screen, 1, 59, "(PRINT SCRN) to print", 12, 1));
    EXPECT_TRUE(BlankCells(screen, 2, 1, 24, 14, 1));
    EXPECT_TRUE(CellsShow(screen, 2, 25, "Cultural Information", 14, 1));
    EXPECT_TRUE(CellsShow(screen, 3, 15, "Common Name     Refer To:     Botanical Name", 14, 1));
  }
  void ExpectEmptyPageRows(int from, int to) {
    for (int row = from; row <= to; ++row) EXPECT_TRUE(BlankCells(screen, row, 1, 80, 15, 1));
  }
};

TEST_F(CulturalSearchTest, PageShowsEveryLabelAndFieldInPlaceAndPauses) {
  WriteCulturalFile({FullRecord()});
  keys.Type("prim\r");
  RunUntilTheKeysRunOut();

  ExpectHeader("Searching for PRIM");
  const struct {
    int row;
    int column;
    std::string_view text;
    int foreground;
  } kLines[] = {
      {4, 15, "Primrose", 10},
      {4, 45, "Primula vulgaris", 10},
      {5, 30, "see Cowslip", 10},
      {6, 33, "Class", 14},
      {7, 33, "PERENNIAL", 10},
      {8, 28, "Sowing Guide", 14},
      {9, 8, "Sow in spring", 10},
      {10, 8, "or in autumn", 10},
      {11, 29, "Germination", 14},
      {12, 8, "21 to 40 days", 10},
      {13, 28, "Transplanting", 14},
      {14, 8, "After frost", 10},
      {15, 33, "Soil", 14},
      {16, 8, "Moist and rich", 10},
      {17, 15, "Propagation Techniques and General Comments", 14},
      {18, 8, "Division", 10},
      {19, 8, "Seed", 10},
      {20, 8, "Root cuttings", 10},
      {21, 8, "Likes shade", 10},
      {22, 8, "Early bloomer", 10},
      {23, 8, "Deer resistant", 10},
      {24, 25, kPagePause, 15},
  };
  for (const auto& line : kLines) {
    EXPECT_TRUE(CellsShow(screen, line.row, line.column, line.text, line.foreground, 1))
        << line.text;
  }
  EXPECT_TRUE(BlankCells(screen, 4, 23, 44, 10, 1));  // TabTo(45) wrote these
  EXPECT_TRUE(BlankCells(screen, 5, 1, 29, 14, 1));   // the header's clear, untouched
  EXPECT_EQ(screen.WindowTop(), 4);
  EXPECT_EQ(screen.WindowBottom(), 25);
}

TEST_F(CulturalSearchTest, MatchesCommonNameOnlyWithAToZFolded) {
  WriteCulturalFile({Named("Primrose"), Named("Lily", "", "Rosa lilium"), Named("ROSE"),
                     Named("Tulip", "see Rose"), Named("Ros\x82")});
  const std::string_view kPages[] = {"Primrose", "ROSE", "Ros\x82"};
  // Run n answers n pauses, so its script runs out at the pause after them.
  for (std::size_t answered = 0; answered <= std::size(kPages); ++answered) {
    SCOPED_TRACE(answered);
    console.SetTextWindow(1, 25);
    keys.Type("ros\r").Type(std::string(answered, '\r'));
    RunUntilTheKeysRunOut();
    if (answered < std::size(kPages)) {
      EXPECT_TRUE(CellsShow(screen, 4, 15, kPages[answered], 10, 1));
      EXPECT_TRUE(CellsShow(screen, 24, 25, kPagePause, 15, 1));
    } else {  // after the last page's own pause, the closing one
      ExpectEmptyPageRows(4, 23);
      EXPECT_TRUE(BlankCells(screen, 24, 1, 39, 15, 1));
      EXPECT_TRUE(CellsShow(screen, 24, 40, kEndPause, 14, 1));
    }
  }
  console.SetTextWindow(1, 25);
  keys.Type("ros\r\r\r\r\r");
  CulturalSearch(console, files);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(CulturalSearchTest, NoMatchShowsTheHeaderAndTheClosingPause) {
  WriteCulturalFile({Named("Tulip"), Named("Lily", "see Rose", "Rosa")});
  keys.Type("rose\r");
  RunUntilTheKeysRunOut();
  ExpectHeader("Searching for ROSE");
  for (int row = 4; row <= 23; ++row) EXPECT_TRUE(BlankCells(screen, row, 1, 80, 14, 1));
  EXPECT_TRUE(BlankCells(screen, 24, 1, 39, 14, 1));
  EXPECT_TRUE(CellsShow(screen, 24, 40, kEndPause, 14, 1));

  keys.Type("rose\r\r");
  console.SetTextWindow(1, 25);
  CulturalSearch(console, files);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(CulturalSearchTest, LongCommonNamePushesBotanicalNameToRow5) {
  const std::string common_name = "Rose of a name that runs on past 45";
  WriteCulturalFile({Named(common_name, "see X", "Rosa longa")});
  keys.Type("rose\r");
  RunUntilTheKeysRunOut();
  EXPECT_TRUE(CellsShow(screen, 4, 15, common_name, 10, 1));
  EXPECT_TRUE(CellsShow(screen, 5, 30, "see X", 10, 1));
  EXPECT_TRUE(BlankCells(screen, 5, 35, 44, 10, 1));
  EXPECT_TRUE(CellsShow(screen, 5, 45, "Rosa longa", 10, 1));
}

TEST_F(CulturalSearchTest, FieldTooLongForItsRowStartsAtColumnOne) {
  CulturalRecord record = Named("Rose");
  record.Soil = std::string(74, 's');
  WriteCulturalFile({record});
  keys.Type("rose\r");
  RunUntilTheKeysRunOut();
  EXPECT_TRUE(BlankCells(screen, 16, 1, 80, 14, 1));
  EXPECT_TRUE(CellsShow(screen, 17, 1, std::string(14, 's'), 10, 1));  // overwritten after
  EXPECT_TRUE(CellsShow(screen, 17, 15, "Propagation", 14, 1));
}

TEST_F(CulturalSearchTest, EmptyAnswerReturnsWithoutAHeader) {
  WriteCulturalFile({Named("Rose")});
  keys.Type("\r");
  CulturalSearch(console, files);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  EXPECT_EQ(screen.At(1, 1), Cell{});
  EXPECT_EQ(screen.WindowTop(), 1);
}

TEST_F(CulturalSearchTest, EmptyFileShowsTheHeaderAndTheClosingPause) {
  WriteFile(kCulturalFileName, "");
  keys.Type("rose\r\r");
  CulturalSearch(console, files);
  EXPECT_EQ(keys.KeysLeft(), 0u);
  ExpectHeader("Searching for ROSE");
  EXPECT_TRUE(CellsShow(screen, 24, 40, kEndPause, 14, 1));
}

TEST_F(CulturalSearchTest, MissingCulturalFileEndsTheProgramBeforeAnythingIsDrawn) {
  WriteSortFile({});
  try {
    CulturalSearch(console, files);
    ADD_FAILURE() << "went on without its file";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Message(), "File not found");
  }
  EXPECT_TRUE(ScreenUntouched(screen));
}

TEST_F(CulturalSearchTest, LongSearchTextIsOverwrittenByTheHint) {
  WriteCulturalFile({});
  keys.Type(std::string(50, 'q') + "\r");
  RunUntilTheKeysRunOut();
  EXPECT_EQ(RowText(screen, 1), "Searching for " + std::string(44, 'Q') + "(PRINT SCRN) to print ");
  EXPECT_TRUE(CellsShow(screen, 2, 25, "Cultural Information", 14, 1));
}

}  // namespace
}  // namespace verdant::testing
