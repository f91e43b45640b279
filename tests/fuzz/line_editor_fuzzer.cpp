// libFuzzer target over the line editor and PromptInput: arbitrary keys typed
// into ReadLine, a text PromptInput or an integer PromptInput, started at any
// place of any text window on a screen whose every cell is marked. Stops the
// run when the cursor leaves the screen, a cell outside the window changes,
// the line grows past 255 characters or holds a control code, the cursor is
// left showing, or a line typed without scrolling is not what the screen
// shows where it was typed.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/fatal.hpp"
#include "console/characters.hpp"
#include "console/console.hpp"
#include "console/line_editor.hpp"
#include "console/screen.hpp"
#include "fuzz_keys.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant {
namespace {

constexpr std::size_t kLongestPrompt = 100;
constexpr int kMaxForeground = 31;
constexpr int kMaxBackground = 7;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "line editor: %s\n", what);
  std::abort();
}

enum class Reading : std::uint8_t { kReadLine, kTextItem, kIntegerItem, kMaxValue = kIntegerItem };

// Where the typing starts and how the screen stands around it.
struct Start {
  int top;
  int bottom;
  int row;
  int column;  // kPendingColumn for a cursor in the pending state
  int foreground;
  int background;
};

Start ChooseStart(FuzzedDataProvider& input) {
  Start start{};
  start.top = input.ConsumeIntegralInRange(1, kScreenRows);
  start.bottom = input.ConsumeIntegralInRange(start.top, kScreenRows);
  // Row 25 is allowed below the window, as SetCursor allows it.
  start.row =
      input.ConsumeBool() ? kScreenRows : input.ConsumeIntegralInRange(start.top, start.bottom);
  start.column = input.ConsumeIntegralInRange(1, kPendingColumn);
  start.foreground = input.ConsumeIntegralInRange(0, kMaxForeground);
  start.background = input.ConsumeIntegralInRange(0, kMaxBackground);
  return start;
}

// Gives every cell a glyph and colours of its own place, so any change shows.
void MarkEveryCell(Screen& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const int place = row * kScreenColumns + column;
      screen.SetColors(place % 16, place % 8);
      screen.WriteCellAt(row, column, static_cast<std::uint8_t>(place));
    }
  }
}

using Cells = std::array<Cell, kScreenRows * kScreenColumns>;

Cells CopyCells(const Screen& screen) {
  Cells cells{};
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      cells[(row - 1) * kScreenColumns + column - 1] = screen.At(row, column);
    }
  }
  return cells;
}

// Rows outside the window never change, except row 25 when the typing
// started there below the window.
void CheckRowsOutsideTheWindow(const Screen& screen, const Cells& before, const Start& start) {
  const bool typed_on_row_below = start.row == kScreenRows && start.bottom < kScreenRows;
  for (int row = 1; row <= kScreenRows; ++row) {
    const bool in_window = row >= start.top && row <= start.bottom;
    if (in_window || (typed_on_row_below && row == kScreenRows)) continue;
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (screen.At(row, column) != before[(row - 1) * kScreenColumns + column - 1]) {
        std::fprintf(stderr, "row %d column %d changed; window %d-%d\n", row, column, start.top,
                     start.bottom);
        Fail("a cell outside the text window changed");
      }
    }
  }
}

void CheckCursor(const Screen& screen) {
  if (screen.Row() < 1 || screen.Row() > kScreenRows) Fail("cursor row off the screen");
  if (screen.Column() < 1 || screen.Column() > kPendingColumn) Fail("cursor column off the screen");
  if (screen.Cursor() != CursorShape::Hidden) Fail("the text cursor shows after the edit");
}

void CheckLine(const std::string& line) {
  if (line.size() > LineEditor::kMaxLength) Fail("the line holds more than 255 characters");
}

// Whether the screen shows the line character by character from the cell
// at row and column on.
bool ShowsLineAt(const Screen& screen, const std::string& line, int row, int column) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const int offset = column - 1 + static_cast<int>(i);
    const int at_row = row + offset / kScreenColumns;
    const int at_column = offset % kScreenColumns + 1;
    if (at_row < 1 || at_row > kScreenRows) return false;
    if (screen.At(at_row, at_column).glyph != static_cast<std::uint8_t>(line[i])) return false;
  }
  return true;
}

// The cells of the sentinel row: control-code glyphs, which no typed line
// holds, in colours of their own.
Cell SentinelCell(int column) {
  return {static_cast<std::uint8_t>(1 + column % 31), static_cast<std::uint8_t>(column % 16),
          static_cast<std::uint8_t>((column / 16) % 8)};
}

// Marks the window's top row, above the line about to be typed, so that a
// scroll of the window, which throws that row away, shows.
void MarkTopRow(Screen& screen) {
  const int foreground = screen.Foreground();
  const int background = screen.Background();
  for (int column = 1; column <= kScreenColumns; ++column) {
    const Cell cell = SentinelCell(column);
    screen.SetColors(cell.foreground, cell.background);
    screen.WriteCellAt(screen.WindowTop(), column, cell.glyph);
  }
  screen.SetColors(foreground, background);
}

bool TopRowMarked(const Screen& screen) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (!(screen.At(screen.WindowTop(), column) == SentinelCell(column))) return false;
  }
  return true;
}

void TypeLine(Console& console, Screen& screen, ScriptedTerminal& terminal, Reading reading,
              const std::string& prompt) {
  switch (reading) {
    case Reading::kReadLine: {
      // The prompt is written the way ReadLine writes it, so the line's
      // start is known.
      WriteCharacters(screen, terminal, prompt);
      const int row = screen.Row();
      const int column = screen.Column();
      // A line that scrolled nothing stands where it was typed, character
      // by character; a marked top row still there tells it scrolled nothing.
      const bool marked = row > screen.WindowTop() && row <= screen.WindowBottom();
      if (marked) MarkTopRow(screen);
      const std::string line = console.ReadLine("");
      CheckLine(line);
      for (const char c : line) {
        if (static_cast<std::uint8_t>(c) < ' ') Fail("a control code in the typed line");
      }
      if (screen.Column() != 1) Fail("Enter left the cursor off column 1");
      if (marked && TopRowMarked(screen) && !ShowsLineAt(screen, line, row, column)) {
        Fail("the screen does not show the line as typed");
      }
      break;
    }
    case Reading::kTextItem:
      CheckLine(console.PromptInputText(prompt));
      break;
    case Reading::kIntegerItem:
      console.PromptInputInteger(prompt);
      break;
  }
}

}  // namespace
}  // namespace verdant

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace verdant;
  FuzzedDataProvider input(data, size);
  const Start start = ChooseStart(input);
  const auto reading = input.ConsumeEnum<Reading>();
  const std::string prompt = input.ConsumeRandomLengthString(kLongestPrompt);
  const std::vector<std::uint8_t> keys = input.ConsumeRemainingBytes<std::uint8_t>();

  Screen screen;
  MarkEveryCell(screen);
  screen.SetWindow(start.top, start.bottom);
  screen.MoveCursor(start.row, start.column);
  screen.SetColors(start.foreground, start.background);
  const Cells before = CopyCells(screen);

  ScriptedTerminal terminal;
  fuzz::QueueKeys(terminal, keys);
  Console console(screen, terminal);
  try {
    TypeLine(console, screen, terminal, reading, prompt);
  } catch (const ScriptExhausted&) {
    // The keys ran out before Enter: the edit simply stops here.
  } catch (const BreakRequest&) {
    // Ctrl+C: "*Break*" was written after the line.
  }
  CheckCursor(screen);
  CheckRowsOutsideTheWindow(screen, before, start);
  return 0;
}
