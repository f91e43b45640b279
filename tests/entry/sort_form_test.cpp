/*
 * Runs the sort entry form on scripted keys, then checks the text and colours it drew and the
 * record it filled in. A test queues its keys before it calls SortForm. With enough keys the form
 * returns and the record can be compared; with too few, ScriptExhausted ends the call and the
 * screen stays as it was at the field still waiting. SetUp fixes the colours before the test body
 * runs, and the expected rows and columns hold for a form drawn from row 1.
 */
#include "entry/sort_form.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_test.hpp"

namespace verdant::testing {
namespace {

constexpr int kSortFieldCount = 5;
// Positions count from zero, so a position is also the number of Enters that pass the fields
// before it.
constexpr int kHeightPosition = 1;
constexpr int kClassPosition = 4;

class SortFormTest : public FormTest {
 protected:
  // The cultural form leaves 12 on 1 behind.
  void SetUp() override { StartIn({kLightRed, kBlue}); }
  // The exception comes when the form wants a key that the script no longer has. Cursor and rows
  // are then those of the waiting field, which a completed form could not show.
  void RunUntilKeysRunOut() { EXPECT_THROW(SortForm(console, record), ScriptExhausted); }
  // The answer for one field, Enter for the others.
  void TypeOneAnswer(int position, std::string_view typed) {
    // The last group of Enters also ends the typed answer. For Height, one Enter passes the first
    // field, then four follow the text: one ends Height and three pass the remaining fields.
    terminal.Type(Enters(position)).Type(typed).Type(Enters(kSortFieldCount - position));
  }

  SortRecord record;
};

TEST_F(SortFormTest, FilledFormShowsHeadingRemindersBarsAndAnswers) {
  terminal.Type(Answers({"Sun, Yellow, Summer", "18", "Tulip / Tulipa", "BORDER, CUT", "BULB"}));
  SortForm(console, record);

  // Bars stands for the cells an answer has not covered. The first answer takes 19 cells of a
  // 45-cell bar and leaves 26, while the two digits of the height leave none.
  const struct {
    int row;
    std::string text;
  } kRows[] = {
      {1, Blanks(19) + "Please fill in the following Data"},
      {3, Blanks(11) + "Enter Light Needs, Color, and Bloom Season for your Addition"},
      {4, Blanks(7) + "Remember to use the Specific sorting names listed in the KeyCard List"},
      {7, Blanks(22) + "Light Needs = Sun / Part Sun / Shade"},
      {8, Blanks(15) + "Color = Yes (for Assorted) or the color of the flower"},
      {9, Blanks(23) + "Bloom Seasons = Spring / Summer / Fall"},
      {11, "Light Needs/Color/Bloom Season: Sun, Yellow, Summer" + Bars(26)},
      {13, "Height (only put the number 3 (feet) or 18 (inches): 18"},
      {15, "Common Name / Botanical Name: Tulip / Tulipa" + Bars(36)},
      {17, Blanks(24) + "Best Use, and Other Uses"},
      {18, Blanks(8) + "(remember again to use the KeyCard List names for sorting):"},
      {20, Blanks(29) + "BORDER, CUT" + Bars(15)},
      {22,
       "Enter the Class of the Flower (Annual, Bulb, Perennial):" + Blanks(7) + "BULB" + Bars(5)},
  };
  for (const auto& expected : kRows) EXPECT_EQ(Row(expected.row), expected.text) << expected.row;
  for (const int blank_row : {2, 5, 6, 10, 12, 14, 16, 19, 21, 23, 24, 25}) {
    EXPECT_EQ(Row(blank_row), "") << blank_row;
  }

  // Some columns lie on either side of an answer's end: BULB fills columns 64 to 67 of row 22 in
  // light red, and column 68 is the first bar cell left, still light green.
  const struct {
    int row, column, foreground;
  } kColors[] = {{1, 20, kYellow},      {3, 12, kYellow},      {9, 24, kYellow},
                 {11, 1, kLightGreen},  {11, 33, kLightRed},   {13, 54, kLightRed},
                 {17, 25, kLightGreen}, {18, 9, kYellow},      {20, 41, kLightGreen},
                 {22, 64, kLightRed},   {22, 68, kLightGreen}, {25, 80, kLightRed}};
  for (const auto& cell : kColors) {
    EXPECT_TRUE(ColorsAre(screen, cell.row, cell.column, cell.column, {cell.foreground, kBlue}))
        << cell.row << "," << cell.column;
  }
  EXPECT_EQ(screen.Foreground(), kLightRed);

  const SortRecord expected{"Sun, Yellow, Summer", 18, "Tulip / Tulipa", "BORDER, CUT", "BULB"};
  EXPECT_EQ(record, expected);
}

// Each label and bar appears only when its own field is about to be read.

class SortFormGrowth : public SortFormTest, public ::testing::WithParamInterface<ReadPlace> {};

TEST_P(SortFormGrowth, EachFieldIsReadOnItsBarBeforeLaterLabelsAppear) {
  const ReadPlace place = GetParam();
  terminal.Type(Enters(place.answered));
  RunUntilKeysRunOut();

  ExpectReadingAt(place);
  EXPECT_EQ(screen.Foreground(), kLightRed) << "the answer is typed in light red";
}

INSTANTIATE_TEST_SUITE_P(AllFields, SortFormGrowth,
                         ::testing::Values(ReadPlace{0, 11, 33, 12}, ReadPlace{1, 13, 54, 14},
                                           ReadPlace{2, 15, 31, 16}, ReadPlace{3, 20, 30, 21},
                                           ReadPlace{4, 22, 64, 23}));

TEST_F(SortFormTest, FiveEntersOverwriteEveryFieldWithEmptyTextAndHeightZero) {
  // The record starts out filled, so that an Enter which kept the old value would show up in the
  // comparison.
  record = {"a", 7, "b", "c", "d"};
  terminal.Type(Enters(kSortFieldCount));
  SortForm(console, record);
  EXPECT_EQ(record, SortRecord{});
}

// Keys typed at the Height bar (retries included) and the height taken.
struct HeightAnswer {
  std::string keys;
  std::int16_t height;
};

class SortFormHeight : public SortFormTest, public ::testing::WithParamInterface<HeightAnswer> {};

TEST_P(SortFormHeight, IsTheNumberPromptInputTakes) {
  TypeOneAnswer(kHeightPosition, GetParam().keys);
  SortForm(console, record);
  EXPECT_EQ(record.Height, GetParam().height);
  // Had a refused height been accepted, the keys meant for the retry would have moved on to the
  // later fields and some would be left over here.
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

// An Enter inside the keys separates a refused try from the next one. 40000 is refused because it
// lies above 32767, the largest value of the 16-bit height.
INSTANTIATE_TEST_SUITE_P(Answers, SortFormHeight,
                         ::testing::Values(HeightAnswer{"18", 18}, HeightAnswer{"", 0},
                                           HeightAnswer{" 3 ", 3}, HeightAnswer{"-2", -2},
                                           HeightAnswer{"3 feet\r3", 3},
                                           HeightAnswer{"40000\r36", 36}));

// A refused height: the notice rows below the bar, and where it is asked again.
struct RefusedHeight {
  std::string typed;
  std::vector<std::string> notice;  // from row 15 down
};

class SortFormRefusedHeight : public SortFormTest,
                              public ::testing::WithParamInterface<RefusedHeight> {};

TEST_P(SortFormRefusedHeight, IsAskedAgainBelowTheNotice) {
  // The closing Enter submits the refused height and no key follows it, so the form stops at the
  // second prompt.
  terminal.Type(Enters(kHeightPosition)).Type(GetParam().typed).Type("\r");
  RunUntilKeysRunOut();
  const std::vector<std::string>& notice = GetParam().notice;
  EXPECT_EQ(Row(14), "");
  for (std::size_t line = 0; line < notice.size(); ++line) {
    EXPECT_EQ(Row(15 + static_cast<int>(line)), notice[line]);
  }
  // The new prompt follows the notice directly: on row 16 after one line, on row 17 after the two
  // lines of an overflow. It starts in column 1, not at the column of the bar.
  EXPECT_EQ(screen.Row(), 15 + static_cast<int>(notice.size()));
  EXPECT_EQ(screen.Column(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, SortFormRefusedHeight,
                         ::testing::Values(RefusedHeight{"3 feet", {"Redo from start"}},
                                           RefusedHeight{"40000",
                                                         {"Overflow", "Redo from start"}}));

TEST_F(SortFormTest, ClassIsOneTrimmedItemAndACommaMakesItAskAgain) {
  TypeOneAnswer(kClassPosition, "Bulb, Tulip\r  Bulb  ");
  SortForm(console, record);
  EXPECT_EQ(record.Class, "Bulb");
  // The retry's Enter on row 25 has scrolled the notice up by one.
  EXPECT_EQ(Row(23), "Redo from start");
  // The screen still shows the leading blanks as they were typed, although the record has lost
  // them.
  EXPECT_EQ(Row(24), "  Bulb");
}

TEST_F(SortFormTest, TextFieldsReadByReadLineKeepCommasBlanksAndQuotes) {
  terminal.Type(Answers({" Sun, Yellow ", "", "\"Tulip\", Tulipa", "  BORDER,CUT", ""}));
  SortForm(console, record);
  const SortRecord expected{" Sun, Yellow ", 0, "\"Tulip\", Tulipa", "  BORDER,CUT", ""};
  EXPECT_EQ(record, expected);
}

}  // namespace
}  // namespace verdant::testing
