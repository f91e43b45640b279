#include "app/main_screen.hpp"

#include <gtest/gtest.h>

#include "app/closing_screen.hpp"
#include "app/menu_selector.hpp"
#include "support/console_fixture.hpp"
#include "support/screen_picture.hpp"

namespace verdant::testing {
namespace {

// The frame draws the main screen under whatever a feature left, in a
// narrowed window; with the menu's items on it, it is the program's first
// screen, cell by cell.
TEST(MainScreen, DrawsOverWhatWasLeftTheScreenTheMenuStartsOn) {
  ConsoleFixture f;
  f.console.SetTextWindow(3, 25);
  UseColors(f.console, {kLightRed, kBlack});
  f.console.PutText("left over", true);
  MainScreen(f.console);

  // What it leaves for the menu: 14 on 1 in the whole screen as the window.
  EXPECT_EQ(f.screen.Foreground(), kYellow);
  EXPECT_EQ(f.screen.Background(), kBlue);
  EXPECT_EQ(f.screen.WindowTop(), 1);
  EXPECT_EQ(f.screen.WindowBottom(), 25);

  f.terminal.Type("1");  // the menu returns at once, its bar on item 1
  MenuSelector(f.console, MenuItems(), MenuColumnBase);
  EXPECT_TRUE(ShowsPicture(f.screen, ScreenPictureNamed("main_menu_1")));
}

TEST(ClosingScreen, IsDrawnOverTheMenuInTheColoursTheMenuLeaves) {
  ConsoleFixture f;
  MainScreen(f.console);
  f.terminal.Type("8");
  MenuSelector(f.console, MenuItems(), MenuColumnBase);
  ClosingScreen(f.console);
  EXPECT_TRUE(ShowsPicture(f.screen, ScreenPictureNamed("closing_screen")));
}

}  // namespace
}  // namespace verdant::testing
