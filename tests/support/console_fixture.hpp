// What every test of a screen starts from: the memory screen, a terminal that
// types a key script, and a console over them (ConsoleFixture, or
// ConsoleTest for TEST_F); a feature's test adds the data files of a scratch
// folder (FeatureTest). Below them, the helpers that read the screen back:
// rows as text (screen_text.hpp), cells and their colours.
//
// A key script is queued before the code under test runs; when that code
// waits for a key the script does not have, ScriptExhausted is thrown, so a
// test can stop a screen at any wait and look at it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console/colors.hpp"
#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/screen.hpp"
#include "files/data_files.hpp"
#include "format/records.hpp"
#include "support/fixture_lines.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"
#include "support/temp_folder.hpp"

namespace verdant::testing {

// ---- Key scripts ------------------------------------------------------------

inline constexpr Key kEnterKey = Key::Char(keycode::kEnter);
inline constexpr Key kBreakKey = Key::Char(keycode::kBreak);

// One piece of a key script: typed text or a single key.
struct KeyChunk {
  KeyChunk(const char* text) {  // NOLINT(google-explicit-constructor): reads as a script
    for (const char* c = text; *c != '\0'; ++c)
      keys.push_back(Key::Char(static_cast<std::uint8_t>(*c)));
  }
  KeyChunk(Key key) : keys{key} {}  // NOLINT(google-explicit-constructor)
  std::vector<Key> keys;
};

// Script({"abc", kHome, "X"}): text and keys in the order typed.
inline std::vector<Key> Script(std::initializer_list<KeyChunk> chunks) {
  std::vector<Key> keys;
  for (const KeyChunk& chunk : chunks)
    keys.insert(keys.end(), chunk.keys.begin(), chunk.keys.end());
  return keys;
}

// Each answer followed by Enter.
inline std::string Answers(std::initializer_list<std::string_view> answers) {
  std::string keys;
  for (const std::string_view answer : answers) keys.append(answer).push_back('\r');
  return keys;
}

inline std::string Enters(int count) { return std::string(static_cast<std::size_t>(count), '\r'); }

inline std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

// ---- Cells and their colours ------------------------------------------------

// The glyphs from (row, column) on match the text, each cell in the colours.
inline ::testing::AssertionResult CellsShow(const Screen& screen, int row, int column,
                                            std::string_view text, Colors colors) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = column + static_cast<int>(i);
    const Cell& cell = screen.At(row, at);
    const Cell expected{static_cast<std::uint8_t>(text[i]),
                        static_cast<std::uint8_t>(colors.foreground),
                        static_cast<std::uint8_t>(colors.background)};
    if (cell != expected) {
      return ::testing::AssertionFailure()
             << "row " << row << ", column " << at << ": glyph " << int{cell.glyph} << " in "
             << int{cell.foreground} << " on " << int{cell.background} << ", expected glyph "
             << int{expected.glyph} << " in " << colors.foreground << " on " << colors.background;
    }
  }
  return ::testing::AssertionSuccess();
}

// Every cell of the columns first..last of a row is a blank in the colours.
inline ::testing::AssertionResult BlankCells(const Screen& screen, int row, int first, int last,
                                             Colors colors) {
  return CellsShow(screen, row, first, Blanks(last - first + 1), colors);
}

// Every cell from column first to last of a row has these colours, whatever its glyph.
inline ::testing::AssertionResult ColorsAre(const Screen& screen, int row, int first, int last,
                                            Colors colors) {
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.At(row, column);
    if (cell.foreground != colors.foreground || cell.background != colors.background) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << column << " is " << int{cell.foreground} << " on "
             << int{cell.background} << ", expected " << colors.foreground << " on "
             << colors.background;
    }
  }
  return ::testing::AssertionSuccess();
}

// Every cell of the screen is the same as in the other: "nothing was drawn"
// is the screen against a copy taken before, or against Screen{}.
inline ::testing::AssertionResult SameCells(const Screen& screen, const Screen& expected) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      const Cell& wanted = expected.At(row, column);
      if (cell != wanted) {
        return ::testing::AssertionFailure()
               << "row " << row << ", column " << column << " holds glyph " << int{cell.glyph}
               << " in " << int{cell.foreground} << " on " << int{cell.background}
               << ", expected glyph " << int{wanted.glyph} << " in " << int{wanted.foreground}
               << " on " << int{wanted.background};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// ---- The fixture --------------------------------------------------------------

// The terminal is a ScriptedTerminal, or one built on it that also watches
// the screen (it is then made with the screen).
template <typename KeyTerminal>
KeyTerminal TerminalFor(const Screen& screen) {
  if constexpr (std::is_constructible_v<KeyTerminal, const Screen&>) {
    return KeyTerminal(screen);
  } else {
    return KeyTerminal();
  }
}

template <typename KeyTerminal = ScriptedTerminal>
struct BasicConsoleFixture {
  // The row without its trailing blanks.
  std::string Row(int row) const { return TrimmedRow(screen, row); }

  // Fills every row with its own label ("row 7"), so moves and scrolls show.
  void LabelRows() {
    for (int row = 1; row <= kScreenRows; ++row) {
      screen.MoveCursor(row, 1);
      for (const char c : Label(row)) screen.WriteGlyph(static_cast<std::uint8_t>(c));
    }
  }
  static std::string Label(int row) { return "row " + std::to_string(row); }
  // How many rows the labelled rows moved up since LabelRows: the first row
  // from window_top down that still shows a label tells. -1 when none does.
  int RowsScrolled(int window_top = 1) const {
    for (int row = window_top; row <= kScreenRows; ++row) {
      for (int labelled = row; labelled <= kScreenRows; ++labelled) {
        if (Row(row) == Label(labelled)) return labelled - row;
      }
    }
    return -1;
  }

  Screen screen;
  KeyTerminal terminal = TerminalFor<KeyTerminal>(screen);
  Console console{screen, terminal};
};

using ConsoleFixture = BasicConsoleFixture<>;

class ConsoleTest : public ::testing::Test, public ConsoleFixture {
 protected:
  // The whole screen as the text window, in the colours the caller of the
  // code under test leaves behind.
  void StartIn(Colors colors) {
    console.SetTextWindow(1, kScreenRows);
    UseColors(console, colors);
  }
};

// A feature over data files of the test's own in a scratch folder.
class FeatureTest : public ConsoleTest {
 protected:
  void WriteSortFile(const std::vector<SortRecord>& records) const {
    folder.Write(kSortFileName, SortFile(records));
  }
  void WriteCulturalFile(const std::vector<CulturalRecord>& records) const {
    folder.Write(kCulturalFileName, CulturalFile(records));
  }

  TempFolder folder;
  DataFiles files{folder.Path()};
};

}  // namespace verdant::testing
