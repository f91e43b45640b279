#include "app/main_loop.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app_fixture.hpp"
#include "console/glyphs.hpp"
#include "console/keys.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::testing {
namespace {

class MainLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("verdant-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  int Run() {
    DataFiles files(folder_);
    return RunProgram(f_.console, files);
  }

  ConsoleFixture f_;
  std::filesystem::path folder_;
};

TEST_F(MainLoop, QuitByDigitAndByBarGiveTheSameClosingScreenAndStatusZero) {
  Screen by_digit;
  {
    f_.keys.Type("8");
    EXPECT_EQ(Run(), kExitQuit);
    by_digit = f_.screen;
  }
  ConsoleFixture by_bar;
  by_bar.keys.Press(Key::Scan(scan::kUp)).Type("\r");
  DataFiles files(folder_);
  EXPECT_EQ(RunProgram(by_bar.console, files), kExitQuit);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(RowText(by_bar.screen, row), RowText(by_digit, row)) << "row " << row;
    EXPECT_TRUE(ColorsAre(by_bar.screen, row, 1, 80, 15, 4));
  }
  EXPECT_EQ(TrimmedRow(by_digit, 5), std::string(32, ' ') + "HORTIVEX");
}

TEST_F(MainLoop, CtrlCAtTheMenuEndsThroughBreakWithStatus130) {
  f_.keys.Type("\x03").Type("x");  // Ctrl+C, then the key that ends the program
  EXPECT_EQ(Run(), kExitBreak);
  bool found_break = false;
  bool found_hit_key = false;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = TrimmedRow(f_.screen, row);
    found_break |= text.find("*Break*") != std::string::npos;
    found_hit_key |= text.rfind("Hit any key to return to system", 0) == 0;
  }
  EXPECT_TRUE(found_break);
  EXPECT_TRUE(found_hit_key);
  EXPECT_EQ(f_.keys.KeysLeft(), 0u);
}

TEST_F(MainLoop, AFeatureThatNarrowedTheWindowComesBackToTheWholeMenuScreen) {
  WriteFile("bulbs2.dat", "");
  // A name search for "x" over an empty file: its list narrows the window to
  // rows 3 to 25; then Enter at the tallies and Down at the menu again.
  f_.keys.Type("1").Type("x\r").Type("\r").Press(Key::Scan(scan::kDown));
  EXPECT_THROW(Run(), ScriptExhausted);
  EXPECT_EQ(f_.screen.WindowTop(), 1);
  EXPECT_TRUE(ColorsAre(f_.screen, 1, 1, 80, 15, 1));
  EXPECT_TRUE(ColorsAre(f_.screen, 2, 16, 62, 15, 0));
  EXPECT_EQ(RowText(f_.screen, 4, 36, 42), "VERDANT");
  EXPECT_TRUE(ColorsAre(f_.screen, 11, 25, 40, 15, 4));
  EXPECT_TRUE(ColorsAre(f_.screen, 12, 25, 40, 4, 7));
}

TEST_F(MainLoop, AMissingFileEndsThroughTheFatalReportOverTheMainScreen) {
  f_.keys.Type("1").Type("x");  // the search, then the key that ends the program
  EXPECT_EQ(Run(), kExitFatal);
  const std::string report = TrimmedRow(f_.screen, 20);
  EXPECT_EQ(report.rfind("File not found in module VERDANT at address ", 0), 0u) << report;
  EXPECT_EQ(RowText(f_.screen, 22, 1, 31), "Hit any key to return to system");
  // No search window was drawn: the menu box's side is still on row 18.
  EXPECT_EQ(RowText(f_.screen, 18, 16, 16), std::string(1, glyph::kFullBlock));
  EXPECT_EQ(RowText(f_.screen, 18, 17, 24), std::string(8, ' '));
  EXPECT_EQ(f_.keys.KeysLeft(), 0u);
}

}  // namespace
}  // namespace verdant::testing
