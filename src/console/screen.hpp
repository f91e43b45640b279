// The in-memory 80 x 25 screen: cells of glyph and colours, the text window,
// the current colours and the cursor with its pending state. It knows nothing
// of terminals; a backend shows it, the console operations write into it.
#pragma once

#include <array>
#include <cstdint>

namespace verdant {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
// The cursor stands in this column after a character was written in column 80.
inline constexpr int kPendingColumn = kScreenColumns + 1;

struct Cell {
  std::uint8_t glyph = ' ';     // a code page 437 byte
  std::uint8_t foreground = 7;  // 0-15, or 16-31 for the same colour blinking
  std::uint8_t background = 0;  // 0-7
  bool operator==(const Cell&) const = default;
};

// How the terminal should show the text cursor.
enum class CursorShape : std::uint8_t { Hidden, Underline, Block };

class Screen {
 public:
  Screen();

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  int Row() const { return row_; }
  int Column() const { return column_; }  // kPendingColumn in the pending state
  bool Pending() const { return column_ == kPendingColumn; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  int WindowTop() const { return top_; }
  int WindowBottom() const { return bottom_; }
  CursorShape Cursor() const { return cursor_shape_; }

  // Primitive model operations. Arguments are trusted here: the console checks
  // them and reports "Illegal function call" before calling.
  void MoveCursor(int row, int column);  // column may be kPendingColumn
  void SetColors(int foreground, int background);
  void SetWindow(int top, int bottom);  // cursor to (top, 1)
  void ClearWindow();                   // blanks in current colours, cursor to (top, 1)
  void SetCursorShape(CursorShape shape) { cursor_shape_ = shape; }

  // Writes one glyph at the cursor and moves right; in the pending state a
  // line end comes first.
  void WriteGlyph(std::uint8_t glyph);
  // Column 1 of the next row, scrolling the window on its bottom row (row 25
  // counts as the bottom row when the cursor is below the window).
  void LineEnd();
  // Moves the window's rows up by one; the bottom row becomes blank.
  void ScrollWindow();
  // Writes a glyph in the current colours without moving the cursor.
  void WriteCellAt(int row, int column, std::uint8_t glyph);

  // The row the next glyph would go to: the cursor row, or, in the pending
  // state, the row after it (the window's bottom row when it was on it).
  int NextCharacterRow() const;

 private:
  static int Index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }
  bool OnBottomRow() const;

  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  std::uint8_t foreground_ = 7;
  std::uint8_t background_ = 0;
  int top_ = 1;
  int bottom_ = kScreenRows;
  CursorShape cursor_shape_ = CursorShape::Hidden;
};

}  // namespace verdant
