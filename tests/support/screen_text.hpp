// Reading the screen model back as text, for assertions on whole rows. No
// test framework here: the memory probe reads its pages with these too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

inline std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The same row with trailing blanks removed.
inline std::string TrimmedRow(const Screen& screen, int row) {
  return WithoutTrailingBlanks(RowText(screen, row));
}

// The glyphs of every row, one text per row.
inline std::vector<std::string> RowTexts(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kScreenRows; ++row) rows.push_back(RowText(screen, row));
  return rows;
}

// The first row (from 1) that shows the glyphs, or 0.
inline int RowShowing(const Screen& screen, std::string_view glyphs) {
  for (int row = 1; row <= kScreenRows; ++row) {
    if (RowText(screen, row).find(glyphs) != std::string::npos) return row;
  }
  return 0;
}

}  // namespace verdant::testing
