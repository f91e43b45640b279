/*
 * Checks what the console writes by comparing the screen's cells and cursor after each call. Many
 * tests first fill a row with 80 characters to reach the pending state: the last cell is written,
 * but the cursor stays on that row until more output or a cursor move settles where it goes. Text
 * and integer items pass a fit test that may move them whole to the next row; control codes, tabs
 * and patterns follow rules of their own. Rows are often filled or labelled beforehand, since a
 * blank written over a blank, or a scroll of empty rows, would not show.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "base/fatal.hpp"
#include "console/glyphs.hpp"
#include "console/number_format.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

// Names each parameterized test after its case. GoogleTest takes only letters, digits and
// underscores here, and a name may not occur twice in one suite.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// ---- Illegal arguments -------------------------------------------------

struct IllegalCall {
  const char* name;
  std::function<void(Console&)> call;
};

class IllegalCallTest : public ConsoleTest, public ::testing::WithParamInterface<IllegalCall> {};

// The window of rows 3 to 20 is what makes rows 2 and 21 illegal; both exist on the screen. FAIL
// covers a call that returns without throwing.
TEST_P(IllegalCallTest, ReportsIllegalFunctionCall) {
  console.SetTextWindow(3, 20);
  try {
    GetParam().call(console);
    FAIL() << "no fatal report";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Message(), "Illegal function call");
  }
}

// The number cases sit one step outside a limit. Row 26 is tested apart from row 21 because row 25
// is legal even below the window, so the screen's edge is a limit of its own.
INSTANTIATE_TEST_SUITE_P(
    Arguments, IllegalCallTest,
    ::testing::Values(
        IllegalCall{"RowAboveWindow", [](Console& c) { c.SetCursor(2, 1); }},
        IllegalCall{"RowBelowWindow", [](Console& c) { c.SetCursor(21, 1); }},
        IllegalCall{"Row26", [](Console& c) { c.SetCursor(26, 1); }},
        IllegalCall{"Column0", [](Console& c) { c.SetCursor(5, 0); }},
        IllegalCall{"Column81", [](Console& c) { c.SetCursor(5, 81); }},
        IllegalCall{"Foreground32", [](Console& c) { c.SetColors(32, 1); }},
        IllegalCall{"NegativeForeground", [](Console& c) { c.SetColors(-1, 1); }},
        IllegalCall{"Background16", [](Console& c) { c.SetColors(15, 16); }},
        IllegalCall{"NegativeBackground", [](Console& c) { c.SetColors(15, -1); }},
        IllegalCall{"WindowTop0", [](Console& c) { c.SetTextWindow(0, 5); }},
        IllegalCall{"WindowTopBelowBottom", [](Console& c) { c.SetTextWindow(6, 5); }},
        IllegalCall{"WindowBottom26", [](Console& c) { c.SetTextWindow(1, 26); }},
        IllegalCall{"PatternWithoutDigits", [](Console& c) { c.PutFormatted(",", 1); }},
        IllegalCall{"PatternWithOtherMarks", [](Console& c) { c.PutFormatted("$##", 1); }}),
    CaseName<IllegalCall>);

// A background of 15 is accepted, but the screen then holds 7, while foreground 31 is kept whole.
// A window of a single row is legal too, and setting it brings the cursor from row 20 into it.
TEST_F(ConsoleTest, LimitsOfTheLegalArgumentsAreTaken) {
  console.SetTextWindow(3, 20);
  console.SetCursor(25, 80);  // row 25 is allowed outside the window
  console.SetCursor(20, 1);
  console.SetColors(31, 15);
  EXPECT_EQ(screen.Foreground(), 31);
  EXPECT_EQ(screen.Background(), 7);
  console.SetTextWindow(25, 25);
  EXPECT_EQ(screen.Row(), 25);
}

// Column 80 holds the last character written, yet after SetCursor the next one goes into that cell
// instead of onto the next row.
TEST_F(ConsoleTest, SetCursorEndsThePendingState) {
  console.SetCursor(5, 1);
  console.PutText(std::string(80, 'x'));
  ASSERT_TRUE(screen.Pending());
  console.SetCursor(5, 80);
  EXPECT_FALSE(screen.Pending());
}

// ---- PutText and the fit test -----------------------------------------

struct FitCase {
  const char* name;
  int column;
  int length;
  int start_row;  // where the text's first character lands
  int start_column;
  // True when the last character landed in column 80, so that the wrap is still owed.
  bool pending_after;
};

class FitTest : public ConsoleTest, public ::testing::WithParamInterface<FitCase> {};

// The leading S marks where the text begins; the x's after it only give the length.
TEST_P(FitTest, TextStartsWhereTheFitTestPutsIt) {
  const FitCase& c = GetParam();
  console.SetCursor(10, c.column);
  console.PutText("S" + std::string(static_cast<std::size_t>(c.length - 1), 'x'));

  EXPECT_EQ(screen.At(c.start_row, c.start_column).glyph, 'S');
  EXPECT_EQ(screen.Pending(), c.pending_after);
  if (c.start_row == 11) {
    EXPECT_EQ(Row(10), "") << "the row the text did not fit on stays";
  }
}

// From column 60, 30 characters would end in column 89, so the text moves to row 11. From column
// 51 they end exactly in column 80 and stay. Text longer than a row starts in place at column 1
// and wraps, as no row could hold it.
INSTANTIATE_TEST_SUITE_P(Lengths, FitTest,
                         ::testing::Values(FitCase{"TooLongAtColumn60", 60, 30, 11, 1, false},
                                           FitCase{"ExactFitAtColumn51", 51, 30, 10, 51, true},
                                           FitCase{"LongerThanARowAtColumn1", 1, 100, 10, 1, false},
                                           FitCase{"OneCharacterAtColumn80", 80, 1, 10, 80, true},
                                           FitCase{"TwoCharactersAtColumn80", 80, 2, 11, 1, false}),
                         CaseName<FitCase>);

// With no character to place, the owed wrap is not carried out and the cursor stays on row 10.
TEST_F(ConsoleTest, EmptyTextFitsEvenInThePendingState) {
  console.SetCursor(10, 1);
  console.PutText(std::string(80, 'x'));
  console.PutText("");
  EXPECT_TRUE(screen.Pending());
  EXPECT_EQ(screen.Row(), 10);
}

TEST_F(ConsoleTest, TextInThePendingStateStartsOnTheNextRow) {
  console.SetCursor(10, 1);
  console.PutText(std::string(80, 'x'));
  console.PutText("ab");
  EXPECT_EQ(Row(11), "ab");
}

// CursorRow already answers 11 while the row is just full. The line end must therefore stop at the
// start of row 11 and not add a second step to row 12.
TEST_F(ConsoleTest, EightyCharacterLineThenLineEndGoesDownOneRow) {
  console.SetCursor(10, 1);
  console.PutText(std::string(80, 'x'));
  EXPECT_EQ(console.CursorRow(), 11);
  console.PutText("", true);
  EXPECT_EQ(screen.Row(), 11);
  EXPECT_EQ(screen.Column(), 1);
}

// A second scroll would lift the x's to row 23.
TEST_F(ConsoleTest, EightyCharacterLineOnTheBottomRowScrollsOnce) {
  console.SetTextWindow(3, 25);
  console.SetCursor(25, 1);
  console.PutText(std::string(80, 'x'));
  EXPECT_EQ(console.CursorRow(), 25);
  console.PutText("", true);
  EXPECT_EQ(Row(24), std::string(80, 'x'));
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(screen.Row(), 25);
}

// The first 80 characters fill row 25, the other 20 force one scroll, and the line end forces
// another. Two scrolls bring the label of row 5 to row 3 and leave the new bottom row blank in the
// current colours. Row 2 lies outside the window and keeps its label.
TEST_F(ConsoleTest, TextRunningOffTheBottomScrollsTheWindow) {
  LabelRows();
  console.SetTextWindow(3, 25);
  UseColors(console, {kYellow, kBlue});
  console.SetCursor(25, 1);
  console.PutText(std::string(100, 'y'), true);
  EXPECT_EQ(Row(2), Label(2));
  EXPECT_EQ(Row(3), Label(5));
  EXPECT_EQ(Row(23), std::string(80, 'y'));
  EXPECT_EQ(Row(24), std::string(20, 'y'));
  EXPECT_EQ(screen.At(25, 1), (Cell{' ', kYellow, kBlue}));
}

// A colour change affects later characters only. Where char is signed, the shade's code is
// negative as a char, but the cell must hold it as 178.
TEST_F(ConsoleTest, CharactersTakeTheCurrentColours) {
  UseColors(console, {kLightGreen, kBlack});
  console.PutText("a");
  UseColors(console, {kLightRed, kBlue});
  console.PutText(std::string(1, glyph::kDarkShade));
  EXPECT_EQ(screen.At(1, 1), (Cell{'a', kLightGreen, kBlack}));
  EXPECT_EQ(screen.At(1, 2), (Cell{178, kLightRed, kBlue}));
}

// ---- Integer items ------------------------------------------------------

// Counts of every integer type are integer items; a char is refused at compile time.
template <typename Item>
concept PutTextTakes = requires(Console& console, Item item) {
  console.PutText(item);
};
static_assert(PutTextTakes<int>);
static_assert(PutTextTakes<std::int16_t>);
static_assert(PutTextTakes<long long>);
// Without this refusal a char could convert to an integer and print as its number.
static_assert(!PutTextTakes<char>);

struct IntegerItemCase {
  const char* name;
  long long value;
  const char* text;
};

class IntegerItemTest : public ConsoleTest,
                        public ::testing::WithParamInterface<IntegerItemCase> {};

// A number that is not negative gets a blank in the sign position, and one blank follows the
// digits. The row is read one column past the text, to show that nothing else was written there.
TEST_P(IntegerItemTest, SignPositionDigitsAndOneBlank) {
  const IntegerItemCase& c = GetParam();
  EXPECT_EQ(IntegerItemText(c.value), c.text);
  console.SetCursor(4, 1);
  console.PutText(c.value, true);
  EXPECT_EQ(RowText(screen, 4, 1, static_cast<int>(std::string(c.text).size()) + 1),
            std::string(c.text) + " ");
  EXPECT_EQ(screen.Row(), 5);
}

// LLONG_MIN has no positive counterpart in long long, so its digits cannot come from simply
// negating it.
INSTANTIATE_TEST_SUITE_P(
    Values, IntegerItemTest,
    ::testing::Values(IntegerItemCase{"Seven", 7, " 7 "}, IntegerItemCase{"MinusSeven", -7, "-7 "},
                      IntegerItemCase{"Zero", 0, " 0 "},
                      IntegerItemCase{"MinusTwelve", -12, "-12 "},
                      IntegerItemCase{"Smallest16Bit", -32768, "-32768 "},
                      IntegerItemCase{"Smallest", LLONG_MIN, "-9223372036854775808 "}),
    CaseName<IntegerItemCase>);

// The item is three characters, " 5 ", and would end in column 81. The trailing blank counts, so
// even the sign position moves to row 5 and columns 79 and 80 stay empty.
TEST_F(ConsoleTest, IntegerItemTakesTheFitTestAsAWhole) {
  console.SetCursor(4, 79);
  console.PutText(5);
  EXPECT_EQ(RowText(screen, 5, 1, 3), " 5 ");
  EXPECT_EQ(RowText(screen, 4, 79, 80), "  ");
}

// ---- Control codes ------------------------------------------------------

struct ControlCase {
  const char* name;
  int row;
  int column;
  char code;
  int expected_row;
  int expected_column;
};

class ControlCodeTest : public ConsoleTest, public ::testing::WithParamInterface<ControlCase> {};

// The window is rows 3 to 20; moves never leave it and never write a cell.
TEST_P(ControlCodeTest, MovesTheCursorWithoutWriting) {
  const ControlCase& c = GetParam();
  LabelRows();
  console.SetTextWindow(3, 20);
  console.SetCursor(c.row, c.column);
  console.PutText(std::string(1, c.code));

  EXPECT_EQ(screen.Row(), c.expected_row);
  EXPECT_EQ(screen.Column(), c.expected_column);
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(Row(row), Label(row));
}

// Codes 28 to 31 move right, left, up and down. Left and right run on into the neighbouring row,
// as from row 5, column 1 to row 4, column 80, but stop at the window's corners. Codes 10 and 13
// both go to column 1 of the next row.
INSTANTIATE_TEST_SUITE_P(
    Codes, ControlCodeTest,
    ::testing::Values(ControlCase{"LeftInRow", 5, 10, 29, 5, 9},
                      ControlCase{"LeftFromColumn1ToRowAbove", 5, 1, 29, 4, 80},
                      ControlCase{"LeftAtWindowTopLeftStays", 3, 1, 29, 3, 1},
                      ControlCase{"RightInRow", 5, 10, 28, 5, 11},
                      ControlCase{"RightFromColumn80ToNextRow", 5, 80, 28, 6, 1},
                      ControlCase{"RightAtWindowBottomRightStays", 20, 80, 28, 20, 80},
                      ControlCase{"Up", 5, 10, 30, 4, 10},
                      ControlCase{"UpAtWindowTopStays", 3, 10, 30, 3, 10},
                      ControlCase{"Down", 5, 10, 31, 6, 10},
                      ControlCase{"DownAtWindowBottomDoesNotScroll", 20, 10, 31, 20, 10},
                      ControlCase{"LineFeed", 5, 10, 10, 6, 1},
                      ControlCase{"CarriageReturn", 5, 10, 13, 6, 1},
                      ControlCase{"HomeToWindowTop", 7, 30, 11, 3, 1}),
    CaseName<ControlCase>);

// Code 29 steps back from beyond the row's end, so it reaches column 80 and not 79, and the y
// replaces the last x.
TEST_F(ConsoleTest, LeftInThePendingStateGoesBackToColumn80) {
  console.SetCursor(5, 1);
  console.PutText(std::string(80, 'x') + "\x1d" + "y");
  EXPECT_EQ(screen.At(5, 80).glyph, 'y');
  EXPECT_EQ(Row(6), "");
}

struct TabCase {
  const char* name;
  int column;
  int expected_row;
  int expected_column;
};

class ControlTabTest : public ConsoleTest, public ::testing::WithParamInterface<TabCase> {};

// The row is filled with x first, so that the blanks a tab writes can be told from cells it
// skipped.
TEST_P(ControlTabTest, WritesBlanksToTheNextTabStop) {
  const TabCase& c = GetParam();
  console.SetCursor(5, 1);
  console.PutText(std::string(80, 'x'));
  console.SetCursor(5, c.column);
  console.PutText("\t");
  EXPECT_EQ(screen.Row(), c.expected_row);
  EXPECT_EQ(screen.Column(), c.expected_column);
  // In the pending state the blanks ran through column 80; otherwise they end just before the
  // cursor.
  const int last_blank =
      c.expected_column == kPendingColumn ? kScreenColumns : c.expected_column - 1;
  EXPECT_EQ(RowText(screen, 5, c.column, last_blank),
            std::string(static_cast<std::size_t>(last_blank - c.column + 1), ' '));
}

// Stops lie eight columns apart, at 1, 9, 17 and on to 73. Starting on stop 9 still moves, to 17.
// From column 74 no stop is left, so blanks fill the row.
INSTANTIATE_TEST_SUITE_P(Columns, ControlTabTest,
                         ::testing::Values(TabCase{"FromColumn1", 1, 5, 9},
                                           TabCase{"FromTabStopAtLeastOneBlank", 9, 5, 17},
                                           TabCase{"FromColumn16", 16, 5, 17},
                                           TabCase{"LastStop", 70, 5, 73},
                                           TabCase{"PastLastStopToRowEnd", 74, 5, kPendingColumn}),
                         CaseName<TabCase>);

TEST_F(ConsoleTest, BellCodeRingsAndWritesNothing) {
  UseColors(console, {kYellow, kBlue});  // so that even a blank written shows
  console.SetCursor(5, 10);
  const Screen before = screen;
  console.PutText("\a");
  EXPECT_EQ(terminal.Bells(), 1);
  EXPECT_TRUE(SameCells(screen, before));
  EXPECT_EQ(screen.Column(), 10);
}

TEST_F(ConsoleTest, FormFeedClearsTheWindow) {
  LabelRows();
  console.SetTextWindow(3, 20);
  console.SetCursor(10, 10);
  console.PutText("\f");
  EXPECT_EQ(Row(2), Label(2));
  EXPECT_EQ(Row(3), "");
  EXPECT_EQ(Row(20), "");
  EXPECT_EQ(Row(21), Label(21));
  EXPECT_EQ(screen.Row(), 3);
}

// Code 27 starts no escape sequence here; it fills a cell like the other two.
TEST_F(ConsoleTest, OtherLowCodesAreGlyphs) {
  console.PutText("\x01\x1b\x1a");
  EXPECT_EQ(RowText(screen, 1, 1, 3), "\x01\x1b\x1a");
  EXPECT_EQ(screen.Column(), 4);
}

// ---- TabTo --------------------------------------------------------------

struct TabToCase {
  const char* name;
  int column;
  int target;
  int expected_row;
  int blanks_from;  // the blanks written on the expected row
  int blanks_to;
};

class TabToTest : public ConsoleTest, public ::testing::WithParamInterface<TabToCase> {};

// Both rows are filled, so the comparison of the whole row also shows that cells outside the
// blanks were left alone.
TEST_P(TabToTest, EndsInTheTargetColumnWritingEveryCellOnTheWay) {
  const TabToCase& c = GetParam();
  for (int row = 5; row <= 6; ++row) {
    console.SetCursor(row, 1);
    console.PutText(std::string(80, 'x'));
  }
  console.SetCursor(5, c.column);
  console.TabTo(c.target);

  // Brings the target into 1 to 80: 91 gives 90 % 80 + 1 = 11.
  const int target = (c.target - 1) % 80 + 1;
  EXPECT_EQ(screen.Row(), c.expected_row);
  EXPECT_EQ(screen.Column(), target);
  std::string expected(80, 'x');
  // The pair 0 and -1 makes this loop run zero times, which stands for no blanks.
  for (int column = c.blanks_from; column <= c.blanks_to; ++column) expected[column - 1] = ' ';
  EXPECT_EQ(RowText(screen, c.expected_row), expected);
}

INSTANTIATE_TEST_SUITE_P(Columns, TabToTest,
                         ::testing::Values(TabToCase{"From5To11", 5, 11, 5, 5, 10},
                                           TabToCase{"AlreadyThere", 11, 11, 5, 0, -1},
                                           TabToCase{"PastItGoesToNextRow", 14, 11, 6, 1, 10},
                                           TabToCase{"ToColumn1FromPastIt", 14, 1, 6, 0, -1},
                                           TabToCase{"BeyondColumn80WrapsRound", 5, 91, 5, 5, 10}),
                         CaseName<TabToCase>);

// Row 5 is full, so the tab counts from column 1 of row 6.
TEST_F(ConsoleTest, TabToFromThePendingStateWritesOnTheNextRow) {
  console.SetCursor(5, 1);
  console.PutText(std::string(80, 'x'));
  console.TabTo(58);
  EXPECT_EQ(screen.Row(), 6);
  EXPECT_EQ(screen.Column(), 58);
}

// ---- PutFormatted -------------------------------------------------------

struct FormattedCase {
  const char* name;
  const char* pattern;
  long long number;
  const char* text;
};

class PutFormattedTest : public ConsoleTest, public ::testing::WithParamInterface<FormattedCase> {};

TEST_P(PutFormattedTest, WritesThroughThePattern) {
  const FormattedCase& c = GetParam();
  console.SetCursor(7, 11);
  console.PutFormatted(c.pattern, c.number);
  const std::string text = c.text;
  EXPECT_EQ(RowText(screen, 7, 11, 10 + static_cast<int>(text.size())), text);
  EXPECT_EQ(screen.Row(), 7) << "no line end";
  EXPECT_EQ(screen.Column(), 11 + static_cast<int>(text.size()));
}

// The width is the pattern's length, with the comma counting as a place, and a minus sign uses up
// a place. So "####," is five wide and just holds "1,234", but 12345 needs six for "12,345" and is
// written in full behind a %.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PutFormattedTest,
    ::testing::Values(FormattedCase{"TwoDigitsFive", "##", 5, " 5"},
                      FormattedCase{"TwoDigitsTwelve", "##", 12, "12"},
                      FormattedCase{"TwoDigitsMinusThree", "##", -3, "-3"},
                      FormattedCase{"TwoDigitsZero", "##", 0, " 0"},
                      FormattedCase{"TwoDigitsOverflow", "##", 100, "%100"},
                      FormattedCase{"TwoDigitsNegativeOverflow", "##", -10, "%-10"},
                      FormattedCase{"GroupedSeven", "##,", 7, "  7"},
                      FormattedCase{"GroupedNinetyNine", "##,", 99, " 99"},
                      FormattedCase{"GroupedZero", "##,", 0, "  0"},
                      FormattedCase{"GroupedThousands", "####,", 1234, "1,234"},
                      FormattedCase{"GroupedPadded", "#####,", 1234, " 1,234"},
                      FormattedCase{"GroupedMillions", "#########,", -1234567, "-1,234,567"},
                      FormattedCase{"GroupedOverflowKeepsCommas", "####,", 12345, "%12,345"},
                      FormattedCase{"GroupedNegativeOverflow", "####,", -1234, "%-1,234"}),
    CaseName<FormattedCase>);

// PutText would move all four characters to row 8; here the % stays in column 80 and the digits
// wrap.
TEST_F(ConsoleTest, PutFormattedHasNoFitTest) {
  console.SetCursor(7, 80);
  console.PutFormatted("##", 100);
  EXPECT_EQ(RowText(screen, 7, 80, 80), "%");
  EXPECT_EQ(RowText(screen, 8, 1, 3), "100");
}

}  // namespace
}  // namespace verdant::testing
