#include "app/main_loop.hpp"

#include <gtest/gtest.h>

#include "console/glyphs.hpp"
#include "console/keys.hpp"
#include "support/console_fixture.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::testing {
namespace {

class MainLoop : public FeatureTest {
 protected:
  int Run() { return RunProgram(console, files); }
};

TEST_F(MainLoop, QuitByDigitAndByBarGiveTheSameClosingScreenAndStatusZero) {
  terminal.Type("8");
  EXPECT_EQ(Run(), kExitDone);
  const Screen& by_digit = screen;
  ConsoleFixture by_bar;
  by_bar.terminal.Press(Key::Scan(scan::kUp)).Type("\r");
  DataFiles files_again(folder.Path());
  EXPECT_EQ(RunProgram(by_bar.console, files_again), kExitDone);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(by_bar.screen, row), RowText(by_digit, row)) << "row " << row;
    EXPECT_TRUE(ColorsAre(by_bar.screen, row, 1, 80, {kBrightWhite, kRed}));
  }
  EXPECT_EQ(TrimmedRow(by_digit, 5), std::string(32, ' ') + "HORTIVEX");
}

TEST_F(MainLoop, CtrlCAtTheMenuEndsThroughBreakWithStatus130) {
  terminal.Type("\x03").Type("x");  // Ctrl+C, then the key that ends the program
  EXPECT_EQ(Run(), kExitBreak);
  bool found_break = false;
  bool found_hit_key = false;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = TrimmedRow(screen, row);
    found_break |= text.find("*Break*") != std::string::npos;
    found_hit_key |= text.rfind("Hit any key to return to system", 0) == 0;
  }
  EXPECT_TRUE(found_break);
  EXPECT_TRUE(found_hit_key);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

TEST_F(MainLoop, AFeatureThatNarrowedTheWindowComesBackToTheWholeMenuScreen) {
  folder.Write(kSortFileName, "");
  // A name search for "x" over an empty file: its list narrows the window to
  // rows 3 to 25; then Enter at the tallies and Down at the menu again.
  terminal.Type("1").Type("x\r").Type("\r").Press(Key::Scan(scan::kDown));
  EXPECT_THROW(Run(), ScriptExhausted);
  EXPECT_EQ(screen.WindowTop(), 1);
  EXPECT_TRUE(ColorsAre(screen, 1, 1, 80, {kBrightWhite, kBlue}));
  EXPECT_TRUE(ColorsAre(screen, 2, 16, 62, {kBrightWhite, kBlack}));
  EXPECT_EQ(RowText(screen, 4, 36, 42), "VERDANT");
  EXPECT_TRUE(ColorsAre(screen, 11, 25, 40, {kBrightWhite, kRed}));
  EXPECT_TRUE(ColorsAre(screen, 12, 25, 40, {kRed, kWhite}));
}

TEST_F(MainLoop, AMissingFileEndsThroughTheFatalReportOverTheMainScreen) {
  terminal.Type("1").Type("x");  // the search, then the key that ends the program
  EXPECT_EQ(Run(), kExitFatal);
  const std::string report = TrimmedRow(screen, 20);
  EXPECT_EQ(report.rfind("File not found in module VERDANT at address ", 0), 0u) << report;
  EXPECT_EQ(RowText(screen, 22, 1, 31), "Hit any key to return to system");
  // No search window was drawn: the menu box's side is still on row 18.
  EXPECT_EQ(RowText(screen, 18, 16, 16), std::string(1, glyph::kFullBlock));
  EXPECT_EQ(RowText(screen, 18, 17, 24), std::string(8, ' '));
  EXPECT_EQ(terminal.KeysLeft(), 0u);
}

}  // namespace
}  // namespace verdant::testing
