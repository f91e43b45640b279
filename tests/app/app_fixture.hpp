// A console on the memory screen with a scripted keyboard, for the frame's tests.
#pragma once

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/screen.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::testing {

struct ConsoleFixture {
  Screen screen;
  ScriptedTerminal keys;
  Console console{screen, keys};

  Cell At(int row, int column) const { return screen.At(row, column); }
};

// True when every cell from column first to last of a row has these colours.
inline ::testing::AssertionResult ColorsAre(const Screen& screen, int row, int first, int last,
                                            int foreground, int background) {
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.At(row, column);
    if (cell.foreground != foreground || cell.background != background) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << " is " << int(cell.foreground) << " on "
             << int(cell.background) << ", expected " << foreground << " on " << background;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace verdant::testing
