// What the features of the menu that read a data file do alike, one table
// row a feature: a missing file ends the program before anything is drawn;
// an empty file shows the heading and the closing pause, the print hint
// written over a long title; a list fills pages of twenty rows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.hpp"
#include "cultural/cultural_search.hpp"
#include "cultural/flower_listing.hpp"
#include "search/height_search.hpp"
#include "search/text_search.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

struct Feature {
  std::string_view name;
  std::string_view file;  // the data file it reads
  void (*run)(Console&, DataFiles&);
};

constexpr Feature kSearchByName{"SearchByName", kSortFileName,
                                [](Console& c, DataFiles& f) { TextSearch(c, f, 1); }};
constexpr Feature kSearchByUse{"SearchByUse", kSortFileName,
                               [](Console& c, DataFiles& f) { TextSearch(c, f, 2); }};
constexpr Feature kSearchByLightColorSeason{"SearchByLightColorSeason", kSortFileName,
                                            [](Console& c, DataFiles& f) { TextSearch(c, f, 3); }};
constexpr Feature kSearchByHeight{"SearchByHeight", kSortFileName, HeightSearch};
constexpr Feature kCulturalInformation{"CulturalInformation", kCulturalFileName, CulturalSearch};
constexpr Feature kFlowerListing{"FlowerListing", kCulturalFileName, FlowerListing};

void PrintTo(const Feature& feature, std::ostream* out) { *out << feature.name; }

std::string_view OtherFile(const Feature& feature) {
  return feature.file == kSortFileName ? kCulturalFileName : kSortFileName;
}

// ---- A missing file -------------------------------------------------------

class MissingFile : public FeatureTest, public ::testing::WithParamInterface<Feature> {};

TEST_P(MissingFile, EndsTheProgramBeforeAnythingIsDrawn) {
  const Feature& feature = GetParam();
  folder.Write(OtherFile(feature), "");
  StartIn({kBrightWhite, kRed});
  try {
    feature.run(console, files);
    ADD_FAILURE() << "went on without its file";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Message(), "File not found");
  }
  EXPECT_TRUE(SameCells(screen, Screen{}));
}

INSTANTIATE_TEST_SUITE_P(Features, MissingFile,
                         ::testing::Values(kSearchByName, kSearchByUse, kSearchByLightColorSeason,
                                           kSearchByHeight, kCulturalInformation, kFlowerListing),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What a screen shows --------------------------------------------------

// A text at its place on the screen, in its colours.
struct Shown {
  int row;
  int column;
  std::string text;
  Colors colors;
};

// The screen that shows the texts and, everywhere else, blanks in the
// colours the lists clear their screen in.
Screen Picture(const std::vector<Shown>& texts) {
  Screen picture;
  picture.SetColors(kYellow, kBlue);
  picture.ClearWindow();
  for (const Shown& shown : texts) {
    picture.SetColors(shown.colors.foreground, shown.colors.background);
    for (std::size_t i = 0; i < shown.text.size(); ++i) {
      picture.WriteCellAt(shown.row, shown.column + static_cast<int>(i),
                          static_cast<std::uint8_t>(shown.text[i]));
    }
  }
  return picture;
}

const Shown kPrintHint{1, 59, "(PRINT SCRN) to print", {kLightRed, kBlue}};
const Shown kSelectionCaption{
    2,
    1,
    "Class    Height  Best/Other Uses  Common/Botanical Name  Light/Color/Season",
    {kBrightWhite, kBlue}};
const Shown kSelectionClosingPause{24, 20, "* Press Enter to continue *", {kYellow, kBlue}};
const Shown kCulturalCaption{2, 25, "Cultural Information", {kYellow, kBlue}};
const Shown kCulturalColumns{
    3, 15, "Common Name     Refer To:     Botanical Name", {kYellow, kBlue}};
const Shown kCulturalClosingPause{24, 40, "*Press Enter to Continue*", {kYellow, kBlue}};
const Shown kListingCaption{2,
                            1,
                            "Common Name         Botanical Name      Refer To            Class",
                            {kBrightWhite, kBlue}};
const Shown kListingClosingPause{24, 20, "*Press Enter to Continue*", {kBrightWhite, kBlue}};

Shown Title(std::string_view title) { return {1, 1, std::string(title), {kYellow, kBlue}}; }
Shown Tallies(int row, int bulbs) {
  return {row,
          1,
          "Annuals selected: 0  Bulbs: " + std::to_string(bulbs) + " Perennials: 0",
          {kYellow, kBlue}};
}

// ---- An empty file --------------------------------------------------------

struct EmptyFileCase {
  std::string_view name;
  Feature feature;
  std::string keys;  // up to the closing pause, which Enter then answers
  std::vector<Shown> shown;
};

void PrintTo(const EmptyFileCase& c, std::ostream* out) { *out << c.name; }

// A typed key so long that the print hint is written over the end of the title.
const std::string kLongKey(50, 'q');
const std::string kLongKeyTitle = "Searching for " + std::string(44, 'Q');

const EmptyFileCase kEmptyFiles[] = {
    {"SearchByUse",
     kSearchByUse,
     "rose\r",
     {Title("Searching for ROSE"), kPrintHint, kSelectionCaption, Tallies(3, 0),
      kSelectionClosingPause}},
    {"SearchByNameForALongKey",
     kSearchByName,
     kLongKey + "\r",
     {Title(kLongKeyTitle), kPrintHint, kSelectionCaption, Tallies(3, 0), kSelectionClosingPause}},
    {"SearchByHeight",
     kSearchByHeight,
     "12\r24\r",
     {Title("Searching for  12 through  24 inches"), kPrintHint, kSelectionCaption, Tallies(3, 0),
      kSelectionClosingPause}},
    {"CulturalInformation",
     kCulturalInformation,
     "rose\r",
     {Title("Searching for ROSE"), kPrintHint, kCulturalCaption, kCulturalColumns,
      kCulturalClosingPause}},
    {"CulturalInformationForALongName",
     kCulturalInformation,
     kLongKey + "\r",
     {Title(kLongKeyTitle), kPrintHint, kCulturalCaption, kCulturalColumns, kCulturalClosingPause}},
    {"FlowerListing", kFlowerListing, "y\r", {kPrintHint, kListingCaption, kListingClosingPause}},
};

class EmptyFile : public FeatureTest, public ::testing::WithParamInterface<EmptyFileCase> {};

TEST_P(EmptyFile, ShowsTheHeadingAndTheClosingPause) {
  const EmptyFileCase& c = GetParam();
  folder.Write(c.feature.file, "");
  StartIn({kBrightWhite, kRed});
  terminal.Type(c.keys).Type("\r");
  c.feature.run(console, files);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  EXPECT_TRUE(SameCells(screen, Picture(c.shown)));
}

INSTANTIATE_TEST_SUITE_P(Features, EmptyFile, ::testing::ValuesIn(kEmptyFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pages of twenty rows -------------------------------------------------

// A list of bulbs named "Plant 1" to "Plant n".
struct PagedList {
  std::string_view name;
  Feature feature;
  std::string_view keys;  // that start the list
  // The plants, the last of them of this class.
  void (*write_plants)(const TempFolder&, int count, std::string_view last_class);
  int name_column;  // where a plant's name stands on its row
  Shown caption;
  Shown page_pause;
  std::string closing_line;  // on the row after the last plant's, for twenty bulbs
  Shown closing_pause;
};

void PrintTo(const PagedList& c, std::ostream* out) { *out << c.name; }

std::string PlantName(int i) { return "Plant " + std::to_string(i); }

void WriteSortPlants(const TempFolder& folder, int count, std::string_view last_class) {
  std::vector<SortRecord> records;
  for (int i = 1; i <= count; ++i) {
    records.push_back(
        {"Sun", 12, PlantName(i), "Border", std::string(i < count ? kBulbClass : last_class)});
  }
  folder.Write(kSortFileName, SortFile(records));
}

void WriteCulturalPlants(const TempFolder& folder, int count, std::string_view last_class) {
  std::vector<CulturalRecord> records(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    records[i - 1].CommonName = PlantName(i);
    records[i - 1].Class = i < count ? kBulbClass : last_class;
  }
  folder.Write(kCulturalFileName, CulturalFile(records));
}

const PagedList kPagedLists[] = {
    {"SearchByName",
     kSearchByName,
     "plant\r",
     WriteSortPlants,
     35,
     kSelectionCaption,
     {24, 20, "* Press Enter to continue *", {kBrightWhite, kBlue}},
     Tallies(0, 20).text,
     kSelectionClosingPause},
    {"FlowerListing",
     kFlowerListing,
     "y\r",
     WriteCulturalPlants,
     1,
     kListingCaption,
     {24, 25, "* Press Enter To Continue *", {kYellow, kBlue}},
     "",
     kListingClosingPause},
};

class PagesOfTwentyRows : public FeatureTest, public ::testing::WithParamInterface<PagedList> {
 protected:
  void SetUp() override { StartIn({kBrightWhite, kRed}); }
  // Runs the list again, to the wait that the script then runs out at.
  void RunUntilTheKeysRunOut(std::string_view keys) {
    console.SetTextWindow(1, kScreenRows);
    terminal.Type(GetParam().keys).Type(keys);
    EXPECT_THROW(GetParam().feature.run(console, files), ScriptExhausted);
  }
  ::testing::AssertionResult ShowsPlant(int row, int plant, Colors colors) const {
    return CellsShow(screen, row, GetParam().name_column, PlantName(plant), colors);
  }
  ::testing::AssertionResult ShowsAt(const Shown& shown) const {
    return CellsShow(screen, shown.row, shown.column, shown.text, shown.colors);
  }
  void ExpectHeadingKept() const {
    EXPECT_TRUE(ShowsAt(kPrintHint));
    EXPECT_TRUE(ShowsAt(GetParam().caption));
  }
};

TEST_P(PagesOfTwentyRows, TheTwentiethRowBringsThePagePauseThenTheClosingOnAnEmptyPage) {
  const PagedList& c = GetParam();
  c.write_plants(folder, 20, kBulbClass);
  RunUntilTheKeysRunOut("");  // at the page pause
  for (int plant = 1; plant <= 20; ++plant) {
    EXPECT_TRUE(ShowsPlant(2 + plant, plant, {kLightRed, kBlue}));
  }
  EXPECT_TRUE(ShowsAt(c.page_pause));
  ExpectHeadingKept();

  RunUntilTheKeysRunOut("\r");  // at the closing pause, the page pause answered
  const Screen closing = Picture({{3, 1, c.closing_line, {kYellow, kBlue}}, c.closing_pause});
  for (int row = 3; row <= kScreenRows; ++row) {
    EXPECT_EQ(RowText(screen, row), RowText(closing, row)) << "row " << row;
  }
  EXPECT_TRUE(ShowsAt(c.closing_pause));
  ExpectHeadingKept();
}

// A class that is no keyword leaves the row in the colours the list is in:
// after a page pause, the pause's.
TEST_P(PagesOfTwentyRows, TheTwentyFirstRowOpensTheNextPage) {
  const PagedList& c = GetParam();
  c.write_plants(folder, 21, "bulb");
  RunUntilTheKeysRunOut("\r");  // at the closing pause, the page pause answered
  EXPECT_TRUE(ShowsPlant(3, 21, c.page_pause.colors));
  EXPECT_EQ(TrimmedRow(screen, 4), c.closing_line);
  EXPECT_TRUE(ShowsAt(c.closing_pause));
  ExpectHeadingKept();
}

INSTANTIATE_TEST_SUITE_P(Lists, PagesOfTwentyRows, ::testing::ValuesIn(kPagedLists),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace verdant::testing
