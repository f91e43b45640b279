// The line editor of ReadLine and so of the prompts: one line typed at the
// cursor, wrapping at column 80 and scrolling the window like any text.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "console/keys.hpp"
#include "console/screen.hpp"
#include "console/terminal.hpp"

namespace verdant {

class LineEditor {
 public:
  // The line starts empty at the cursor, in overwrite mode.
  LineEditor(Screen& screen, Terminal& terminal);

  // Edits until Enter and returns the line exactly as typed; the cursor then
  // stands after a line end from the row where the line ends. Ctrl+C writes
  // "*Break*" after the line and throws BreakRequest.
  std::string Edit();

  static constexpr std::size_t kMaxLength = 255;

 private:
  // The rows the line occupies, one per screen row it has reached: the line
  // start, plus at most 255 characters, spans at most five rows.
  static constexpr int kMaxSegments = 5;
  // A row of the line that scrolled above the window's top: not redrawn.
  static constexpr int kScrolledAway = 0;

  struct Place {
    int segment;
    int column;
  };

  void HandleKey(Key key);
  void HandleCharacter(std::uint8_t code);
  void HandleExtended(std::uint8_t scan);

  // The editing keys; each changes only the line and the cursor index.
  void Type(std::uint8_t glyph);
  void Backspace();
  void Delete();
  void Left();
  void Right();
  void Home();
  void End();
  void WordLeft();
  void WordRight();
  void DeleteToEnd();
  void EraseLine();
  void ToggleInsert();
  void Tab();
  void Bell();
  void Ignore() {}
  // True when the line can grow by that many characters; rings the bell when not.
  bool RoomFor(std::size_t added);

  // Bringing the screen up to date with the line.
  Place PlaceOf(std::size_t index) const;
  void RedrawChanges(const std::string& before);
  void WriteAt(std::size_t index, std::uint8_t glyph);
  void EnsureSegment(int segment);
  void AddSegment();
  void ScrollWithLine();
  void PlaceCursorAt(std::size_t index);
  void PlaceCursorAfterLine();
  void ShowCursorShape();

  Screen& screen_;
  Terminal& terminal_;
  std::string line_;
  std::size_t cursor_ = 0;
  bool insert_mode_ = false;
  int first_offset_;  // the line start's distance from column 1 of its first row
  std::array<int, kMaxSegments> segment_rows_{};
  int segments_ = 1;
};

}  // namespace verdant
