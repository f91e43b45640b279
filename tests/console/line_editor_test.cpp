/*
 * Feeds scripted keys to the console's line input and checks the returned line against the cells
 * on the screen, the cursor and the number of bells. The tables cover one editing key at a time;
 * the later tests place a line near column 80 or the bottom row, where wrapping and scrolling
 * decide which row Enter leaves the cursor on. Tests that count scrolls first label the rows,
 * because a moved label shows how far its row went. Two tests use a terminal that notes the cursor
 * shape at each request for a key. The last one sends random keys into random windows and checks
 * only limits that hold for any input.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/fatal.hpp"
#include "console/glyphs.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr Key kLeft = Key::Scan(scan::kLeft);
constexpr Key kRight = Key::Scan(scan::kRight);
constexpr Key kHome = Key::Scan(scan::kHome);
constexpr Key kEnd = Key::Scan(scan::kEnd);
constexpr Key kInsert = Key::Scan(scan::kInsert);
constexpr Key kDelete = Key::Scan(scan::kDelete);
constexpr Key kWordLeft = Key::Scan(scan::kCtrlLeft);
constexpr Key kWordRight = Key::Scan(scan::kCtrlRight);
constexpr Key kDeleteToEnd = Key::Scan(scan::kCtrlEnd);
constexpr Key kBackspace = Key::Char(keycode::kBackspace);
constexpr Key kTab = Key::Char(keycode::kTab);
constexpr Key kEscape = Key::Char(keycode::kEscape);

// ---- The editing keys ---------------------------------------------------

struct EditCase {
  const char* name;
  std::vector<Key> keys;  // Enter follows
  // The line ReadLine must return. The screen must show the same text, apart from trailing blanks.
  const char* line;
  int bells;
};

class EditingKeyTest : public ConsoleTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditingKeyTest, LineOnScreenAndReturnedAgree) {
  const EditCase& c = GetParam();
  // Starting in column 1 lets the whole row be compared with the line.
  console.SetCursor(10, 1);
  terminal.Press(c.keys);
  terminal.Press(kEnterKey);

  const std::string line = console.ReadLine("");
  EXPECT_EQ(line, c.line);
  // Row() drops trailing blanks, so the expected text loses them too: "ab  " is returned with both
  // blanks but reads as "ab" on the screen.
  std::string shown = c.line;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  EXPECT_EQ(Row(10), shown);
  EXPECT_EQ(terminal.Bells(), c.bells);
  EXPECT_EQ(screen.Row(), 11);
  EXPECT_EQ(screen.Column(), 1);
}

// Tab fills with blanks up to the next multiple of 8: after "ab" it adds six, after eight
// characters a full eight. In WordLeftSkipsPunctuation the cursor goes from the end of "ab, cd" to
// the c, then to the a, which X replaces. Line feed is among the four control codes that ring, so
// only the code of kEnter ends a line here. The "b" after "\x1d" is a separate chunk because a hex
// escape would swallow it as another digit. Case names become test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditingKeyTest,
    ::testing::Values(
        EditCase{"Typing", Script({"tulip"}), "tulip", 0},
        EditCase{"OverwriteAtStart", Script({"abc", kHome, "X"}), "Xbc", 0},
        EditCase{"InsertPushesRight", Script({"abc", kHome, kInsert, "XY"}), "XYabc", 0},
        EditCase{"InsertTwiceIsOverwrite", Script({"abc", kHome, kInsert, kInsert, "X"}), "Xbc", 0},
        EditCase{"BackspaceAtEnd", Script({"abc", kBackspace}), "ab", 0},
        EditCase{"BackspaceInside", Script({"abc", kLeft, kBackspace}), "ac", 0},
        EditCase{"BackspaceAtStartDeletesUnderCursor", Script({"abc", kHome, kBackspace}), "bc", 0},
        EditCase{"BackspaceOnEmptyLine", Script({kBackspace, "a"}), "a", 0},
        EditCase{"DeleteUnderCursor", Script({"abc", kHome, kDelete}), "bc", 0},
        EditCase{"DeleteAtEndDoesNothing", Script({"abc", kDelete}), "abc", 0},
        EditCase{"LeftThenOverwrite", Script({"abc", kLeft, kLeft, "X"}), "aXc", 0},
        EditCase{"LeftAtStartStays", Script({"ab", kHome, kLeft, "X"}), "Xb", 0},
        EditCase{"RightAtEndAddsBlank", Script({"ab", kRight, "c"}), "ab c", 0},
        EditCase{"RightAtEndKeepsTrailingBlanks", Script({"ab", kRight, kRight}), "ab  ", 0},
        EditCase{"RightInsideMoves", Script({"abc", kHome, kRight, "X"}), "aXc", 0},
        EditCase{"EndThenType", Script({"abc", kHome, kEnd, "d"}), "abcd", 0},
        EditCase{"WordLeftToWordStart", Script({"one two", kWordLeft, "X"}), "one Xwo", 0},
        EditCase{"WordLeftTwice", Script({"one two", kWordLeft, kWordLeft, "X"}), "Xne two", 0},
        EditCase{"WordLeftSkipsPunctuation", Script({"ab, cd", kWordLeft, kWordLeft, "X"}),
                 "Xb, cd", 0},
        EditCase{"WordRightToNextWord", Script({"one two three", kHome, kWordRight, "X"}),
                 "one Xwo three", 0},
        EditCase{"WordRightFromLastWordToEnd",
                 Script({"one two", kHome, kWordRight, kWordRight, "X"}), "one twoX", 0},
        EditCase{"DeleteToEnd", Script({"abcdef", kLeft, kLeft, kLeft, kDeleteToEnd}), "abc", 0},
        EditCase{"EscapeErasesLine", Script({"abc", kEscape, "d"}), "d", 0},
        EditCase{"TabToNextMultipleOf8", Script({"ab", kTab, "c"}), "ab      c", 0},
        EditCase{"TabFromMultipleOf8", Script({"abcdefgh", kTab, "i"}), "abcdefgh        i", 0},
        EditCase{"TabInsertsInOverwriteMode", Script({"abc", kHome, kTab}), "        abc", 0},
        EditCase{"UpDownPageKeysRing",
                 Script({"ab", Key::Scan(scan::kUp), Key::Scan(scan::kDown),
                         Key::Scan(scan::kPageUp), Key::Scan(scan::kPageDown), "c"}),
                 "abc", 4},
        EditCase{"AltLetterRings", Script({"a", Key::Scan(scan::AltLetter('x')), "b"}), "ab", 1},
        EditCase{
            "FunctionKeysIgnored",
            Script({"a", Key::Scan(scan::kF1), Key::Scan(scan::kF10), Key::Scan(scan::kF12), "b"}),
            "ab", 0},
        EditCase{"OtherControlCodesRingAndAreDropped", Script({"a", "\x01\x07\x0a\x1d", "b"}), "ab",
                 4},
        EditCase{"OtherExtendedKeysIgnored", Script({"a", Key::Scan(scan::kCtrlHome), "b"}), "ab",
                 0},
        EditCase{"CodePage437Characters", Script({"\x82t\xe9"}), "\x82t\xe9", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Length limit -------------------------------------------------------

class LineLimitTest : public ConsoleTest {
 protected:
  void SetUp() override {
    // From the top left corner, 255 characters fill rows 1 to 3 (240) and 15 columns of row 4.
    // They are only queued here; each test adds its own keys and Enter before it calls ReadLine.
    console.SetCursor(1, 1);
    terminal.Type(std::string(255, 'a'));
  }
};

TEST_F(LineLimitTest, The256thCharacterRingsAndIsDropped) {
  terminal.Type("b\r");
  const std::string line = console.ReadLine("");
  EXPECT_EQ(line, std::string(255, 'a'));
  EXPECT_EQ(terminal.Bells(), 1);
  // Column 16 of row 4 is where a 256th character would stand.
  EXPECT_EQ(screen.At(4, 16).glyph, ' ') << "nothing shown after the 255th character";
}

TEST_F(LineLimitTest, RightTabAndInsertAtTheLimitRing) {
  // Three keys would lengthen the full line, and each rings: Right at the end wants to add a
  // blank, Tab at the start wants to insert blanks, and b arrives in insert mode. Home and Insert
  // themselves are silent.
  terminal.Press(Script({kRight, kHome, kTab, kInsert, "b", kEnterKey}));
  EXPECT_EQ(console.ReadLine(""), std::string(255, 'a'));
  EXPECT_EQ(terminal.Bells(), 3);
}

TEST_F(LineLimitTest, OverwritingInsideAFullLineIsAllowed) {
  // Editing starts in overwrite mode, so b replaces the first a and the length stays 255.
  terminal.Press(Script({kHome, "b", kEnterKey}));
  EXPECT_EQ(console.ReadLine(""), "b" + std::string(254, 'a'));
  EXPECT_EQ(terminal.Bells(), 0);
}

TEST_F(LineLimitTest, TabThatWouldPassTheLimitIsDroppedWhole) {
  // Three backspaces leave 252 characters. The next multiple of 8 is 256, one past the limit, so
  // Tab adds nothing at all rather than the three blanks that would still fit.
  terminal.Press(Script({kBackspace, kBackspace, kBackspace, kTab, kEnterKey}));
  EXPECT_EQ(console.ReadLine(""), std::string(252, 'a'));
  EXPECT_EQ(terminal.Bells(), 1);
}

// ---- Prompt, wrapping and scrolling ------------------------------------

TEST_F(ConsoleTest, PromptIsWrittenWithoutFitTestAndTypingFollowsIt) {
  console.SetCursor(5, 70);
  terminal.Type("xy\r");
  EXPECT_EQ(console.ReadLine("Your answer: "), "xy");
  // The prompt has 13 characters: columns 70 to 80 take the first 11, and the colon and its blank
  // go on to row 6, where typing follows them.
  EXPECT_EQ(RowText(screen, 5, 70, 80), "Your answer");
  EXPECT_EQ(Row(6), ": xy");
  EXPECT_EQ(screen.Row(), 7);
}

TEST_F(ConsoleTest, PromptEndingInColumn80StartsTheLineOnTheNextRow) {
  // Five characters from column 76 end exactly in column 80.
  console.SetCursor(5, 76);
  terminal.Type("xy\r");
  EXPECT_EQ(console.ReadLine("12345"), "xy");
  EXPECT_EQ(Row(6), "xy");
  EXPECT_EQ(screen.Row(), 7);
}

TEST_F(ConsoleTest, EmptyLineAfterAPromptEndingInColumn80LeavesNoBlankRow) {
  console.SetCursor(5, 76);
  terminal.Type("\r");
  console.ReadLine("12345");
  // The prompt has filled row 5 but nothing has been written on row 6, so Enter moves down to row
  // 6 and not past it.
  EXPECT_EQ(screen.Row(), 6);
}

// Enter does a line end from the row the cursor is on, wherever the line
// itself ends.
struct WrappedEnterCase {
  const char* name;
  Key before_enter;
  // The row Enter must leave the cursor on; the line itself covers rows 10 and 11.
  int row_after;
};

class WrappedLineEnterTest : public ConsoleTest,
                             public ::testing::WithParamInterface<WrappedEnterCase> {};

TEST_P(WrappedLineEnterTest, LineWrapsAtColumn80AndEnterGoesBelowTheCursorsRow) {
  // Ten columns are left on row 10, so the a's fill it and the b's start row 11. After Home the
  // cursor is on row 10 and Enter goes to row 11, on top of the b's; after End it goes to row 12.
  console.SetCursor(10, 71);
  terminal.Type(std::string(10, 'a') + std::string(15, 'b'));
  terminal.Press(Script({GetParam().before_enter, kEnterKey}));
  EXPECT_EQ(console.ReadLine(""), std::string(10, 'a') + std::string(15, 'b'));
  EXPECT_EQ(RowText(screen, 10, 71, 80), std::string(10, 'a'));
  EXPECT_EQ(Row(11), std::string(15, 'b'));
  EXPECT_EQ(screen.Row(), GetParam().row_after);
  EXPECT_EQ(screen.Column(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cursor, WrappedLineEnterTest,
                         ::testing::Values(WrappedEnterCase{"OnTheFirstRow", kHome, 11},
                                           WrappedEnterCase{"OnTheLastRow", kEnd, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused answer that wrapped onto row 25, entered with the cursor on its
// first row: the line end of Enter goes to row 25, so only the refusal's
// two line ends and the next answer's Enter scroll.
TEST_F(ConsoleTest, RefusedWrappedAnswerEnteredOnItsFirstRowScrollsNoMoreThanItsLineEnds) {
  LabelRows();
  console.SetCursor(24, 71);
  terminal.Type("aaaa,bbbbbbbbbb");
  terminal.Press(Script({kHome, kEnterKey}));
  terminal.Type("x\r");
  EXPECT_EQ(console.PromptInputText(""), "x");
  // The answer's 15 characters take ten columns of row 24 and five of row 25 without a scroll. The
  // line end before the message, the one after it and the Enter after x each scroll once from row
  // 25, which leaves the message on row 23 and x on row 24.
  EXPECT_EQ(RowsScrolled(), 3);
  EXPECT_EQ(Row(23), "Redo from start");
  EXPECT_EQ(Row(24), "x");
}

TEST_F(ConsoleTest, LineOfExactlyARowEndsPendingAndEnterGoesDownOneRow) {
  LabelRows();
  console.SetCursor(10, 1);
  terminal.Type(std::string(80, 'a'));
  // The script has no Enter, so the exception stops the edit and shows the state between keys:
  // column 80 is filled, the wrap is pending and the cursor is still on row 10.
  EXPECT_THROW(console.ReadLine(""), ScriptExhausted);
  EXPECT_TRUE(screen.Pending());
  EXPECT_EQ(screen.Row(), 10);

  console.SetCursor(15, 1);
  terminal.Type(std::string(80, 'a') + "\r");
  console.ReadLine("");
  // Enter uses up the pending wrap. Doing the wrap first and a line end after it would give row
  // 17.
  EXPECT_EQ(screen.Row(), 16);
  EXPECT_EQ(RowsScrolled(), 0);
}

// A line that once reached the next row and then shrank back so its last
// character stands in column 80 ends on that character's row, as if it had
// never grown: Enter goes down one row from there, never two.
struct ShrunkLineCase {
  const char* name;
  int row;
  int column;
  const char* prompt;
  std::vector<Key> keys;  // Enter follows
  // Characters returned; the prompt is not counted.
  std::size_t length;
  // Row of the cursor after Enter, with any scroll already done.
  int row_after;
  int scrolls;
};

class ShrunkLineTest : public ConsoleTest, public ::testing::WithParamInterface<ShrunkLineCase> {};

TEST_P(ShrunkLineTest, EnterGoesDownOneRowFromTheRowTheLineEndsOn) {
  const ShrunkLineCase& c = GetParam();
  LabelRows();
  console.SetCursor(c.row, c.column);
  terminal.Press(c.keys);
  terminal.Press(kEnterKey);
  EXPECT_EQ(console.ReadLine(c.prompt).size(), c.length);
  EXPECT_EQ(screen.Row(), c.row_after);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(RowsScrolled(), c.scrolls);
}

// In the first case the 81st character reaches row 16; deleting it puts the end of the line back
// on row 15, so Enter goes to 16, not 17. On the bottom row the 81st character scrolls the line up
// to row 24, and after the backspace Enter only steps down to row 25, so one scroll is all there
// is. The temporary strings behind c_str() live long enough because KeyChunk copies their
// characters at once.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShrunkLineTest,
    ::testing::Values(ShrunkLineCase{"BackspacedToAFullRow", 15, 1, "",
                                     Script({std::string(81, 'a').c_str(), kBackspace}), 80, 16, 0},
                      ShrunkLineCase{"RightPastColumn80ThenBackspace", 15, 1, "",
                                     Script({std::string(80, 'a').c_str(), kRight, kBackspace}), 80,
                                     16, 0},
                      ShrunkLineCase{"EmptyAfterAPromptEndingInColumn80", 5, 76, "12345",
                                     Script({"x", kBackspace}), 0, 6, 0},
                      ShrunkLineCase{"FullRowOnTheBottomScrollsOnlyOnce", 25, 1, "",
                                     Script({std::string(81, 'a').c_str(), kBackspace}), 80, 25,
                                     1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, LineWrappingOffTheBottomScrollsOnlyTheWindow) {
  LabelRows();
  console.SetTextWindow(3, 25);
  UseColors(console, {kLightRed, kBlue});
  // Columns 75 to 80 take "abcdef". The wrap scrolls once and Enter scrolls again, so that part
  // ends on row 23 and "ghij" on row 24.
  console.SetCursor(25, 75);
  terminal.Type("abcdefghij\r");
  EXPECT_EQ(console.ReadLine(""), "abcdefghij");

  EXPECT_EQ(Row(1), Label(1));
  EXPECT_EQ(Row(2), Label(2));
  // Two scrolls bring label 5 to the top row of the window, while rows 1 and 2 lie above it and
  // stay.
  EXPECT_EQ(Row(3), Label(5));
  EXPECT_EQ(RowText(screen, 23, 75, 80), "abcdef");
  EXPECT_EQ(Row(24), "ghij");
  EXPECT_EQ(Row(25), "");
  // The row that a scroll opens is blank in the current colours, not in the default ones.
  EXPECT_EQ(screen.At(25, 1), (Cell{' ', kLightRed, kBlue}));
  EXPECT_EQ(RowsScrolled(3), 2);
}

TEST_F(ConsoleTest, EditingAWrappedLineAfterItScrolledRedrawsItWhereItNowStands) {
  LabelRows();
  console.SetCursor(25, 75);
  // Typing wraps and scrolls once, so the line now starts on row 24. Home and Delete must work
  // from there; redrawing at the old row 25 would leave a second copy.
  terminal.Press(Script({"abcdefghij", kHome, kDelete, kEnterKey}));
  EXPECT_EQ(console.ReadLine(""), "bcdefghij");
  // Enter on the line's first row goes down to its second without a scroll.
  EXPECT_EQ(RowText(screen, 24, 75, 80), "bcdefg");
  EXPECT_EQ(Row(25), "hij");
  EXPECT_EQ(RowsScrolled(), 1);
}

// ---- Blanking, colours and cursor shape --------------------------------

TEST_F(ConsoleTest, VanishedCharactersAreBlankedNotRestored) {
  // Ten shaded cells in columns 36 to 45 serve as a background for the typed text to cover.
  const std::string bar = glyph::Run(glyph::kDarkShade, 10);
  UseColors(console, {kLightGreen, kBlue});
  console.SetCursor(2, 36);
  console.PutText(bar);
  UseColors(console, {kLightRed, kBlue});
  console.SetCursor(2, 36);
  terminal.Press(Script({"abc", kBackspace, kBackspace, kEnterKey}));
  EXPECT_EQ(console.ReadLine(""), "a");

  EXPECT_EQ(screen.At(2, 36), (Cell{'a', kLightRed, kBlue}));
  // Columns 37 and 38 held b and c. Backspace leaves blanks in the editing colours there and does
  // not bring the shading back, while column 39 was never typed on and keeps its glyph and colour.
  EXPECT_EQ(screen.At(2, 37), (Cell{' ', kLightRed, kBlue}));
  EXPECT_EQ(screen.At(2, 38), (Cell{' ', kLightRed, kBlue}));
  EXPECT_EQ(RowText(screen, 2, 39, 45), glyph::Run(glyph::kDarkShade, 7));
  EXPECT_EQ(screen.At(2, 39).foreground, kLightGreen);
}

TEST_F(ConsoleTest, EscapeBlanksTheWholeTypedLine) {
  console.SetCursor(2, 36);
  console.PutText(glyph::Run(glyph::kDarkShade, 10));
  console.SetCursor(2, 36);
  terminal.Press(Script({"abcd", kEscape, kEnterKey}));
  EXPECT_EQ(console.ReadLine(""), "");
  // Four typed characters give four blanks; the other six cells of the bar are untouched.
  EXPECT_EQ(RowText(screen, 2, 36, 45), "    " + glyph::Run(glyph::kDarkShade, 6));
}

// Records the cursor shape each time the editor asks for a key.
class ShapeRecordingTerminal : public ScriptedTerminal {
 public:
  explicit ShapeRecordingTerminal(const Screen& screen) : screen_(screen) {}
  std::optional<Key> TakeKey() override {
    // Noted before the key is handed over, so each entry is the shape on show while the editor
    // waits, after the keys before it took effect.
    shapes.push_back(screen_.Cursor());
    return ScriptedTerminal::TakeKey();
  }
  std::vector<CursorShape> shapes;

 private:
  // Held by reference, so the screen must outlive the terminal.
  const Screen& screen_;
};

class LineEditorCursorTest : public ::testing::Test,
                             public BasicConsoleFixture<ShapeRecordingTerminal> {};

TEST_F(LineEditorCursorTest, UnderlineInOverwriteBlockInInsertHiddenAfterwards) {
  terminal.Press(Key::Char('a')).Press(kInsert).Press(Key::Char('b')).Press(kEnterKey);
  console.ReadLine("");
  // One entry for each of the four keys. Insert is itself awaited under the underline; the block
  // appears from the next wait on.
  EXPECT_EQ(terminal.shapes,
            (std::vector<CursorShape>{CursorShape::Underline, CursorShape::Underline,
                                      CursorShape::Block, CursorShape::Block}));
  EXPECT_EQ(screen.Cursor(), CursorShape::Hidden);
}

TEST_F(LineEditorCursorTest, NextEditStartsInOverwriteAndCursorIsHiddenAfterAnException) {
  terminal.Press(kInsert).Press(kEnterKey).Press(Key::Char('a'));
  console.ReadLine("");
  EXPECT_THROW(console.ReadLine(""), ScriptExhausted);
  // Insert and Enter of the first edit account for entries 0 and 1, so entry 2 is the first wait
  // of the second edit. An underline there means that insert mode did not carry over.
  EXPECT_EQ(terminal.shapes.at(2), CursorShape::Underline);
  EXPECT_EQ(screen.Cursor(), CursorShape::Hidden);
}

// ---- Break ----------------------------------------------------------------

TEST_F(ConsoleTest, BreakWritesAtTheEndOfTheTypedLine) {
  console.SetCursor(10, 5);
  terminal.Press(Script({"abc", kHome, kBreakKey}));
  EXPECT_THROW(console.ReadLine("> "), BreakRequest);
  // Home puts the cursor back on the a, yet the mark follows the c. Written at the cursor, it
  // would overwrite the typed text.
  EXPECT_EQ(Row(10), "    > abc*Break*");
  EXPECT_EQ(screen.Cursor(), CursorShape::Hidden);
}

TEST_F(ConsoleTest, BreakAtTheBottomRightWrapsLikeText) {
  console.SetCursor(25, 78);
  terminal.Press(Script({"abc", kBreakKey}));
  EXPECT_THROW(console.ReadLine(""), BreakRequest);
  // The three letters fill columns 78 to 80, so the mark wraps to a new row and scrolls the
  // letters up to row 24.
  EXPECT_EQ(RowText(screen, 24, 78, 80), "abc");
  EXPECT_EQ(Row(25), "*Break*");
}

// ---- Robustness -----------------------------------------------------------

TEST_F(ConsoleTest, LineLongerThanAShortWindowScrollsAwayWithoutTouchingOtherRows) {
  LabelRows();
  console.SetTextWindow(24, 25);
  console.SetCursor(24, 1);
  // In a window of two rows the 200 characters need three, so the first row has scrolled away by
  // the time Home and Z change it. The change must still reach the returned line.
  terminal.Press(Script({std::string(200, 'a').c_str(), kHome, "Z", kEnd, "y", kEnterKey}));
  EXPECT_EQ(console.ReadLine(""), "Z" + std::string(199, 'a') + "y");
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(Row(row), Label(row));
  // The line ends up with 201 characters, 80 + 80 + 41. The last 41 stood on row 25 until Enter
  // scrolled them to row 24.
  EXPECT_EQ(Row(24), std::string(40, 'a') + "y");
}

TEST_F(ConsoleTest, LineStartingOnRow25BelowTheWindowGoesOnAtTheWindowsBottom) {
  LabelRows();
  console.SetTextWindow(3, 20);
  console.SetCursor(25, 76);
  terminal.Type("abcdefgh\r");
  EXPECT_EQ(console.ReadLine(""), "abcdefgh");
  // Row 25 is outside the window, so no scroll moves these five characters.
  EXPECT_EQ(RowText(screen, 25, 76, 80), "abcde");
  EXPECT_EQ(Row(20), "");  // the line end after "fgh" scrolled again
  EXPECT_EQ(Row(19), "fgh");
  for (int row = 21; row <= 24; ++row) EXPECT_EQ(Row(row), Label(row));
}

// Random keys in windows of every size, starting anywhere the cursor may
// stand: the editor keeps to the screen and rows outside the window stay.
TEST(LineEditorRobustnessTest, RandomKeysStayInsideTheScreenAndTheWindow) {
  // A fixed seed repeats the same sessions on each run, so a failure can be reproduced.
  std::mt19937 random(20240611);
  // Ctrl+C is left out because it would end the edit with BreakRequest instead of a line.
  const std::vector<Key> keys = {kLeft,
                                 kRight,
                                 kHome,
                                 kEnd,
                                 kInsert,
                                 kDelete,
                                 kWordLeft,
                                 kWordRight,
                                 kDeleteToEnd,
                                 kBackspace,
                                 kTab,
                                 kEscape,
                                 Key::Scan(scan::kUp),
                                 Key::Char(' '),
                                 Key::Char('w')};
  for (int session = 0; session < 150; ++session) {
    // A new fixture for each session gives a blank screen, which the check of the outer rows
    // relies on.
    ConsoleFixture f;
    Screen& screen = f.screen;
    ScriptedTerminal& terminal = f.terminal;
    Console& console = f.console;
    const int top = 1 + static_cast<int>(random() % 25);
    // The remainder runs from 0 to 25 - top, so bottom lies between top and 25. With top at 25 the
    // divisor is 1 and the window is a single row.
    const int bottom = top + static_cast<int>(random() % (26 - top));
    console.SetTextWindow(top, bottom);
    const bool on_row_25 = random() % 4 == 0;
    // The cursor starts in the window or, about one time in four, on row 25, which may lie below
    // it.
    console.SetCursor(on_row_25 ? 25 : top + static_cast<int>(random() % (bottom - top + 1)),
                      1 + static_cast<int>(random() % 80));
    for (int i = 0; i < 400; ++i) {
      // About two keys in three are letters, so lines grow enough to wrap and scroll between the
      // edits.
      const bool typing = random() % 3 != 0;
      terminal.Press(typing ? Key::Char(static_cast<std::uint8_t>('a' + random() % 26))
                            : keys[random() % keys.size()]);
    }
    // Without this Enter the script would run out and ReadLine would throw.
    terminal.Press(kEnterKey);
    const std::string line = console.ReadLine("");
    ASSERT_LE(line.size(), 255u);
    for (int row = 1; row <= 25; ++row) {
      // Row 25 may change outside the window only if the line started there.
      const bool may_change = (row >= top && row <= bottom) || (on_row_25 && row == 25);
      if (!may_change) {
        // These rows began blank, so text on one of them means that the editor wrote or scrolled
        // outside the window.
        ASSERT_EQ(TrimmedRow(screen, row), "") << "row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace verdant::testing
