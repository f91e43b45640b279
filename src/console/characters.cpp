/*
 * Applies a text to the screen one byte at a time, each byte starting from the cursor position the
 * one before it left. Nothing is remembered here between bytes or calls: position and window are
 * read from the Screen each time. Cursor steps that change the row share one window check, and the
 * Terminal is used for the bell alone.
 */
#include "console/characters.hpp"

#include <cstdint>

namespace verdant {
namespace {

namespace control {
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kClear = 12;
constexpr std::uint8_t kReturn = 13;
constexpr std::uint8_t kRight = 28;
constexpr std::uint8_t kLeft = 29;
constexpr std::uint8_t kUp = 30;
constexpr std::uint8_t kDown = 31;
}  // namespace control

constexpr int kTabSpacing = 8;

bool RowInWindow(const Screen& screen, int row) {
  return row >= screen.WindowTop() && row <= screen.WindowBottom();
}

// Cursor moves never leave the window and never scroll.
void MoveToRow(Screen& screen, int row, int column) {
  // Only the target row is tested, so a refused move leaves row and column both as they were.
  if (RowInWindow(screen, row)) screen.MoveCursor(row, column);
}

void CursorLeft(Screen& screen) {
  if (screen.Column() > 1) {
    screen.MoveCursor(screen.Row(), screen.Column() - 1);
  } else {
    // From column 1 of row 5 this goes to column 80 of row 4; at the window's top row the cursor
    // stays put.
    MoveToRow(screen, screen.Row() - 1, kScreenColumns);
  }
}

void CursorRight(Screen& screen) {
  if (screen.Column() < kScreenColumns) {
    screen.MoveCursor(screen.Row(), screen.Column() + 1);
  } else {
    MoveToRow(screen, screen.Row() + 1, 1);
  }
}

// Blanks up to the next tab stop (columns 9, 17, ... 73), at least one; past
// column 73 the blanks run to the end of the row.
void TabForward(Screen& screen) {
  // Writing before testing makes a tab from column 9, already a stop, go on to 17.
  do {
    screen.WriteGlyph(' ');
  } while ((screen.Column() - 1) % kTabSpacing != 0);
}

void WriteCharacter(Screen& screen, Terminal& terminal, std::uint8_t code) {
  switch (code) {
    case control::kLeft:
      return CursorLeft(screen);
    case control::kRight:
      return CursorRight(screen);
    case control::kUp:
      return MoveToRow(screen, screen.Row() - 1, screen.Column());
    case control::kDown:
      return MoveToRow(screen, screen.Row() + 1, screen.Column());
    case control::kBell:
      return terminal.Bell();
    case control::kTab:
      return TabForward(screen);
    case control::kLineFeed:
    // Each of the two ends the line by itself, so a CR LF pair ends two.
    case control::kReturn:
      return screen.LineEnd();
    case control::kHome:
      return screen.MoveCursor(screen.WindowTop(), 1);
    case control::kClear:
      return screen.ClearWindow();
    default:
      return screen.WriteGlyph(code);
  }
}

}  // namespace

void WriteCharacters(Screen& screen, Terminal& terminal, std::string_view text) {
  for (const char byte : text) WriteCharacter(screen, terminal, static_cast<std::uint8_t>(byte));
}

}  // namespace verdant
