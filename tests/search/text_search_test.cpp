/*
 * Runs TextSearch against a four-plant sort file, or one a test writes itself, and reads the
 * result back from the memory screen. A test writes the file, queues every key, then calls
 * TextSearch; a wait beyond the queued keys throws ScriptExhausted. The table of cases covers the
 * choice of field, the folding of case, the order of the list and the tallies. The single tests
 * below it cover the window, the empty answer, bytes outside A to Z, odd class spellings and a
 * record just appended.
 */
#include "search/text_search.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "console/glyphs.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

// The word "border" stands in the Uses of the first two records and in the Names of the fourth, so
// choices 1 and 2 must list different plants for the same key.
const std::vector<SortRecord> kPlants = {
    {"Sun, Red, Summer", 18, "Rose / Rosa", "Border, Cut", "PERENNIAL"},
    {"Part Sun, Yellow", 12, "Daffodil / Narcissus", "Edging, Border", "BULB"},
    {"Shade, Blue, Summer", 8, "Lobelia / Lobelia", "Container", "ANNUAL"},
    {"Shade, White, Fall", 24, "Border Lily / Lilium", "Background", "BULB"},
};

class TextSearchTest : public FeatureTest {
 protected:
  // The expected list colours are on blue, so a cell still in this red background would fail the
  // colour checks.
  void SetUp() override { StartIn({kBrightWhite, kRed}); }
  // The Names column of each listed row, top to bottom, up to the tallies.
  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    // Records start on row 3. The limit of 25 ends the loop even when no tallies row was drawn.
    for (int row = 3; row <= 25 && RowText(screen, row, 1, 8) != "Annuals "; ++row) {
      // These 23 columns bound what a test can expect: a longer name would come back cut.
      std::string text = RowText(screen, row, 35, 57);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      names.push_back(text);
    }
    return names;
  }
};

// Choice 1 searches Names, 2 Uses and 3 LightColorSeason.
struct SearchCase {
  const char* name;
  int choice;
  std::string_view typed;
  std::string_view title;
  std::vector<std::string> listed;
  std::string_view tallies;
};

const SearchCase kSearches[] = {
    {"NamesOnly",
     1,
     "border",
     "Searching for BORDER",
     {"Border Lily / Lilium"},
     "Annuals selected: 0  Bulbs: 1 Perennials: 0"},
    {"UsesOnly",
     2,
     "border",
     "Searching for BORDER",
     {"Rose / Rosa", "Daffodil / Narcissus"},
     "Annuals selected: 0  Bulbs: 1 Perennials: 1"},
    {"LightColorSeasonAnyCase",
     3,
     "sun",
     "Searching for SUN",
     {"Rose / Rosa", "Daffodil / Narcissus"},
     "Annuals selected: 0  Bulbs: 1 Perennials: 1"},
    {"KeyTypedInCapitals",
     3,
     "SHADE",
     "Searching for SHADE",
     {"Lobelia / Lobelia", "Border Lily / Lilium"},
     "Annuals selected: 1  Bulbs: 1 Perennials: 0"},
    {"EveryRecord",
     1,
     "/",
     "Searching for /",
     {"Rose / Rosa", "Daffodil / Narcissus", "Lobelia / Lobelia", "Border Lily / Lilium"},
     "Annuals selected: 1  Bulbs: 2 Perennials: 1"},
    {"NoMatch", 2, "vine", "Searching for VINE", {}, "Annuals selected: 0  Bulbs: 0 Perennials: 0"},
    {"ClassIsNotSearched",
     1,
     "bulb",
     "Searching for BULB",
     {},
     "Annuals selected: 0  Bulbs: 0 Perennials: 0"},
    {"RepeatedKeyListsOnce",
     1,
     "lobelia",
     "Searching for LOBELIA",
     {"Lobelia / Lobelia"},
     "Annuals selected: 1  Bulbs: 0 Perennials: 0"},
    {"QuotedAnswerWithComma",
     2,
     "\"border, cut\"",
     "Searching for BORDER, CUT",
     {"Rose / Rosa"},
     "Annuals selected: 0  Bulbs: 0 Perennials: 1"},
};

// GoogleTest finds this overload by its name and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

// TextSearchTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TextSearchCases : public TextSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(TextSearchCases, ListsTheRecordsWhoseFieldHoldsTheKeyInFileOrder) {
  const SearchCase& c = GetParam();
  WriteSortFile(kPlants);
  // The first Enter ends the answer; the second meets the wait after the list. KeysLeft then
  // proves that both were read.
  terminal.Type(std::string(c.typed) + "\r").Type("\r");
  TextSearch(console, files, c.choice);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  EXPECT_TRUE(CellsShow(screen, 1, 1, c.title, {kYellow, kBlue}));
  EXPECT_EQ(ListedNames(), c.listed);
  // The tallies follow the last record directly: row 3 with no match, row 7 with four.
  EXPECT_EQ(TrimmedRow(screen, 3 + static_cast<int>(c.listed.size())), c.tallies);
}

INSTANTIATE_TEST_SUITE_P(Choices, TextSearchCases, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextSearchTest, DrawsTheWindowOfItsChoiceBeforeReading) {
  WriteSortFile(kPlants);
  // No key is queued, so the first wait throws and leaves the screen as it stood at the prompt.
  EXPECT_THROW(TextSearch(console, files, 3), ScriptExhausted);
  EXPECT_EQ(RowText(screen, 19, 16, 64),
            glyph::kFullBlock + std::string("      Enter String for Sort Catagory         ") +
                glyph::kFullBlock + glyph::Run(glyph::kDarkShade, 2));
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Column(), 40);
}

TEST_F(TextSearchTest, EmptyAnswerReturnsWithoutAList) {
  WriteSortFile(kPlants);
  // One Enter is enough here: a second wait would throw ScriptExhausted and fail the test.
  terminal.Type("\r");
  TextSearch(console, files, 1);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  EXPECT_EQ(screen.At(1, 1), Cell{});  // the screen under the window was not cleared
  EXPECT_EQ(screen.At(3, 1), Cell{});
  EXPECT_EQ(screen.At(18, 16).glyph, static_cast<std::uint8_t>(glyph::kFullBlock));
  EXPECT_EQ(screen.WindowTop(), 1);
}

TEST_F(TextSearchTest, OnlyTheLettersAToZAreFolded) {
  // In code page 437, 0x82 and 0x90 are the small and capital e acute, which must stay different.
  WriteSortFile({{"Sun", 1, "Caf\x82 Rose", "Border", "ANNUAL"},
                 {"Sun", 2, "CAF\x90 ROSE", "Border", "BULB"},
                 {"Sun", 3, "a[b", "Border", "BULB"}});
  terminal.Type("caf\x82\r\r");
  TextSearch(console, files, 1);
  EXPECT_TRUE(CellsShow(screen, 1, 1, "Searching for CAF\x82", {kYellow, kBlue}));
  EXPECT_EQ(ListedNames(), std::vector<std::string>{"Caf\x82 Rose"});

  console.SetTextWindow(1, 25);  // as the main loop does between features
  // '{' is 0x7B and '[' is 0x5B, 0x20 apart like a small letter and its capital. Folding by that
  // bit alone would wrongly find "a[b".
  terminal.Type("{\r\r");
  TextSearch(console, files, 1);
  EXPECT_EQ(ListedNames(), std::vector<std::string>{});
}

TEST_F(TextSearchTest, ClassInOtherCapitalisationIsListedButNotCounted) {
  WriteSortFile({{"Sun", 6, "Moss Rose", "Edging", "Annual"},
                 {"Sun", 7, "Rose Campion", "Border", "PERENNIAL"},
                 {"Sun", 8, "Rose Mallow", "Border", "perennial"}});
  terminal.Type("rose\r\r");
  TextSearch(console, files, 1);
  // Only the exact capitals of PERENNIAL give a class label, a colour and a count. Row 5 has no
  // label but keeps the light green set by row 4.
  EXPECT_TRUE(CellsShow(screen, 3, 1, "           6     Edging", {kBrightWhite, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 4, 1, "Perennial  7", {kLightGreen, kBlue}));
  EXPECT_TRUE(CellsShow(screen, 5, 1, "           8", {kLightGreen, kBlue}));
  EXPECT_EQ(TrimmedRow(screen, 6), "Annuals selected: 0  Bulbs: 0 Perennials: 1");
}

TEST_F(TextSearchTest, PlantAppendedJustBeforeIsFoundLast) {
  WriteSortFile(kPlants);
  files.OpenForAppending(kSortFileName);  // left open, as the add-flower loop leaves it
  files.AppendSortRecord({"Sun", 30, "Sunflower / Helianthus", "Border", "ANNUAL"});
  terminal.Type("border\r\r");
  // The search must see the appended record although the same DataFiles object still had the file
  // open for appending.
  TextSearch(console, files, 2);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Rose / Rosa", "Daffodil / Narcissus",
                                                     "Sunflower / Helianthus"}));
}

}  // namespace
}  // namespace verdant::testing
