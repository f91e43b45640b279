// A console driven by a key script, as the entry forms are called: the text
// window at rows 1-25 in the given colours.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/glyphs.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::testing {

// Where a form reads a field, counted in fields already answered, and the
// first row that nothing has been written on yet at that moment.
struct ReadPlace {
  int answered;
  int row;
  int column;
  int first_unwritten_row;
};

class ScriptedConsole : public ::testing::Test {
 protected:
  void Start(int foreground, int background) {
    console.SetTextWindow(1, kScreenRows);
    console.SetColors(foreground, background);
  }
  std::string Row(int row) const { return TrimmedRow(screen, row); }
  // The form waits on the first cell of the field's bar, and nothing below
  // it has been written yet.
  void ExpectReadingAt(const ReadPlace& place) const {
    EXPECT_EQ(screen.Row(), place.row);
    EXPECT_EQ(screen.Column(), place.column);
    EXPECT_EQ(screen.At(place.row, place.column).glyph, 178) << "first cell of the bar";
    EXPECT_NE(screen.At(place.row, place.column - 1).glyph, 178);
    for (int row = place.first_unwritten_row; row <= kScreenRows; ++row) {
      EXPECT_EQ(Row(row), "") << "row " << row;
    }
  }
  bool CellColorsAre(int row, int column, int foreground, int background) const {
    const Cell& cell = screen.At(row, column);
    return cell.foreground == foreground && cell.background == background;
  }

  Screen screen;
  ScriptedTerminal keys;
  Console console{screen, keys};
};

// Each answer followed by Enter.
inline std::string Answers(std::initializer_list<std::string_view> answers) {
  std::string keys;
  for (const std::string_view answer : answers) keys.append(answer).push_back('\r');
  return keys;
}

inline std::string Enters(int count) { return std::string(static_cast<std::size_t>(count), '\r'); }

inline std::string Bars(int count) { return glyph::Run(glyph::kDarkShade, count); }

inline std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

}  // namespace verdant::testing
