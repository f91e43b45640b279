/*
 * Runs the add-a-plant loop on typed keys and a real temporary folder, and checks file bytes,
 * screen rows, colours and cursor. SetUp makes a fresh folder and starts the console in the menu's
 * colours; the tests then queue keys, run the loop and read the files back. Each run gets its own
 * DataFiles object, while the folder carries the files from one step to the next. A script that
 * stops early ends the loop with ScriptExhausted, so a test can look at the screen while a form or
 * the question is waiting.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/fatal.hpp"
#include "entry/add_flower_loop.hpp"
#include "entry_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr std::string_view kQuestion =
    "Do you wish to add another flower to the data?  (Y=YES/N=NO)       ";

// Typed answers of one plant and the two lines it adds to the files.
struct Plant {
  // The answers go in as keys, and the line members hold the exact bytes expected, including
  // quotes and the closing CR LF.
  std::string cultural_keys;
  std::string sort_keys;
  std::string cultural_line;
  std::string sort_line;
};

// An empty answer keeps its place in the line: the second one is empty, so "ROSE" is followed by a
// pair of quotes with nothing between. Commas within an answer stay inside its quotes and do not
// start a new field.
const Plant kRose{
    Answers({"ROSE", "", "ROSA", "PERENNIAL", "Sow, thin", "", "14 days", "May", "Rich", "Seed",
             "Cuttings", "", "Scented", "", "Deadhead"}),
    Answers({"Sun, Red, Summer", "36", "ROSE / ROSA", "BORDER, CUT", "PERENNIAL"}),
    "\"ROSE\",\"\",\"ROSA\",\"PERENNIAL\",\"Sow, thin\",\"\",\"14 days\",\"May\",\"Rich\","
    "\"Seed\",\"Cuttings\",\"\",\"Scented\",\"\",\"Deadhead\"\r\n",
    "\"Sun, Red, Summer\",36,\"ROSE / ROSA\",\"BORDER, CUT\",\"PERENNIAL\"\r\n"};

// Fifteen Enters for the cultural form and five for the sort form; the unanswered height is
// written as 0.
const Plant kEmptyPlant{Enters(15), Enters(5),
                        "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                        "\"\"\r\n",
                        "\"\",0,\"\",\"\",\"\"\r\n"};

class AddFlowerLoopTest : public ScriptedConsole {
 protected:
  void SetUp() override {
    std::string name = (std::filesystem::temp_directory_path() / "verdant-entry-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer. If it fails, the assertion leaves SetUp before folder_ is set and the test body is
    // not run.
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
    Start(15, 4);  // the menu screen's colours
  }
  // Removes the contents too, including a folder that a test put in place of a data file.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void TypePlant(const Plant& plant) { keys.Type(plant.cultural_keys).Type(plant.sort_keys); }
  std::string FileBytes(std::string_view name) const {
    // Binary mode keeps CR LF as two bytes on platforms that translate line ends. A missing file
    // reads as an empty string, so tests that care about the difference ask FileExists.
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool FileExists(std::string_view name) const { return std::filesystem::exists(folder_ / name); }
  void WriteFile(std::string_view name, std::string_view bytes) const {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the loop opens it.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  void Run() {
    // Lives just for this call, so it is gone before the test reads the files.
    DataFiles files(folder_);
    AddFlowerLoop(console, files);
  }
  void RunUntilKeysRunOut() {
    DataFiles files(folder_);
    EXPECT_THROW(AddFlowerLoop(console, files), ScriptExhausted);
  }

  std::filesystem::path folder_;
};

TEST_F(AddFlowerLoopTest, OnePassAppendsOneLineToEachFileAfterTheLinesAlreadyThere) {
  const std::string old_cultural =
      "\"OLD\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
      "\"\",\"\",\"\"\r\n";
  const std::string old_sort = "\"Shade\",2,\"OLD\",\"EDGING\",\"ANNUAL\"\r\n";
  WriteFile(kCulturalFileName, old_cultural);
  WriteFile(kSortFileName, old_sort);
  // The keys are queued before Run, since the loop takes them without returning to the test.
  TypePlant(kRose);
  keys.Type("n\r");
  Run();
  EXPECT_EQ(FileBytes(kCulturalFileName), old_cultural + kRose.cultural_line);
  EXPECT_EQ(FileBytes(kSortFileName), old_sort + kRose.sort_line);
  // Zero keys left means the loop consumed the reply and its Enter and did not stop early.
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(AddFlowerLoopTest, TwoPassesAppendTwoLinesInTheOrderTyped) {
  TypePlant(kRose);
  keys.Type("y\r");
  TypePlant(kEmptyPlant);
  // An upper-case N ends the loop just as the lower-case n does in the test above.
  keys.Type("N\r");
  Run();
  EXPECT_EQ(FileBytes(kCulturalFileName), kRose.cultural_line + kEmptyPlant.cultural_line);
  EXPECT_EQ(FileBytes(kSortFileName), kRose.sort_line + kEmptyPlant.sort_line);
  EXPECT_EQ(keys.KeysLeft(), 0u);
}

TEST_F(AddFlowerLoopTest, FirstPassCreatesMissingFilesAndWritesAnEmptyPlantAsEmptyFields) {
  // Makes sure the folder starts empty, so the files found later were created by the loop.
  ASSERT_FALSE(FileExists(kCulturalFileName));
  ASSERT_FALSE(FileExists(kSortFileName));
  TypePlant(kEmptyPlant);
  keys.Type("\r");
  Run();
  EXPECT_EQ(FileBytes(kCulturalFileName), kEmptyPlant.cultural_line);
  EXPECT_EQ(FileBytes(kSortFileName), kEmptyPlant.sort_line);
}

TEST_F(AddFlowerLoopTest, CulturalLineIsInItsFileBeforeTheSortFormIsShown) {
  // No sort answers follow, so the exception comes when the sort form wants its first key.
  keys.Type(kRose.cultural_keys);
  RunUntilKeysRunOut();
  EXPECT_EQ(FileBytes(kCulturalFileName), kRose.cultural_line);
  EXPECT_TRUE(FileExists(kSortFileName));
  EXPECT_EQ(Row(1), Blanks(19) + "Please fill in the following Data");
}

TEST_F(AddFlowerLoopTest, CulturalFileIsOpenedBeforeAnythingIsDrawn) {
  std::filesystem::create_directory(folder_ / kCulturalFileName);
  // Built here and not through Run, because the test needs to catch the exception and look at its
  // message.
  DataFiles files(folder_);
  try {
    AddFlowerLoop(console, files);
    FAIL() << "a folder named like the cultural file was opened";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Message(), "Path/File access error");
  }
  // The numbers are those passed to Start in SetUp; drawing the form would have changed them.
  EXPECT_EQ(screen.Foreground(), 15) << "the menu's colours are still set";
  EXPECT_EQ(screen.Background(), 4);
  EXPECT_FALSE(FileExists(kSortFileName));
}

TEST_F(AddFlowerLoopTest, SortFileIsOpenedAfterTheCulturalLineAndBeforeTheSortForm) {
  // The folder is there from the start, yet the test expects the cultural answers to be taken and
  // their line appended before the failure.
  std::filesystem::create_directory(folder_ / kSortFileName);
  keys.Type(kRose.cultural_keys);
  DataFiles files(folder_);
  EXPECT_THROW(AddFlowerLoop(console, files), FatalError);
  EXPECT_EQ(FileBytes(kCulturalFileName), kRose.cultural_line);
  EXPECT_EQ(Row(22), "Comments:     Scented" + Bars(58)) << "the cultural form is still shown";
}

TEST_F(AddFlowerLoopTest, FirstFormIsDrawnOnAScreenClearedBlankOnBlue) {
  RunUntilKeysRunOut();  // waiting on the common name
  for (int row = 3; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // ASSERT_TRUE stops at the first wrong cell; otherwise a wrong clear could report up to 23
      // rows of 80 cells.
      ASSERT_TRUE(CellColorsAre(row, column, 14, 1)) << row << "," << column;
    }
    EXPECT_EQ(Row(row), "") << row;
  }
}

TEST_F(AddFlowerLoopTest, QuestionIsAskedOnRow25FromColumn10InLightRedOnBlue) {
  TypePlant(kRose);
  RunUntilKeysRunOut();
  EXPECT_EQ(RowText(screen, 25, 10, 76), kQuestion);
  EXPECT_EQ(RowText(screen, 25, 1, 9), Blanks(9));
  EXPECT_TRUE(CellColorsAre(25, 10, 12, 1));
  EXPECT_EQ(screen.Row(), 25);
  // The 67 characters of the question start at column 10, so the cursor rests at 10 + 67 = 77.
  EXPECT_EQ(screen.Column(), 77);
}

// An answer to the question, and whether it starts another pass.
struct QuestionAnswer {
  std::string typed;
  bool another;
};

class AddFlowerLoopAnswer : public AddFlowerLoopTest,
                            public ::testing::WithParamInterface<QuestionAnswer> {};

TEST_P(AddFlowerLoopAnswer, OnlyYStartsAnotherPass) {
  TypePlant(kRose);
  keys.Type(GetParam().typed + "\r");
  if (GetParam().another) {
    // After a yes the screen must show a fresh cultural form with nothing below its first label.
    RunUntilKeysRunOut();  // waiting on the next plant's common name
    EXPECT_EQ(RowText(screen, 1, 15, 60), "PRESS (CAPSLOCK) KEY TO ENTER DATA IN CAPITALS");
    EXPECT_EQ(Row(2), "Common Name of Flower to be Added: " + Bars(25));
    for (int row = 3; row <= kScreenRows; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_TRUE(CellColorsAre(25, 80, 14, 1));
    EXPECT_EQ(screen.Row(), 2);
    // The bar of 25 cells covers columns 36 to 60, and the cursor waits on its first cell.
    EXPECT_EQ(screen.Column(), 36);
  } else {
    Run();
    EXPECT_EQ(keys.KeysLeft(), 0u);
    // The answer's line end on row 25 has scrolled the whole screen up by one.
    EXPECT_EQ(RowText(screen, 24, 10, 76), kQuestion);
    EXPECT_EQ(Row(25), "");
    // This row of the sort form stood on row 22 until the scroll.
    EXPECT_EQ(Row(21),
              "Enter the Class of the Flower (Annual, Bulb, Perennial):" + Blanks(7) + "PERENNIAL");
  }
  EXPECT_EQ(FileBytes(kCulturalFileName), kRose.cultural_line);
  EXPECT_EQ(FileBytes(kSortFileName), kRose.sort_line);
}

// Case does not matter and outer blanks are ignored, but the answer must be the single letter:
// "yes" and the quoted "y " both end the loop.
INSTANTIATE_TEST_SUITE_P(Answers, AddFlowerLoopAnswer,
                         ::testing::Values(QuestionAnswer{"y", true}, QuestionAnswer{"Y", true},
                                           QuestionAnswer{"  y ", true},
                                           QuestionAnswer{"yes", false}, QuestionAnswer{"N", false},
                                           QuestionAnswer{"n", false}, QuestionAnswer{"", false},
                                           QuestionAnswer{"   ", false},
                                           QuestionAnswer{"\"y \"", false}));

TEST_F(AddFlowerLoopTest, TypedDoubleQuotesAreWrittenSoEveryLineReadsBackWhole) {
  // Makes 4 + 1 + 10 = 15 answers, which puts the quoted text in Sowing1.
  keys.Type(Enters(4)).Type("plant 2\" deep\r").Type(Enters(10));
  keys.Type(Answers({"Sun", "18", "12\" tall", "BORDER", "BULB"})).Type("n\r");
  Run();
  EXPECT_EQ(FileBytes(kSortFileName), "\"Sun\",18,\"12' tall\",\"BORDER\",\"BULB\"\r\n");

  DataFiles files(folder_);
  files.OpenForReading(kCulturalFileName);
  // The other fourteen fields stay empty, as the Enters should have left them.
  CulturalRecord cultural_expected;
  cultural_expected.Sowing1 = "plant 2' deep";
  EXPECT_EQ(files.ReadCulturalRecord(), cultural_expected);
  // Together with the record just read, this shows that the file holds one record and no stray
  // bytes were taken for a second.
  EXPECT_TRUE(files.AtEndOfData());
  files.CloseAllFiles();
  files.OpenForReading(kSortFileName);
  // The parentheses make the braced record a single macro argument.
  EXPECT_EQ(files.ReadSortRecord(), (SortRecord{"Sun", 18, "12' tall", "BORDER", "BULB"}));
  EXPECT_TRUE(files.AtEndOfData());
}

}  // namespace
}  // namespace verdant::testing
