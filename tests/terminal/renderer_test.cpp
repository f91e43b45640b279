/*
 * Checks the renderer in two ways: by the exact bytes of a paint, where economy matters, and by
 * feeding those bytes to a terminal model and comparing it with the screen they came from. Screen,
 * renderer and model each keep state from paint to paint, so a test that is after the bytes of a
 * change first paints a filled screen and ignores that output. A test that swaps the terminal
 * model for a blank one must also make the renderer start over, by a new renderer or a full
 * repaint request.
 */
#include "terminal/renderer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "console/colors.hpp"
#include "support/ansi_screen.hpp"

namespace verdant {
namespace {

// A foreground from 16 up is the same colour blinking.
constexpr int kBlinking = 16;

// The SGR codes of PC colours 0-15 as foreground and 0-7 as background.
constexpr int kAnsiForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37,
                                     90, 94, 92, 96, 91, 95, 93, 97};
// PC colours count blue as 1 and red as 4, the ANSI codes the other way round, so the tables
// cannot be replaced by adding an offset: PC colour 1 is 34 or 44, PC colour 4 is 31 or 41.
constexpr int kAnsiBackground[8] = {40, 44, 42, 46, 41, 45, 43, 47};

// Counts sequences, not the codes in them: "\x1b[7;93m" is one. Cursor moves end in H and do not
// match.
int SgrCount(const std::string& bytes) {
  // Static because building a regex is slow and the colour test calls this 256 times.
  static const std::regex kSgr("\x1b\\[[0-9;]*m");
  return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), kSgr),
                                        std::sregex_iterator()));
}

class RendererTest : public ::testing::Test {
 protected:
  // Paints into the terminal model and returns the bytes sent.
  std::string Paint(int bells = 0) {
    std::string bytes = renderer_.Paint(screen_, bells);
    shown_.Feed(bytes);
    return bytes;
  }

  // The colours stay selected after the clear, so text written next has the same ones unless the
  // test sets others.
  void FillScreen(int foreground, int background) {
    screen_.SetColors(foreground, background);
    screen_.ClearWindow();
  }

  // The column just counts up and never moves to the next row, so the text has to end by column
  // 80.
  void Write(int row, int column, std::string_view text) {
    for (const char c : text) screen_.WriteCellAt(row, column++, static_cast<std::uint8_t>(c));
  }

  // The terminal model shows what the screen model holds, cells and cursor.
  void ExpectTerminalShowsScreen() {
    EXPECT_TRUE(testing::ShowsEveryCell(shown_, screen_));
    ExpectTerminalCursor();
  }

  // A hidden cursor's place is not compared, because the renderer does not send it. The pending
  // column, past the last one, counts as column 80, where a terminal's cursor stays. Styles 4 and
  // 2 are the steady underline and the steady block.
  void ExpectTerminalCursor() {
    const CursorShape shape = screen_.Cursor();
    EXPECT_EQ(shown_.CursorVisible(), shape != CursorShape::Hidden);
    if (shape == CursorShape::Hidden) return;
    EXPECT_EQ(shown_.CursorStyle(), shape == CursorShape::Underline ? 4 : 2);
    EXPECT_EQ(shown_.Row(), screen_.Row());
    EXPECT_EQ(shown_.Column(), std::min(screen_.Column(), kScreenColumns));
  }

  Screen screen_;
  Renderer renderer_;
  testing::AnsiScreen shown_;
};

TEST_F(RendererTest, FirstPaintClearsAndSendsEveryCell) {
  FillScreen(kBrightWhite, kBlue);
  Write(4, 36, "VERDANT");
  const std::string bytes = Paint();
  EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
  ExpectTerminalShowsScreen();
}

TEST_F(RendererTest, AnUnchangedScreenPaintsNothing) {
  FillScreen(kBrightWhite, kBlue);
  Paint();
  // Not even a cursor move or a colour may be sent when nothing has changed.
  EXPECT_EQ(Paint(), "");
}

struct ChangeCase {
  const char* name;
  std::vector<std::pair<int, int>> cells;  // (row, column), each written 'A', 'B', ...
  std::string bytes;
};

TEST_F(RendererTest, ChangedCellsAreSentWithAMoveOnlyWhereTheyDoNotFollowOn) {
  // A move is needed across a row end too: the renderer turns autowrap off, so after column 80 the
  // terminal's cursor stays there instead of going to the next row. In the gap case column 11 is
  // unchanged and is jumped over.
  const ChangeCase cases[] = {
      {"one cell", {{3, 10}}, "\x1b[3;10H\x1b[93mA"},
      {"two adjacent cells", {{3, 10}, {3, 11}}, "\x1b[3;10H\x1b[93mAB"},
      {"a gap", {{3, 10}, {3, 12}}, "\x1b[3;10H\x1b[93mA\x1b[3;12HB"},
      {"across a row end", {{3, 80}, {4, 1}}, "\x1b[3;80H\x1b[93mA\x1b[4;1HB"},
      {"bottom right", {{25, 80}}, "\x1b[25;80H\x1b[93mA"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The model is kept from case to case; the new renderer's first paint clears it anyway.
    screen_ = Screen();
    renderer_ = Renderer();
    FillScreen(kWhite, kBlue);
    Paint();
    screen_.SetColors(kYellow, kBlue);
    char glyph = 'A';
    for (const auto& [row, column] : c.cells) screen_.WriteCellAt(row, column, glyph++);
    EXPECT_EQ(Paint(), c.bytes);
  }
}

// What counts is a cell's content, not that it was written: the fill had already put a blank in
// these colours there.
TEST_F(RendererTest, ARewrittenCellWithTheSameContentIsNotSent) {
  FillScreen(kWhite, kBlue);
  Paint();
  screen_.WriteCellAt(5, 5, ' ');
  EXPECT_EQ(Paint(), "");
}

TEST(RendererColours, EachPcColourHasItsAnsiCode) {
  for (int foreground = 0; foreground < 32; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      SCOPED_TRACE(::testing::Message() << foreground << " on " << background);
      Screen screen;
      screen.SetColors(foreground, background);
      screen.ClearWindow();
      // Code 25, blinking off, is expected even for steady colours, since the first paint states
      // the whole pen. Foreground 17 on 4 gives "\x1b[5;34;41m": blinking, PC blue, on PC red.
      const std::string blink = foreground >= kBlinking ? "5" : "25";
      const std::string sgr = "\x1b[" + blink + ";" +
                              std::to_string(kAnsiForeground[foreground % 16]) + ";" +
                              std::to_string(kAnsiBackground[background]) + "m";
      const std::string bytes = Renderer().Paint(screen);
      EXPECT_NE(bytes.find(sgr), std::string::npos);
      // A higher count would mean that the colour is sent again for cells that share it.
      EXPECT_EQ(SgrCount(bytes), 2) << "the reset of the clear, then the one colour";
    }
  }
}

struct ColourChange {
  int from_foreground, from_background, to_foreground, to_background;
  const char* sgr;  // "" for none
};

TEST_F(RendererTest, AColourChangeSendsOnlyWhatChanged) {
  // Two changes share one sequence, foreground before background: white on blue to bright white on
  // red gives "\x1b[97;41m". Blinking switches by itself, with 5 and 25, while the colour under it
  // stays.
  const ColourChange cases[] = {
      {kWhite, kBlue, kYellow, kBlue, "\x1b[93m"},
      {kWhite, kBlue, kWhite, kRed, "\x1b[41m"},
      {kWhite, kBlue, kBrightWhite, kRed, "\x1b[97;41m"},
      {kWhite, kBlue, kWhite + kBlinking, kBlue, "\x1b[5m"},
      {kWhite + kBlinking, kBlue, kWhite, kBlue, "\x1b[25m"},
      {kWhite, kBlue, kWhite, kBlue, ""},
  };
  for (const ColourChange& c : cases) {
    SCOPED_TRACE(c.sgr);
    screen_ = Screen();
    renderer_ = Renderer();
    FillScreen(c.from_foreground, c.from_background);
    Paint();
    screen_.SetColors(c.to_foreground, c.to_background);
    screen_.WriteCellAt(2, 2, 'x');
    EXPECT_EQ(Paint(), std::string("\x1b[2;2H") + c.sgr + "x");
  }
}

TEST_F(RendererTest, ControlCodesInCellsAreDrawnAsGlyphs) {
  FillScreen(kWhite, kBlue);
  Paint();
  screen_.WriteCellAt(5, 5, 27);
  screen_.WriteCellAt(5, 6, 7);
  screen_.WriteCellAt(5, 7, 0);
  // Sent raw, 27 would begin an escape sequence and 7 would ring the bell. Byte 0 is drawn as a
  // blank, and goes out because the cell held a different byte before.
  EXPECT_EQ(Paint(), "\x1b[5;5H\u2190\u2022 ");
}

TEST_F(RendererTest, EveryByteIsSentAsItsGlyph) {
  FillScreen(kWhite, kBlue);
  // Fills rows 1 to 3 and the first 16 columns of row 4: byte 255 lands at row 1 + 3, column 1 +
  // 15.
  for (int byte = 0; byte < 256; ++byte) screen_.WriteCellAt(1 + byte / 80, 1 + byte % 80, byte);
  Paint();  // the terminal model fails on any raw control byte
  ExpectTerminalShowsScreen();
}

struct CursorCase {
  const char* name;
  CursorShape shape;
  int row, column;
  std::string bytes;
};

TEST_F(RendererTest, TheCursorIsShownOnlyInItsShapeAtItsPlace) {
  FillScreen(kWhite, kBlue);
  Paint();
  // The cases run on one renderer, so their order matters: each expects the difference from the
  // one before. "shown again" sends no shape because the block was set before the cursor was
  // hidden, but it does send the place, which changed meanwhile.
  const CursorCase cases[] = {
      {"underline", CursorShape::Underline, 10, 20, "\x1b[4 q\x1b[10;20H\x1b[?25h"},
      {"unchanged", CursorShape::Underline, 10, 20, ""},
      {"moved", CursorShape::Underline, 10, 21, "\x1b[10;21H"},
      {"pending: column 80", CursorShape::Underline, 5, kPendingColumn, "\x1b[5;80H"},
      {"block", CursorShape::Block, 5, kPendingColumn, "\x1b[2 q"},
      {"hidden", CursorShape::Hidden, 1, 1, "\x1b[?25l"},
      {"hidden again", CursorShape::Hidden, 7, 7, ""},
      {"shown again", CursorShape::Block, 7, 7, "\x1b[7;7H\x1b[?25h"},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen_.SetCursorShape(c.shape);
    screen_.MoveCursor(c.row, c.column);
    EXPECT_EQ(Paint(), c.bytes);
    ExpectTerminalCursor();
  }
}

TEST_F(RendererTest, AVisibleCursorReturnsToItsPlaceAfterCellsAreSent) {
  FillScreen(kWhite, kBlue);
  screen_.SetCursorShape(CursorShape::Underline);
  screen_.MoveCursor(24, 40);
  Paint();
  Write(3, 3, "abc");
  // Writing the cells leaves the terminal's cursor at row 3, column 6, so a move back is due
  // although the model's cursor never moved.
  EXPECT_EQ(Paint(), "\x1b[3;3Habc\x1b[24;40H");
}

TEST_F(RendererTest, EveryBellOwedGoesWithThePaint) {
  FillScreen(kWhite, kBlue);
  Paint();
  // The screen is unchanged, so a bell must be enough to make a paint send something.
  EXPECT_EQ(Paint(1), "\a");
  EXPECT_EQ(Paint(3), "\a\a\a");
  EXPECT_EQ(shown_.Bells(), 4);
}

TEST_F(RendererTest, AFullRepaintSendsEveryCellAgain) {
  FillScreen(kBrightWhite, kBlue);
  Write(10, 30, "Menu");
  Paint();
  // Model and renderer have to be reset together: a blank model fed just the differences would
  // stay mostly empty.
  shown_ = testing::AnsiScreen();  // the terminal lost its contents
  renderer_.RequestFullRepaint();
  Paint();
  ExpectTerminalShowsScreen();
}

TEST_F(RendererTest, ANoticeReplacesTheScreenUntilTheNextFullPaint) {
  FillScreen(kBrightWhite, kBlue);
  Paint();
  shown_.Feed(renderer_.Notice("Too small"));
  EXPECT_FALSE(shown_.CursorVisible());
  std::u32string row;
  // Reads one column more than the nine characters of the notice, to see that the cells after it
  // were cleared.
  for (int column = 1; column <= 10; ++column) row += shown_.At(1, column).glyph;
  EXPECT_EQ(row, U"Too small ");
  // No full repaint is requested here: the notice itself has to make the next paint send the whole
  // screen.
  Paint();
  ExpectTerminalShowsScreen();
}

TEST_F(RendererTest, FarewellLeavesTheScreenWithTheCursorAtTheModelCursor) {
  FillScreen(kBrightWhite, kRed);
  Write(5, 33, "HORTIVEX");
  screen_.MoveCursor(19, 1);
  Paint();
  const std::string bytes = renderer_.Farewell(screen_);
  shown_.Feed(bytes);
  EXPECT_TRUE(bytes.ends_with(Renderer::ResetSequence()));
  EXPECT_TRUE(shown_.CursorVisible());
  // Style 0 gives the cursor back in the terminal's own default shape.
  EXPECT_EQ(shown_.CursorStyle(), 0);
  EXPECT_EQ(shown_.Row(), 19);
  EXPECT_EQ(shown_.Column(), 1);
  EXPECT_TRUE(shown_.DefaultColours());
  EXPECT_TRUE(shown_.Autowrap());
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos) << "the drawn screen stays";
  EXPECT_EQ(shown_.At(5, 33).glyph, U'H');
}

TEST_F(RendererTest, RandomChangesAlwaysEndWithTheTerminalShowingTheScreen) {
  std::mt19937 random(1234);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  constexpr CursorShape kShapes[] = {CursorShape::Hidden, CursorShape::Underline,
                                     CursorShape::Block};
  for (int round = 0; round < 300; ++round) {
    for (int change = pick(0, 40); change > 0; --change) {
      screen_.SetColors(pick(0, 31), pick(0, 7));
      screen_.WriteCellAt(pick(1, kScreenRows), pick(1, kScreenColumns), pick(0, 255));
    }
    screen_.SetCursorShape(kShapes[pick(0, 2)]);
    // The column range includes the pending one, so the cursor also lands past the last column.
    screen_.MoveCursor(pick(1, kScreenRows), pick(1, kPendingColumn));
    if (pick(0, 30) == 0) {
      shown_ = testing::AnsiScreen();
      renderer_.RequestFullRepaint();
    }
    Paint();
    ASSERT_NO_FATAL_FAILURE(ExpectTerminalShowsScreen());
    // The checks above are non-fatal, so this is what ends the run at the first bad round.
    if (HasFailure()) return;
  }
}

TEST_F(RendererTest, ATerminalThatErasesInItsDefaultColoursGetsEveryCell) {
  // Renderer and model must agree on this flag. With false an erase leaves default colours behind,
  // so a blue or red blank has to be sent as a cell of its own.
  renderer_ = Renderer(false);
  shown_ = testing::AnsiScreen(false);
  FillScreen(kBrightWhite, kBlue);
  Write(4, 36, "VERDANT");
  Paint();
  ExpectTerminalShowsScreen();
  FillScreen(kBrightWhite, 4);  // a whole new screen, which would otherwise go out as a clear
  Write(5, 33, "HORTIVEX");
  Paint();
  ExpectTerminalShowsScreen();
  renderer_.RequestFullRepaint();
  shown_ = testing::AnsiScreen(false);
  Paint();
  ExpectTerminalShowsScreen();
}

// A full paint of the main screen's blue with text costs about one byte a
// cell; this catches a renderer that starts repeating moves or colours.
TEST_F(RendererTest, AFullPaintOfABlueScreenCostsLittleMoreThanItsCells) {
  FillScreen(kBrightWhite, kBlue);
  screen_.SetColors(kYellow, kBlue);
  Write(4, 36, "VERDANT");
  Write(12, 25, "1  Search by Name");
  const std::size_t bytes = Paint().size();
  RecordProperty("full_paint_bytes", static_cast<int>(bytes));
  // The 25 x 80 cells take 2000 bytes at one byte each, which leaves under 300 for the clear, the
  // moves and the colour changes around the two texts.
  EXPECT_LT(bytes, 2300u);
}

}  // namespace
}  // namespace verdant
