#include "app/main_screen.hpp"

#include <gtest/gtest.h>

#include "app/closing_screen.hpp"
#include "console/glyphs.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

using glyph::kDarkShade;
using glyph::kFullBlock;
using glyph::kLowerHalf;
using glyph::kUpperHalf;

const std::string kBlock(1, kFullBlock);
const std::string kShade2 = glyph::Run(kDarkShade, 2);

struct ExpectedRow {
  int row;
  std::string text;  // the whole row, 80 columns
};

std::string Padded(int column, const std::string& text) {
  std::string row = std::string(column - 1, ' ') + text;
  row.resize(80, ' ');
  return row;
}

TEST(MainScreen, DrawsTitleAndMenuBoxesCellByCell) {
  ConsoleFixture f;
  // Something on the screen before, in a narrowed window, as a feature leaves it.
  f.console.SetTextWindow(3, 25);
  f.console.PutText("left over", true);
  MainScreen(f.console);

  const std::string star_row =
      kBlock + "      * Shareware Version Bulbs Only *       " + kBlock + kShade2;
  const std::string bottom = kBlock + glyph::Run(kLowerHalf, 45) + kBlock + kShade2;
  const ExpectedRow rows[] = {
      {1, Padded(1, "")},
      {2, Padded(16, kBlock + glyph::Run(kUpperHalf, 45) + kBlock)},
      {3, Padded(16, star_row)},
      {4, Padded(16, kBlock + std::string(19, ' ') + "VERDANT" + std::string(19, ' ') + kBlock +
                         kShade2)},
      {5, Padded(16, kBlock + std::string(17, ' ') + "by HORTIVEX" + std::string(17, ' ') + kBlock +
                         kShade2)},
      {6, Padded(16, bottom)},
      {7, Padded(18, glyph::Run(kDarkShade, 47))},
      {8, Padded(1, "")},
      {9, Padded(16, kBlock + glyph::Run(kUpperHalf, 19) + " Menu " + glyph::Run(kUpperHalf, 20) +
                         kBlock)},
      {10, Padded(16, kBlock + std::string(45, ' ') + kBlock + kShade2)},
      {22, Padded(16, kBlock + std::string(45, ' ') + kBlock + kShade2)},
      {23, Padded(16, bottom)},
      {24, Padded(18, glyph::Run(kDarkShade, 47))},
      {25, Padded(1, "")},
  };
  for (const ExpectedRow& expected : rows) {
    EXPECT_EQ(RowText(f.screen, expected.row), expected.text) << "row " << expected.row;
  }
  for (int row = 11; row <= 21; ++row) {
    EXPECT_EQ(RowText(f.screen, row), Padded(16, kBlock + std::string(45, ' ') + kBlock + kShade2))
        << "row " << row;
  }
  EXPECT_EQ(RowText(f.screen, 3, 23, 23), "*");
  EXPECT_EQ(RowText(f.screen, 3, 54, 54), "*");
  EXPECT_EQ(RowText(f.screen, 4, 36, 42), "VERDANT");
  EXPECT_EQ(RowText(f.screen, 9, 37, 40), "Menu");
}

TEST(MainScreen, ColoursTitleBlackMenuRedAndTheRestBlue) {
  ConsoleFixture f;
  MainScreen(f.console);
  EXPECT_TRUE(ColorsAre(f.screen, 1, 1, 80, {kBrightWhite, kBlue}));
  EXPECT_TRUE(ColorsAre(f.screen, 2, 1, 15, {kBrightWhite, kBlue}));
  EXPECT_TRUE(ColorsAre(f.screen, 2, 16, 62, {kBrightWhite, kBlack}));
  EXPECT_TRUE(ColorsAre(f.screen, 2, 63, 80, {kBrightWhite, kBlue}));  // the top edge has no shadow
  for (int row = 3; row <= 6; ++row) {
    EXPECT_TRUE(ColorsAre(f.screen, row, 16, 64, {kBrightWhite, kBlack}));
    EXPECT_TRUE(ColorsAre(f.screen, row, 65, 80, {kBrightWhite, kBlue}));
  }
  EXPECT_TRUE(ColorsAre(f.screen, 7, 18, 64, {kBrightWhite, kBlack}));
  EXPECT_TRUE(ColorsAre(f.screen, 7, 1, 17, {kBrightWhite, kBlue}));
  EXPECT_TRUE(ColorsAre(f.screen, 8, 1, 80, {kBrightWhite, kBlue}));
  EXPECT_TRUE(ColorsAre(f.screen, 9, 16, 62, {kBrightWhite, kRed}));
  for (int row = 10; row <= 23; ++row)
    EXPECT_TRUE(ColorsAre(f.screen, row, 16, 64, {kBrightWhite, kRed}));
  EXPECT_TRUE(ColorsAre(f.screen, 24, 18, 64, {kBrightWhite, kRed}));
  EXPECT_TRUE(ColorsAre(f.screen, 25, 1, 80, {kBrightWhite, kBlue}));

  // Every cell: a box with its shadow, or the blue around them.
  struct Area {
    int first_row, last_row, first_column, last_column, background;
  };
  const Area boxes[] = {{2, 2, 16, 62, kBlack}, {3, 6, 16, 64, kBlack}, {7, 7, 18, 64, kBlack},
                        {9, 9, 16, 62, kRed},   {10, 23, 16, 64, kRed}, {24, 24, 18, 64, kRed}};
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      int background = kBlue;
      for (const Area& box : boxes) {
        if (row >= box.first_row && row <= box.last_row && column >= box.first_column &&
            column <= box.last_column) {
          background = box.background;
        }
      }
      EXPECT_TRUE(ColorsAre(f.screen, row, column, column, {kBrightWhite, background}));
    }
  }

  EXPECT_EQ(f.screen.Foreground(), kYellow);
  EXPECT_EQ(f.screen.Background(), kBlue);
  EXPECT_EQ(f.screen.WindowTop(), 1);
  EXPECT_EQ(f.screen.WindowBottom(), 25);
}

TEST(ClosingScreen, IsBrightWhiteOnRedWithItsTextsAndEndsAtRow19) {
  ConsoleFixture f;
  MainScreen(f.console);
  UseColors(f.console, {kBrightWhite, kRed});  // as the menu selector leaves them
  ClosingScreen(f.console);

  for (int row = 1; row <= 25; ++row)
    EXPECT_TRUE(ColorsAre(f.screen, row, 1, 80, {kBrightWhite, kRed}));
  EXPECT_EQ(TrimmedRow(f.screen, 5), std::string(32, ' ') + "HORTIVEX");
  EXPECT_EQ(TrimmedRow(f.screen, 8),
            std::string(17, ' ') + "Wishing you many happy years of gardening");
  EXPECT_EQ(TrimmedRow(f.screen, 11),
            std::string(19, ' ') + "Type VERDANT to print the order form");
  EXPECT_EQ(TrimmedRow(f.screen, 12), std::string(22, ' ') + "for the complete Database with");
  EXPECT_EQ(TrimmedRow(f.screen, 13), std::string(20, ' ') + "400 Annuals, Perennials, and Bulbs");
  for (const int row : {6, 7, 15, 16, 17, 18}) {
    EXPECT_FALSE(TrimmedRow(f.screen, row).empty()) << "row " << row;
  }
  for (const int row : {1, 4, 9, 10, 14, 19, 25}) {
    EXPECT_TRUE(TrimmedRow(f.screen, row).empty()) << "row " << row;
  }
  EXPECT_EQ(f.screen.Row(), 19);
  EXPECT_EQ(f.screen.Column(), 1);
}

}  // namespace
}  // namespace verdant::testing
