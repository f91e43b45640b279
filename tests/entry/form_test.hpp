// The entry forms on the console fixture, as the add-flower loop calls them:
// the text window at rows 1-25 in the colours the caller leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/glyphs.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {

// Where a form reads a field, counted in fields already answered, and the
// first row that nothing has been written on yet at that moment.
struct ReadPlace {
  int answered;
  int row;
  int column;
  int first_unwritten_row;
};

// A field's bar: the cells a form reads the answer over.
inline std::string Bars(int count) { return glyph::Run(glyph::kDarkShade, count); }

class FormTest : public ConsoleTest {
 protected:
  // The form waits on the first cell of the field's bar, and nothing below
  // it has been written yet.
  void ExpectReadingAt(const ReadPlace& place) const {
    constexpr auto kBar = static_cast<std::uint8_t>(glyph::kDarkShade);
    EXPECT_EQ(screen.Row(), place.row);
    EXPECT_EQ(screen.Column(), place.column);
    EXPECT_EQ(screen.At(place.row, place.column).glyph, kBar) << "first cell of the bar";
    EXPECT_NE(screen.At(place.row, place.column - 1).glyph, kBar);
    for (int row = place.first_unwritten_row; row <= kScreenRows; ++row) {
      EXPECT_EQ(Row(row), "") << "row " << row;
    }
  }
};

}  // namespace verdant::testing
