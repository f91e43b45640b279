/*
 * Feeds scripted keys to the menu and checks the number it returns, the keys it used up and the
 * screen it leaves. Each test draws the main screen first and queues its keys before the call,
 * because the selector reads until a choice is made. The returned choice and the highlighted bar
 * are checked separately, since a digit chooses without moving the bar.
 */
#include "app/menu_selector.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_screen.hpp"
#include "base/fatal.hpp"
#include "console/keys.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr int kItemColumn = 25;

// choice and bar_on_return differ when a digit ends the call: '5' pressed at the start returns 5
// with the bar still on item 1.
struct KeyCase {
  const char* name;
  std::vector<Key> keys;
  int choice;         // what the selector returns
  int bar_on_return;  // the item drawn highlighted when it returns
};

// The cast keeps a char with its high bit set from turning negative where char is signed.
Key C(char c) { return Key::Char(static_cast<std::uint8_t>(c)); }
Key S(std::uint8_t code) { return Key::Scan(code); }

class MenuSelectorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MenuSelectorKeys, ReturnsTheChosenItemWithTheBarWhereItWasDrawn) {
  const KeyCase& c = GetParam();
  ConsoleFixture f;
  MainScreen(f.console);
  for (const Key& key : c.keys) f.terminal.Press(key);
  EXPECT_EQ(MenuSelector(f.console, MenuItems(), MenuColumnBase), c.choice);
  EXPECT_EQ(f.terminal.KeysLeft(), 0u);
  // Items 1 to 8 stand on rows 11 to 18. A line of 10 characters from column 25 ends at column 34,
  // hence the - 1 below.
  for (int position = 1; position <= 8; ++position) {
    const int row = 10 + position;
    const std::string line =
        std::string(1, char('0' + position)) + "  " + MenuItems()[position - 1];
    const int last = kItemColumn + static_cast<int>(line.size()) - 1;
    EXPECT_EQ(RowText(f.screen, row, kItemColumn, last), line);
    if (position == c.bar_on_return) {
      EXPECT_TRUE(ColorsAre(f.screen, row, kItemColumn, last, {kRed, kWhite}));
    } else {
      EXPECT_TRUE(ColorsAre(f.screen, row, kItemColumn, last, {kBrightWhite, kRed}));
    }
    // Only the line's own characters take its colours; the box keeps red.
    EXPECT_TRUE(ColorsAre(f.screen, row, last + 1, 61, {kBrightWhite, kRed}));
  }
  // The colours and cursor left behind matter to whatever draws next; row 19 is the one below the
  // last item.
  EXPECT_EQ(f.screen.Foreground(), kBrightWhite);
  EXPECT_EQ(f.screen.Background(), kRed);
  EXPECT_EQ(f.screen.Row(), 19);
  EXPECT_EQ(f.screen.Column(), 1);
}

// DownWrapsToTheFirst goes from 1 up to 8, down to 1, then down to 2. 'H' and 'P' have the same
// codes as the PC scan codes of Up and Down, and Alt+N and Alt+M those of '1' and '2', so these
// rows prove that the two kinds of key are kept apart.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, MenuSelectorKeys,
    ::testing::Values(
        KeyCase{"EnterAlone", {kEnterKey}, 1, 1},
        KeyCase{"DownThenEnter", {S(scan::kDown), kEnterKey}, 2, 2},
        KeyCase{"UpWrapsToTheLast", {S(scan::kUp), kEnterKey}, 8, 8},
        KeyCase{
            "DownWrapsToTheFirst", {S(scan::kUp), S(scan::kDown), S(scan::kDown), kEnterKey}, 2, 2},
        KeyCase{"DigitReturnsAtOnceWithTheBarUnmoved", {C('5')}, 5, 1},
        KeyCase{"DigitAfterMoves", {S(scan::kDown), S(scan::kDown), C('8')}, 8, 3},
        KeyCase{"OtherKeysOnlyRedraw",
                {C('0'), C('9'), C('a'), C('H'), C('P'), C(27), C(8), C(9), S(scan::kLeft),
                 S(scan::kRight), S(scan::kF1), S(scan::kPageDown), kEnterKey},
                1,
                1},
        KeyCase{"PlainHAndPAfterExtendedKeysMoveNothing",
                {S(scan::kLeft), C('H'), S(scan::kF1), C('P'), kEnterKey},
                1,
                1},
        KeyCase{"ScanCodesOfDigitsDoNotChoose",
                {S(scan::AltLetter('N')), S(scan::AltLetter('M')), kEnterKey},
                1,
                1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(MenuSelector, StartsEveryCallOnItemOne) {
  ConsoleFixture f;
  MainScreen(f.console);
  // One queue serves both calls: the first takes Down, Down and Enter, the second only the last
  // Enter.
  f.terminal.Press(S(scan::kDown)).Press(S(scan::kDown)).Press(kEnterKey).Press(kEnterKey);
  EXPECT_EQ(MenuSelector(f.console, MenuItems(), MenuColumnBase), 3);
  EXPECT_EQ(MenuSelector(f.console, MenuItems(), MenuColumnBase), 1);
}

TEST(MenuSelector, WaitsForKeysWithoutTakingMoreThanItNeeds) {
  ConsoleFixture f;
  MainScreen(f.console);
  f.terminal.Type("3x");
  EXPECT_EQ(MenuSelector(f.console, MenuItems(), MenuColumnBase), 3);
  EXPECT_EQ(f.terminal.KeysLeft(), 1u);  // the "x" stays queued for whatever reads next
}

TEST(MenuSelector, AnEmptyTableIsAnIllegalFunctionCall) {
  ConsoleFixture f;
  MainScreen(f.console);
  // With Enter waiting, a selector that accepted the empty table could return, and the FAIL below
  // would report its choice.
  f.terminal.Type("\r");
  try {
    const int choice = MenuSelector(f.console, MenuTable{}, MenuColumnBase);
    FAIL() << "returned " << choice;
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Message(), "Illegal function call");
  }
}

}  // namespace
}  // namespace verdant::testing
