// A console over a fresh screen and a key script, for the console's own tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/screen.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::testing {

// One piece of a key script: typed text or a single key.
struct KeyChunk {
  KeyChunk(const char* text) {  // NOLINT(google-explicit-constructor): reads as a script
    for (const char* c = text; *c != '\0'; ++c)
      keys.push_back(Key::Char(static_cast<std::uint8_t>(*c)));
  }
  KeyChunk(Key key) : keys{key} {}  // NOLINT(google-explicit-constructor)
  std::vector<Key> keys;
};

inline std::vector<Key> Script(std::initializer_list<KeyChunk> chunks) {
  std::vector<Key> keys;
  for (const KeyChunk& chunk : chunks)
    keys.insert(keys.end(), chunk.keys.begin(), chunk.keys.end());
  return keys;
}

inline constexpr Key kEnterKey = Key::Char(keycode::kEnter);
inline constexpr Key kBreakKey = Key::Char(keycode::kBreak);

class ConsoleTest : public ::testing::Test {
 protected:
  void Press(const std::vector<Key>& keys) {
    for (const Key key : keys) terminal.Press(key);
  }
  // Fills every row with its own label ("row 7"), so moves and scrolls show.
  void LabelRows() {
    for (int row = 1; row <= kScreenRows; ++row) {
      screen.MoveCursor(row, 1);
      for (const char c : Label(row)) screen.WriteGlyph(static_cast<std::uint8_t>(c));
    }
  }
  static std::string Label(int row) { return "row " + std::to_string(row); }
  std::string Row(int row) const { return TrimmedRow(screen, row); }

  Screen screen;
  ScriptedTerminal terminal;
  Console console{screen, terminal};
};

}  // namespace verdant::testing
