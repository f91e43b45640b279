/*
 * Drives the loop that adds plants with scripted keys, then compares the bytes of the two data
 * files and the cells of the screen with what one pass should leave. A pass takes fifteen cultural
 * answers, appends their line, takes five sort answers, appends theirs and asks whether to go on.
 * When a script runs out of keys the loop is left by an exception, which freezes screen and files
 * at the moment the next key was wanted. Other tests make a file impossible to open, before the
 * loop or in the middle of a pass, and check how far the loop got.
 */
#include "entry/add_flower_loop.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/fatal.hpp"
#include "form_test.hpp"
#include "support/record_copies.hpp"

namespace verdant::testing {
namespace {

// The seven trailing blanks belong to the text: its 67 characters fill columns 10 to 76 and leave
// the cursor on 77, where the answer is typed.
constexpr std::string_view kQuestion =
    "Do you wish to add another flower to the data?  (Y=YES/N=NO)       ";

// Typed answers of one plant and the two lines it adds to the files.
struct Plant {
  // Fifteen answers in file order, each ended by Enter; sort_keys holds five.
  std::string cultural_keys;
  std::string sort_keys;
  std::string cultural_line;
  std::string sort_line;
};

// Commas inside answers and empty answers are mixed in on purpose of the line format: texts are
// quoted even when empty, while the height 36 stands bare.
const Plant kRose{
    Answers({"ROSE", "", "ROSA", "PERENNIAL", "Sow, thin", "", "14 days", "May", "Rich", "Seed",
             "Cuttings", "", "Scented", "", "Deadhead"}),
    Answers({"Sun, Red, Summer", "36", "ROSE / ROSA", "BORDER, CUT", "PERENNIAL"}),
    "\"ROSE\",\"\",\"ROSA\",\"PERENNIAL\",\"Sow, thin\",\"\",\"14 days\",\"May\",\"Rich\","
    "\"Seed\",\"Cuttings\",\"\",\"Scented\",\"\",\"Deadhead\"\r\n",
    "\"Sun, Red, Summer\",36,\"ROSE / ROSA\",\"BORDER, CUT\",\"PERENNIAL\"\r\n"};

// Twenty Enters in all. The height left empty is expected as 0, the other fields as empty quotes.
const Plant kEmptyPlant{Enters(15), Enters(5),
                        "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                        "\"\"\r\n",
                        "\"\",0,\"\",\"\",\"\"\r\n"};

// A key script during which another program changes the folder: the change
// is made as the last key is taken, while a form or the question waits for it.
class ScriptChangingTheFolder : public ScriptedTerminal {
 public:
  explicit ScriptChangingTheFolder(std::function<void()> change) : change_(std::move(change)) {}
  std::optional<Key> TakeKey() override {
    // KeysLeft still counts the key about to be taken, so the change comes before that key reaches
    // the reader. Exchanging the function for an empty one makes it run at most once.
    if (KeysLeft() == 1 && change_) std::exchange(change_, nullptr)();
    return ScriptedTerminal::TakeKey();
  }

 private:
  std::function<void()> change_;
};

class AddFlowerLoopTest : public FeatureTest {
 protected:
  // White on red differs from the blue background of the forms, so unchanged colours later show
  // that the loop had not begun to draw.
  void SetUp() override { StartIn({kBrightWhite, kRed}); }  // the menu screen's colours

  void TypePlant(const Plant& plant) { terminal.Type(plant.cultural_keys).Type(plant.sort_keys); }
  bool FileExists(std::string_view name) const {
    return std::filesystem::exists(folder.Path() / name);
  }
  void Run() { AddFlowerLoop(console, files); }
  // Running out of keys is the expected end here: the loop stops at the first key it lacks, and
  // the test then looks at the state it left.
  void RunUntilKeysRunOut() { EXPECT_THROW(AddFlowerLoop(console, files), ScriptExhausted); }
  // Runs the loop on the keys of this terminal; gives the message it ended with.
  std::string FailureOfRun(Terminal& keys) {
    // A second console on the fixture's screen but with the given keys, so Row and the colour
    // checks still see what this run drew.
    Console scripted{screen, keys};
    try {
      AddFlowerLoop(scripted, files);
    } catch (const FatalError& error) {
      return error.Message();
    }
    // A text that differs from the expected message, so a loop that returns normally fails the
    // caller's comparison.
    return "(no failure)";
  }
  void MakeSortFileAFolder() const {
    // The file has to go first, since a directory cannot be created under a name that a regular
    // file holds. Removing a missing file is no error.
    std::filesystem::remove(folder.Path() / kSortFileName);
    std::filesystem::create_directory(folder.Path() / kSortFileName);
  }
};

TEST_F(AddFlowerLoopTest, OnePassAppendsOneLineToEachFileAfterTheLinesAlreadyThere) {
  const std::string old_cultural =
      "\"OLD\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
      "\"\",\"\",\"\"\r\n";
  const std::string old_sort = "\"Shade\",2,\"OLD\",\"EDGING\",\"ANNUAL\"\r\n";
  folder.Write(kCulturalFileName, old_cultural);
  folder.Write(kSortFileName, old_sort);
  TypePlant(kRose);
  terminal.Type("n\r");
  Run();
  EXPECT_EQ(folder.Read(kCulturalFileName), old_cultural + kRose.cultural_line);
  EXPECT_EQ(folder.Read(kSortFileName), old_sort + kRose.sort_line);
  // No key left over shows that the loop took the twenty answers and the reply.
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

// The two plants differ, so lines written in the wrong order would not match.
TEST_F(AddFlowerLoopTest, TwoPassesAppendTwoLinesInTheOrderTyped) {
  TypePlant(kRose);
  terminal.Type("y\r");
  TypePlant(kEmptyPlant);
  terminal.Type("N\r");
  Run();
  EXPECT_EQ(folder.Read(kCulturalFileName), kRose.cultural_line + kEmptyPlant.cultural_line);
  EXPECT_EQ(folder.Read(kSortFileName), kRose.sort_line + kEmptyPlant.sort_line);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

TEST_F(AddFlowerLoopTest, FirstPassCreatesMissingFilesAndWritesAnEmptyPlantAsEmptyFields) {
  ASSERT_FALSE(FileExists(kCulturalFileName));
  ASSERT_FALSE(FileExists(kSortFileName));
  TypePlant(kEmptyPlant);
  // A bare Enter at the question counts as no and ends the loop.
  terminal.Type("\r");
  Run();
  EXPECT_EQ(folder.Read(kCulturalFileName), kEmptyPlant.cultural_line);
  EXPECT_EQ(folder.Read(kSortFileName), kEmptyPlant.sort_line);
}

TEST_F(AddFlowerLoopTest, CulturalLineIsInItsFileBeforeTheSortFormIsShown) {
  // With the sort answers missing, the script ends when the sort form asks for its first one. The
  // cultural line must be readable by then, although the fixture's DataFiles object still exists.
  terminal.Type(kRose.cultural_keys);
  RunUntilKeysRunOut();
  EXPECT_EQ(folder.Read(kCulturalFileName), kRose.cultural_line);
  EXPECT_TRUE(FileExists(kSortFileName));
  EXPECT_EQ(Row(1), Blanks(19) + "Please fill in the following Data");
}

TEST_F(AddFlowerLoopTest, CulturalFileIsOpenedBeforeAnythingIsDrawn) {
  std::filesystem::create_directory(folder.Path() / kCulturalFileName);
  // Hides the fixture's member of the same name for this test.
  DataFiles files(folder.Path());
  try {
    AddFlowerLoop(console, files);
    FAIL() << "a folder named like the cultural file was opened";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Message(), "Path/File access error");
  }
  EXPECT_EQ(screen.Foreground(), kBrightWhite) << "the menu's colours are still set";
  EXPECT_EQ(screen.Background(), kRed);
  // The sort file could have been created here, so its absence shows that the loop gave up at the
  // cultural file.
  EXPECT_FALSE(FileExists(kSortFileName));
}

// The sort file turns into a folder as the Enter of the fifteenth answer is taken. Whatever was
// tried before the form has passed by then, so the failure must come from opening the sort file
// after the cultural line was appended.
TEST_F(AddFlowerLoopTest, SortFileIsOpenedAfterTheCulturalLineAndBeforeTheSortForm) {
  ScriptChangingTheFolder script([this] { MakeSortFileAFolder(); });
  script.Type(kRose.cultural_keys);
  EXPECT_EQ(FailureOfRun(script), "Path/File access error");
  EXPECT_EQ(folder.Read(kCulturalFileName), kRose.cultural_line);
  // The label takes 14 columns and the answer 7, and 58 bars remain up to column 79. A sort form
  // would have replaced this row.
  EXPECT_EQ(Row(22), "Comments:     Scented" + Bars(58)) << "the cultural form is still shown";
}

// What a data file is when the loop starts.
enum class Holding { kNothing, kLine, kReadOnlyLine, kFolder };

// Where one of the two files cannot be opened for appending.
struct UnwritableCase {
  std::string_view name;
  Holding cultural;
  Holding sort;
  // Set for one case below; it is applied to the folder after both files have been prepared.
  bool read_only_folder = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const UnwritableCase& value, std::ostream* out) { *out << value.name; }

// One file is usable or missing and the other cannot be opened. In the read-only folder the
// existing cultural file can still be appended to, but the missing sort file cannot be created.
// Where the cultural file is missing and the sort file is a folder, no new cultural file may be
// left behind.
const UnwritableCase kUnwritableCases[] = {
    {"SortFileReadOnly", Holding::kLine, Holding::kReadOnlyLine},
    {"SortFileMissingInAReadOnlyFolder", Holding::kLine, Holding::kNothing, true},
    {"SortFileAFolder", Holding::kLine, Holding::kFolder},
    {"CulturalFileMissingAndSortFileAFolder", Holding::kNothing, Holding::kFolder},
    {"CulturalFileAFolder", Holding::kFolder, Holding::kLine},
};

class AddFlowerLoopUnwritable : public AddFlowerLoopTest,
                                public ::testing::WithParamInterface<UnwritableCase> {
 protected:
  // The name is part of the content, so lines that ended up in the wrong file would be noticed.
  static std::string LineOf(std::string_view name) {
    return "\"OLD\",\"" + std::string(name) + "\"\r\n";
  }
  void Prepare(std::string_view name, Holding holding) const {
    if (holding == Holding::kFolder) {
      std::filesystem::create_directory(folder.Path() / name);
    } else if (holding != Holding::kNothing) {
      folder.Write(name, LineOf(name));
    }
    // Comes after the write, because the call replaces the permissions with owner read alone and
    // the file could then no longer be written.
    if (holding == Holding::kReadOnlyLine) {
      std::filesystem::permissions(folder.Path() / name, std::filesystem::perms::owner_read);
    }
  }
  void ExpectStillHolding(std::string_view name, Holding holding) const {
    if (holding == Holding::kNothing) {
      EXPECT_FALSE(FileExists(name)) << name << " was created";
    } else if (holding == Holding::kFolder) {
      EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / name)) << name;
    } else {
      EXPECT_EQ(folder.Read(name), LineOf(name));
    }
  }
};

TEST_P(AddFlowerLoopUnwritable, EndsBeforeTheFormAndLeavesBothFilesAsTheyWere) {
  const UnwritableCase& c = GetParam();
  const bool needs_permissions = c.read_only_folder || c.cultural == Holding::kReadOnlyLine ||
                                 c.sort == Holding::kReadOnlyLine;
  // Root may write in spite of the permission bits, so the cases that rest on them would not fail
  // as expected.
  if (needs_permissions && ::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not hold back root";
  }
  Prepare(kCulturalFileName, c.cultural);
  Prepare(kSortFileName, c.sort);
  // Without the write bit no file can be created in the folder; the exec bit stays so that the
  // files in it can still be reached.
  if (c.read_only_folder) {
    std::filesystem::permissions(
        folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  // All answers of a plant are typed though none should be used: a loop that went on to the form
  // would take some and fail the count below.
  TypePlant(kRose);
  const std::size_t typed = terminal.KeysLeft();
  EXPECT_EQ(FailureOfRun(terminal), "Path/File access error");
  EXPECT_EQ(terminal.KeysLeft(), typed) << "no key was taken";
  EXPECT_TRUE(SameCells(screen, Screen{})) << "nothing was drawn";
  EXPECT_EQ(screen.Foreground(), kBrightWhite) << "the menu's colours are still set";
  EXPECT_EQ(screen.Background(), kRed);
  ExpectStillHolding(kCulturalFileName, c.cultural);
  ExpectStillHolding(kSortFileName, c.sort);
}

INSTANTIATE_TEST_SUITE_P(Files, AddFlowerLoopUnwritable, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder appears as the Enter after "y" is taken, so the first pass is complete and the second
// must fail before it draws.
TEST_F(AddFlowerLoopTest, EachPassTriesBothFilesAgainBeforeItsForm) {
  ScriptChangingTheFolder script([this] { MakeSortFileAFolder(); });
  script.Type(kRose.cultural_keys).Type(kRose.sort_keys).Type("y\r");
  EXPECT_EQ(FailureOfRun(script), "Path/File access error");
  // The first sort line vanished with the file that the script removed, so just the cultural file
  // can be compared.
  EXPECT_EQ(folder.Read(kCulturalFileName), kRose.cultural_line) << "only the first plant's line";
  EXPECT_EQ(RowText(screen, 24, 10, 76), kQuestion) << "the next cultural form is not drawn";
}

TEST_F(AddFlowerLoopTest, FirstFormIsDrawnOnAScreenClearedBlankOnBlue) {
  RunUntilKeysRunOut();  // waiting on the common name
  // Rows 1 and 2 hold the top line and the first label, so the blank part starts at row 3. Colours
  // are checked cell by cell because a blank in the wrong background has the same text.
  for (int row = 3; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_TRUE(ColorsAre(screen, row, column, column, {kYellow, kBlue})) << row << "," << column;
    }
    EXPECT_EQ(Row(row), "") << row;
  }
}

TEST_F(AddFlowerLoopTest, QuestionIsAskedOnRow25FromColumn10InLightRedOnBlue) {
  TypePlant(kRose);
  RunUntilKeysRunOut();
  EXPECT_EQ(RowText(screen, 25, 10, 76), kQuestion);
  EXPECT_EQ(RowText(screen, 25, 1, 9), Blanks(9));
  EXPECT_TRUE(ColorsAre(screen, 25, 10, 10, {kLightRed, kBlue}));
  EXPECT_EQ(screen.Row(), 25);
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
  // The parameter holds the answer without its Enter, so the empty string stands for a bare Enter.
  terminal.Type(GetParam().typed + "\r");
  if (GetParam().another) {
    RunUntilKeysRunOut();  // waiting on the next plant's common name
    EXPECT_EQ(RowText(screen, 1, 15, 60), "PRESS (CAPSLOCK) KEY TO ENTER DATA IN CAPITALS");
    EXPECT_EQ(Row(2), "Common Name of Flower to be Added: " + Bars(25));
    for (int row = 3; row <= kScreenRows; ++row) EXPECT_EQ(Row(row), "") << row;
    EXPECT_TRUE(ColorsAre(screen, 25, 80, 80, {kYellow, kBlue}));
    // The label is 35 characters long, so the next pass waits on the first cell of its bar.
    EXPECT_EQ(screen.Row(), 2);
    EXPECT_EQ(screen.Column(), 36);
  } else {
    Run();
    EXPECT_EQ(terminal.KeysLeft(), 0u);
    // The answer's line end on row 25 has scrolled the whole screen up by one.
    EXPECT_EQ(RowText(screen, 24, 10, 76), kQuestion);
    EXPECT_EQ(Row(25), "");
    EXPECT_EQ(Row(21),
              "Enter the Class of the Flower (Annual, Bulb, Perennial):" + Blanks(7) + "PERENNIAL");
  }
  // Holds on both branches: a second pass that got no answers has added nothing yet.
  EXPECT_EQ(folder.Read(kCulturalFileName), kRose.cultural_line);
  EXPECT_EQ(folder.Read(kSortFileName), kRose.sort_line);
}

// Blanks around an unquoted answer are dropped, so "  y " counts as Y. Inside quotes they stay, so
// the quoted "y " is two characters and means no, as does "yes".
INSTANTIATE_TEST_SUITE_P(Answers, AddFlowerLoopAnswer,
                         ::testing::Values(QuestionAnswer{"y", true}, QuestionAnswer{"Y", true},
                                           QuestionAnswer{"  y ", true},
                                           QuestionAnswer{"yes", false}, QuestionAnswer{"N", false},
                                           QuestionAnswer{"n", false}, QuestionAnswer{"", false},
                                           QuestionAnswer{"   ", false},
                                           QuestionAnswer{"\"y \"", false}));

TEST_F(AddFlowerLoopTest, TypedDoubleQuotesAreWrittenSoEveryLineReadsBackWhole) {
  // Four Enters, one answer and ten Enters make the fifteen cultural answers, with the text in the
  // fifth field, Sowing1.
  terminal.Type(Enters(4)).Type("plant 2\" deep\r").Type(Enters(10));
  terminal.Type(Answers({"Sun", "18", "12\" tall", "BORDER", "BULB"})).Type("n\r");
  Run();
  // A typed double quote is stored as a single one; kept as it was, it would close the quoted
  // field early.
  EXPECT_EQ(folder.Read(kSortFileName), "\"Sun\",18,\"12' tall\",\"BORDER\",\"BULB\"\r\n");

  DataFiles files(folder.Path());
  CulturalRecord cultural_expected;
  cultural_expected.Sowing1 = "plant 2' deep";
  // Comparing the whole list also shows that the file holds exactly one record.
  EXPECT_EQ(ReadAllRecords<CulturalRecord>(files), std::vector{cultural_expected});
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
  EXPECT_EQ(ReadAllRecords<SortRecord>(files),
            (std::vector{SortRecord{"Sun", 18, "12' tall", "BORDER", "BULB"}}));
}

}  // namespace
}  // namespace verdant::testing
