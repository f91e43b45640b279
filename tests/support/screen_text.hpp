// Reading the screen model back as text, for assertions on whole rows.
#pragma once

#include <string>

#include "console/screen.hpp"

namespace verdant::testing {

// The glyphs of a row (or of columns first..last of it) as code page 437 bytes.
inline std::string RowText(const Screen& screen, int row, int first = 1,
                           int last = kScreenColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text.push_back(static_cast<char>(screen.At(row, column).glyph));
  }
  return text;
}

// The same row with trailing blanks removed.
inline std::string TrimmedRow(const Screen& screen, int row) {
  std::string text = RowText(screen, row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace verdant::testing
