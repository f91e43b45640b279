// The page pause every list shares: once a row has taken the cursor past the
// last list row, the list waits for Enter on row 24 and goes on over an empty
// window below its heading. The features' own prompts and the rows that lead
// to them are tested over the features (tests/app/features_test.cpp).
#include "screen_parts/list_page.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr std::string_view kTitle = "Searching for ROSE";
constexpr std::string_view kCaption = "Name";
constexpr Colors kPauseColors{kLightCyan, kBlue};
constexpr PausePrompt kPagePause{30, kPauseColors, "* More *"};

class ListPageTest : public ConsoleTest {
 protected:
  // The heading, then one-line rows from row 3 on, as a list writes them.
  void WriteList(int rows) {
    StartIn({kBrightWhite, kRed});
    HeadingWithPrintHint(console, kTitle);
    ColumnCaption(console, kCaption);
    for (int i = 1; i <= rows; ++i) console.PutText("Plant " + std::to_string(i), true);
  }
  void ExpectHeadingKept() const {
    EXPECT_TRUE(CellsShow(screen, 1, 1, kTitle, {kYellow, kBlue}));
    EXPECT_TRUE(CellsShow(screen, 1, 59, "(PRINT SCRN) to print", {kLightRed, kBlue}));
    EXPECT_TRUE(CellsShow(screen, 2, 1, kCaption, {kBrightWhite, kBlue}));
  }
  // After the pause: the heading, and blanks in the pause's colours below it.
  void ExpectAnEmptyPage() const {
    ExpectHeadingKept();
    for (int row = 3; row <= kScreenRows; ++row) {
      EXPECT_TRUE(BlankCells(screen, row, 1, kScreenColumns, kPauseColors));
    }
  }
};

// Where the cursor stands after the rows, and whether the list pauses there.
struct PageCase {
  const char* name;
  int rows;
  int cursor_row;
  bool pauses;
};

class PauseIfWindowFull : public ListPageTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PauseIfWindowFull, PausesOnlyOnceTheCursorHasPassedTheLastListRow) {
  const PageCase& c = GetParam();
  WriteList(c.rows);
  ASSERT_EQ(screen.Row(), c.cursor_row);
  const Screen before = screen;
  if (!c.pauses) {
    verdant::PauseIfWindowFull(console, kPagePause);
    EXPECT_TRUE(SameCells(screen, before));
    EXPECT_EQ(screen.Row(), c.cursor_row);
    return;
  }
  // No key queued: the pause's wait is where the script runs out.
  EXPECT_THROW(verdant::PauseIfWindowFull(console, kPagePause), ScriptExhausted);
  EXPECT_TRUE(CellsShow(screen, 24, 30, "* More *", kPauseColors));
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Column(), 38);
  for (int row = 3; row <= 23; ++row) EXPECT_EQ(RowText(screen, row), RowText(before, row));
  ExpectHeadingKept();
}

INSTANTIATE_TEST_SUITE_P(Cursor, PauseIfWindowFull,
                         ::testing::Values(PageCase{"OnTheLastListRow", 19, 22, false},
                                           PageCase{"PastTheLastListRow", 20, 23, true},
                                           PageCase{"OnThePauseRow", 21, 24, true},
                                           PageCase{"OnTheBottomRowAfterAScroll", 24, 25, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListPageTest, EnterAtThePauseEmptiesTheWindowBelowTheHeading) {
  WriteList(20);
  terminal.Type("\r");
  verdant::PauseIfWindowFull(console, kPagePause);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  ExpectAnEmptyPage();
  EXPECT_EQ(screen.WindowTop(), 3);
  EXPECT_EQ(screen.Row(), 3);
  EXPECT_EQ(screen.Column(), 1);
}

// The refusal's line ends fall on row 25, the bottom of the list's window:
// the list scrolls, the heading stays, and the pause asks again on row 25.
TEST_F(ListPageTest, ARefusedAnswerAtThePauseScrollsTheListAndAsksAgain) {
  WriteList(20);
  terminal.Type("a,b\r");
  EXPECT_THROW(verdant::PauseIfWindowFull(console, kPagePause), ScriptExhausted);
  ExpectHeadingKept();
  EXPECT_EQ(TrimmedRow(screen, 3), "Plant 3");
  EXPECT_TRUE(CellsShow(screen, 22, 30, "* More *a,b", kPauseColors));
  EXPECT_TRUE(CellsShow(screen, 24, 1, "Redo from start", kPauseColors));
  EXPECT_TRUE(CellsShow(screen, 25, 1, "* More *", kPauseColors));

  WriteList(20);  // again, now answered after the refusal
  terminal.Type("a,b\r\r");
  verdant::PauseIfWindowFull(console, kPagePause);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  ExpectAnEmptyPage();
}

}  // namespace
}  // namespace verdant::testing
