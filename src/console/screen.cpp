/*
 * Keeps a grid of coloured cells in memory and lets text flow through it. Glyphs land at the
 * cursor in the current colours, and WriteGlyph wraps through LineEnd, which scrolls just the
 * window's rows when the cursor cannot go lower. Filling column 80 leaves the wrap pending until
 * the next glyph, so a row's last cell can be written without scrolling.
 */
#include "console/screen.hpp"

#include <algorithm>

namespace verdant {

Screen::Screen() { cells_.fill(Cell{}); }

void Screen::MoveCursor(int row, int column) {
  row_ = row;
  column_ = column;
}

void Screen::SetColors(int foreground, int background) {
  foreground_ = static_cast<std::uint8_t>(foreground);
  background_ = static_cast<std::uint8_t>(background % 8);
}

void Screen::SetWindow(int top, int bottom) {
  top_ = top;
  bottom_ = bottom;
  MoveCursor(top_, 1);
}

void Screen::ClearWindow() {
  const Cell blank{' ', foreground_, background_};
  std::fill(cells_.begin() + Index(top_, 1), cells_.begin() + Index(bottom_, kScreenColumns) + 1,
            blank);
  MoveCursor(top_, 1);
}

void Screen::WriteCellAt(int row, int column, std::uint8_t glyph) {
  cells_[Index(row, column)] = Cell{glyph, foreground_, background_};
}

void Screen::WriteGlyph(std::uint8_t glyph) {
  if (Pending()) LineEnd();
  WriteCellAt(row_, column_, glyph);
  ++column_;
}

// Without the row 25 test, a line end below a shorter window would go on to row 26, outside the
// cells.
bool Screen::OnBottomRow() const { return row_ == bottom_ || row_ == kScreenRows; }

void Screen::LineEnd() {
  if (OnBottomRow()) {
    ScrollWindow();
    MoveCursor(bottom_, 1);
  } else {
    MoveCursor(row_ + 1, 1);
  }
}

void Screen::ScrollWindow() {
  // In a one-row window this range is empty, so the row is simply blanked.
  std::copy(cells_.begin() + Index(top_ + 1, 1),
            cells_.begin() + Index(bottom_, kScreenColumns) + 1, cells_.begin() + Index(top_, 1));
  const Cell blank{' ', foreground_, background_};
  std::fill(cells_.begin() + Index(bottom_, 1), cells_.begin() + Index(bottom_, kScreenColumns) + 1,
            blank);
}

int Screen::NextCharacterRow() const {
  if (!Pending()) return row_;
  // From row 25 below a shorter window the line end scrolls the window and
  // lands on the window's bottom row, not on row 25.
  return OnBottomRow() ? bottom_ : row_ + 1;
}

}  // namespace verdant
