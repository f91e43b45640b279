/*
 * Drives the screen directly and checks cells, cursor and scroll counts around a text window
 * smaller than the screen. Most tests label the rows first, so that a label found on another row
 * shows what scrolled and one in place shows what was left alone. The later tests cover the
 * pending state, in which a full row has been written but the cursor has not yet gone to the next
 * one.
 */
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

class ScreenTest : public ConsoleTest {
 protected:
  // Writes glyph by glyph, because the pending state comes from writing the last column: 80 glyphs
  // from column 1 end in it.
  void WriteRun(int row, int column, int count, char glyph) {
    screen.MoveCursor(row, column);
    for (int i = 0; i < count; ++i) screen.WriteGlyph(static_cast<std::uint8_t>(glyph));
  }
};

TEST_F(ScreenTest, LineEndOnBottomRowScrollsOnlyTheWindow) {
  LabelRows();
  screen.SetWindow(3, 25);
  // The row scrolled in at the bottom must take these colours up to its last column, hence the
  // check of column 80 below.
  screen.SetColors(kYellow, kBlue);
  screen.MoveCursor(25, 10);
  screen.LineEnd();

  EXPECT_EQ(Row(1), Label(1));
  EXPECT_EQ(Row(2), Label(2));
  EXPECT_EQ(Row(3), Label(4));
  EXPECT_EQ(Row(24), Label(25));
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(screen.At(25, 80), (Cell{' ', kYellow, kBlue}));
  EXPECT_EQ(screen.Row(), 25);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(RowsScrolled(3), 1);
}

TEST_F(ScreenTest, LineEndOnRow25BelowAShorterWindowScrollsTheWindowAndLandsOnItsBottom) {
  LabelRows();
  screen.SetWindow(3, 20);
  // Row 25 lies outside the window of rows 3 to 20, yet the line end scrolls that window and
  // brings the cursor back to row 20.
  screen.MoveCursor(25, 1);
  screen.LineEnd();

  EXPECT_EQ(Row(3), Label(4));
  EXPECT_EQ(Row(19), Label(20));
  EXPECT_EQ(Row(20), "");
  for (int row = 21; row <= 25; ++row) EXPECT_EQ(Row(row), Label(row));
  EXPECT_EQ(screen.Row(), 20);
}

TEST_F(ScreenTest, ClearWindowBlanksOnlyTheWindowInTheCurrentColours) {
  LabelRows();
  screen.SetWindow(4, 6);
  screen.SetColors(kBrightWhite, kRed);
  screen.MoveCursor(5, 30);
  screen.ClearWindow();

  EXPECT_EQ(Row(3), Label(3));
  EXPECT_EQ(Row(7), Label(7));
  for (int row = 4; row <= 6; ++row) EXPECT_EQ(Row(row), "");
  EXPECT_EQ(screen.At(6, 80), (Cell{' ', kBrightWhite, kRed}));
  EXPECT_EQ(screen.Row(), 4);
  EXPECT_EQ(screen.Column(), 1);
}

TEST_F(ScreenTest, BackgroundsAbove7ShowAsTheLowerColourAndBlinkingForegroundsStay) {
  // Background 12 is shown as 12 - 8 = 4, while foreground 30 is stored as given.
  screen.SetColors(30, 12);
  screen.WriteGlyph('a');
  EXPECT_EQ(screen.At(1, 1), (Cell{'a', 30, 4}));
}

struct PendingCase {
  const char* name;
  int window_top;
  int window_bottom;
  int row;
  int expected_next_row;  // CursorRow in the pending state
  int row_after_line_end;
  int scrolls;
};

class PendingStateTest : public ScreenTest, public ::testing::WithParamInterface<PendingCase> {};

// A full row leaves the cursor pending; the next character and a line end
// both go from the same row, never one row further.
TEST_P(PendingStateTest, FullRowThenLineEnd) {
  const PendingCase& c = GetParam();
  LabelRows();
  screen.SetWindow(c.window_top, c.window_bottom);
  WriteRun(c.row, 1, kScreenColumns, 'x');

  // The cursor still reports the full row here; the move, and a scroll at the bottom, comes only
  // with the line end.
  EXPECT_TRUE(screen.Pending());
  EXPECT_EQ(screen.Row(), c.row);
  EXPECT_EQ(screen.NextCharacterRow(), c.expected_next_row);
  screen.LineEnd();
  EXPECT_EQ(screen.Row(), c.row_after_line_end);
  EXPECT_EQ(screen.Column(), 1);
  EXPECT_EQ(RowsScrolled(c.window_top), c.scrolls);
}

// Row 5 simply goes on to row 6. From the window's bottom row, or from row 25 below it, the next
// row is the window's bottom, reached by one scroll.
INSTANTIATE_TEST_SUITE_P(Rows, PendingStateTest,
                         ::testing::Values(PendingCase{"MidWindow", 1, 25, 5, 6, 6, 0},
                                           PendingCase{"WindowBottom", 3, 20, 20, 20, 20, 1},
                                           PendingCase{"Row25", 1, 25, 25, 25, 25, 1},
                                           PendingCase{"Row25BelowWindow", 3, 20, 25, 20, 20, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenTest, GlyphInPendingStateGoesToColumn1OfTheNextRow) {
  WriteRun(5, 1, kScreenColumns, 'x');
  screen.WriteGlyph('y');
  EXPECT_EQ(screen.At(6, 1).glyph, 'y');
  EXPECT_EQ(screen.Row(), 6);
  EXPECT_EQ(screen.Column(), 2);
}

}  // namespace
}  // namespace verdant::testing
