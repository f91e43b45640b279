/*
 * Feeds typed answers to the fifteen-field cultural form and checks the record it fills and the
 * screen it draws. The form adds its labels in groups as the answers come in, and the comment
 * labels near the bottom scroll the screen up by one row. Some tests complete the form and compare
 * the whole record; others let the keys run out so that the screen can be examined while a given
 * field is waiting. The four name fields and the eleven note fields treat blanks, commas and
 * quotes differently, and several tests pin down that difference.
 */
#include "entry/cultural_form.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_test.hpp"

namespace verdant::testing {
namespace {

// These 46 characters stand in columns 15 to 60 until the scroll pushes them off the screen.
constexpr std::string_view kTopLine = "PRESS (CAPSLOCK) KEY TO ENTER DATA IN CAPITALS";
constexpr int kCulturalFieldCount = 15;

class CulturalFormTest : public FormTest {
 protected:
  // The add-flower loop calls the form on a cleared screen in 14 on 1.
  void SetUp() override { StartIn({kYellow, kBlue}); }
  // Runs the form until the script has no key left for the next field.
  void RunUntilKeysRunOut() { EXPECT_THROW(CulturalForm(console, record), ScriptExhausted); }

  // The form writes into this object as it goes, so answers accepted before the keys ran out can
  // still be checked.
  CulturalRecord record;
};

TEST_F(CulturalFormTest, FilledFormHasScrolledUpWithEveryLabelOneRowHigher) {
  // Fifteen different answers, so two fields stored in each other's place would show in the final
  // comparison.
  terminal.Type(Answers({"ROSE", "SEE ROSA", "ROSA", "PERENNIAL", "S1", "S2", "G", "T", "SO", "P1",
                         "P2", "P3", "C1", "C2", "C3"}));
  CulturalForm(console, record);

  // As wide as the note labels with their padding, so continuation lines start at column 15 like
  // the first.
  const std::string notes_indent = Blanks(14);
  // An answer covers the start of its bar: the common name has 25 cells, so the four letters of
  // ROSE leave 21. The notes have 65 cells, so two letters leave 63.
  const struct {
    int row;
    std::string text;
  } kRows[] = {
      {1, "Common Name of Flower to be Added: ROSE" + Bars(21)},
      {3, "Refer To: SEE ROSA" + Bars(17)},
      {5, "Botanical Name: ROSA" + Bars(35)},
      {7, "Class: PERENNIAL" + Bars(1)},
      {9, "Sowing Guide: S1" + Bars(63)},
      {10, notes_indent + "S2" + Bars(63)},
      {12, "Germination:  G" + Bars(64)},
      {14, "Transplant:   T" + Bars(64)},
      {16, "Soil:         SO" + Bars(63)},
      {18, "Propagation:  P1" + Bars(63)},
      {19, notes_indent + "P2" + Bars(63)},
      {20, notes_indent + "P3" + Bars(63)},
      {22, "Comments:     C1" + Bars(63)},
      {23, notes_indent + "C2" + Bars(63)},
      {24, notes_indent + "C3" + Bars(63)},
  };
  for (const auto& expected : kRows) EXPECT_EQ(Row(expected.row), expected.text) << expected.row;
  // With the fifteen rows above, these ten account for the whole 25-row screen.
  for (const int blank_row : {2, 4, 6, 8, 11, 13, 15, 17, 21, 25}) {
    EXPECT_EQ(Row(blank_row), "") << blank_row;
  }

  EXPECT_TRUE(ColorsAre(screen, 1, 1, 1, {kLightGreen, kBlue})) << "label";
  EXPECT_TRUE(ColorsAre(screen, 1, 36, 36, {kLightRed, kBlue})) << "answer";
  EXPECT_TRUE(ColorsAre(screen, 1, 40, 40, {kLightGreen, kBlue})) << "bar after the answer";
  EXPECT_TRUE(ColorsAre(screen, 24, 15, 15, {kLightRed, kBlue})) << "last comment";
  // The scroll happened while the label colour was set, and the new bottom row took that colour.
  EXPECT_TRUE(ColorsAre(screen, 25, 80, 80, {kLightGreen, kBlue})) << "row scrolled in";
  EXPECT_EQ(screen.Foreground(), kLightRed);
  EXPECT_EQ(screen.Background(), kBlue);

  const CulturalRecord expected{"ROSE", "SEE ROSA", "ROSA", "PERENNIAL", "S1", "S2", "G", "T",
                                "SO",   "P1",       "P2",   "P3",        "C1", "C2", "C3"};
  EXPECT_EQ(record, expected);
}

// Each label group is written only when its first field is about to be read.

class CulturalFormGrowth : public CulturalFormTest,
                           public ::testing::WithParamInterface<ReadPlace> {};

TEST_P(CulturalFormGrowth, EachFieldIsReadOnItsBarBeforeLaterLabelsAppear) {
  const ReadPlace place = GetParam();
  // Answers just the fields before the one under test, so the form stops while waiting for it.
  terminal.Type(Enters(place.answered));
  RunUntilKeysRunOut();

  ExpectReadingAt(place);
  const bool comments = place.answered >= 12;
  // Compares two truth values, so the top line must be present before the scroll and gone after
  // it. Twelve answers bring up the comment labels, which cause the scroll.
  EXPECT_EQ(RowText(screen, 1, 15, 60) == kTopLine, !comments);
}

// The first numbers are the answers given and the row and column then waited on. With 11 answered
// the last propagation line is read on row 21; with 12 the first comment is read on row 22, as the
// scroll has moved that earlier line up to 20.
INSTANTIATE_TEST_SUITE_P(AllFields, CulturalFormGrowth,
                         ::testing::Values(ReadPlace{0, 2, 36, 3}, ReadPlace{1, 4, 11, 5},
                                           ReadPlace{2, 6, 17, 7}, ReadPlace{3, 8, 8, 9},
                                           ReadPlace{4, 10, 15, 12}, ReadPlace{5, 11, 15, 12},
                                           ReadPlace{6, 13, 15, 14}, ReadPlace{7, 15, 15, 16},
                                           ReadPlace{8, 17, 15, 18}, ReadPlace{9, 19, 15, 22},
                                           ReadPlace{10, 20, 15, 22}, ReadPlace{11, 21, 15, 22},
                                           ReadPlace{12, 22, 15, 25}, ReadPlace{13, 23, 15, 25},
                                           ReadPlace{14, 24, 15, 25}));

TEST_F(CulturalFormTest, FifteenEntersOverwriteEveryFieldWithEmptyText) {
  // Filled beforehand to show that an empty answer replaces the old text instead of keeping it.
  record = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"};
  terminal.Type(Enters(kCulturalFieldCount));
  CulturalForm(console, record);
  EXPECT_EQ(record, CulturalRecord{});
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

// One field answered, the others left empty.
struct FieldAnswer {
  const char* what;
  // A pointer to member, so one test body can check whichever field the case names.
  std::string CulturalRecord::*field;
  int position;  // 0-14 in file order
  std::string typed;
  std::string stored;
};

class CulturalFormAnswers : public CulturalFormTest,
                            public ::testing::WithParamInterface<FieldAnswer> {};

TEST_P(CulturalFormAnswers, StoresWhatTheFieldsReaderDelivers) {
  const FieldAnswer& answer = GetParam();
  // For position 4 this types four Enters, the answer with its own Enter, and ten more Enters,
  // fifteen answers in all.
  terminal.Type(Enters(answer.position) + answer.typed + "\r" +
                Enters(kCulturalFieldCount - 1 - answer.position));
  CulturalForm(console, record);
  CulturalRecord expected;
  // The dot binds tighter than the member-pointer operator, so this reads answer.field first and
  // applies it to expected.
  expected.*answer.field = answer.stored;
  EXPECT_EQ(record, expected);
}

// Name fields lose outer blanks and enclosing quotes, and a quoted name may hold a comma. Notes
// keep blanks, commas and quotes as typed.
INSTANTIATE_TEST_SUITE_P(
    NamesAndNotes, CulturalFormAnswers,
    ::testing::Values(
        FieldAnswer{"name trimmed", &CulturalRecord::CommonName, 0, "  Tulip  ", "Tulip"},
        FieldAnswer{"quoted name with comma", &CulturalRecord::CommonName, 0, "\"Rose, red\"",
                    "Rose, red"},
        FieldAnswer{"class as typed", &CulturalRecord::Class, 3, "annual", "annual"},
        FieldAnswer{"botanical name inner blanks", &CulturalRecord::BotanicalName, 2,
                    "Rosa  canina", "Rosa  canina"},
        FieldAnswer{"note with comma and blanks", &CulturalRecord::Sowing1, 4,
                    "  Sun, then shade  ", "  Sun, then shade  "},
        FieldAnswer{"note with quotes", &CulturalRecord::Propagation2, 10, "\"cuttings\", seed",
                    "\"cuttings\", seed"},
        FieldAnswer{"last comment", &CulturalRecord::Comments3, 14, "ends, here", "ends, here"}),
    [](const ::testing::TestParamInfo<FieldAnswer>& info) {
      std::string name = info.param.what;
      // GoogleTest does not accept blanks in test names, so they become underscores.
      for (char& c : name) c = (c == ' ') ? '_' : c;
      return name;
    });

TEST_F(CulturalFormTest, TopLineAndFirstLabelAreDrawnInTheirOwnColoursOnTheCallersClearScreen) {
  RunUntilKeysRunOut();  // waiting on the common name
  // The cells are chosen in pairs on either side of an edge, such as columns 14 and 15, so text
  // that starts or ends one column off is caught.
  const struct {
    int row, column, foreground;
    const char* what;
  } kCells[] = {{1, 14, kYellow, "left of the top line: cleared in the caller's colours"},
                {1, 15, kBrightWhite, "top line"},
                {1, 60, kBrightWhite, "end of the top line"},
                {1, 61, kYellow, "right of the top line"},
                {2, 1, kLightGreen, "label"},
                {2, 36, kLightGreen, "first cell of the bar"},
                {2, 60, kLightGreen, "last cell of the bar"},
                {3, 1, kYellow, "row below"}};
  for (const auto& cell : kCells) {
    EXPECT_TRUE(ColorsAre(screen, cell.row, cell.column, cell.column, {cell.foreground, kBlue}))
        << cell.what;
  }
  EXPECT_EQ(Row(2), "Common Name of Flower to be Added: " + Bars(25));
  EXPECT_EQ(screen.Foreground(), kLightRed) << "the answer is typed in light red";
}

// Every field typed with blanks around one word: the four name fields are
// PromptInput items, which drop the blanks; the notes are lines kept as typed.
TEST_F(CulturalFormTest, OnlyTheFourNameFieldsDropTheBlanksAroundAnAnswer) {
  const std::string padded = "  x  ";
  for (int field = 0; field < kCulturalFieldCount; ++field) terminal.Type(padded + "\r");
  CulturalForm(console, record);
  // Four trimmed names come first, then eleven notes with their blanks, in the record's own order.
  const CulturalRecord expected{"x",    "x",    "x",    "x",    padded, padded, padded, padded,
                                padded, padded, padded, padded, padded, padded, padded};
  EXPECT_EQ(record, expected);
}

TEST_F(CulturalFormTest, CommaInCommonNameIsRefusedAndTakenAgainBelowTheBar) {
  // The retyped name has no Enter, so the form is caught in the middle of the second try, with the
  // cursor just after its four letters. Unquoted, the comma splits the answer in two, which the
  // single-item prompt refuses.
  terminal.Type("Rose, red\rRose");
  RunUntilKeysRunOut();
  // The refused nine characters stay on the bar and leave 16 of its 25 cells.
  EXPECT_EQ(Row(2), "Common Name of Flower to be Added: Rose, red" + Bars(16));
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Row(4), "Redo from start");
  EXPECT_EQ(Row(5), "Rose");
  EXPECT_EQ(screen.Row(), 5);
  EXPECT_EQ(screen.Column(), 5);
}

TEST_F(CulturalFormTest, RetypedCommonNameIsKeptAndTheNextLabelWritesOverTheNotice) {
  terminal.Type("Rose, red\rRose\r");
  RunUntilKeysRunOut();
  // Label and bar cover 10 + 25 = 35 columns, more than the 15 of the notice, so nothing of it
  // shows through.
  EXPECT_EQ(Row(4), "Refer To: " + Bars(25));
  EXPECT_EQ(screen.Row(), 4);
  EXPECT_EQ(screen.Column(), 11);
  EXPECT_EQ(record.CommonName, "Rose");
}

TEST_F(CulturalFormTest, AnswerPastTheRightEdgeWrapsAndTheNextFieldKeepsItsPlace) {
  // The field starts at column 15, so 66 characters reach column 80 and the last two wrap to the
  // start of row 11.
  const std::string long_answer = std::string(66, 'x') + "yz";  // columns 15-80, then two more
  terminal.Type(Enters(4) + long_answer + "\r");
  RunUntilKeysRunOut();
  EXPECT_EQ(record.Sowing1, long_answer);
  EXPECT_EQ(RowText(screen, 10, 15, 80), std::string(66, 'x'));
  EXPECT_EQ(RowText(screen, 11, 1, 2), "yz");
  // The next field is placed by fixed row and column, not by where the long answer ended.
  EXPECT_EQ(screen.Row(), 11);
  EXPECT_EQ(screen.Column(), 15);
}

}  // namespace
}  // namespace verdant::testing
