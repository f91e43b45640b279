#include "console/line_editor.hpp"

#include <algorithm>
#include <utility>

#include "console/key_input.hpp"

namespace verdant {
namespace {

constexpr std::size_t kTabWidth = 8;

bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsControlCode(std::uint8_t code) { return code < 32; }

// Whatever ends an edit, the cursor is hidden again outside the editor.
class HiddenCursorOnExit {
 public:
  explicit HiddenCursorOnExit(Screen& screen) : screen_(screen) {}
  ~HiddenCursorOnExit() { screen_.SetCursorShape(CursorShape::Hidden); }
  HiddenCursorOnExit(const HiddenCursorOnExit&) = delete;
  HiddenCursorOnExit& operator=(const HiddenCursorOnExit&) = delete;

 private:
  Screen& screen_;
};

}  // namespace

LineEditor::LineEditor(Screen& screen, Terminal& terminal)
    : screen_(screen), terminal_(terminal), first_offset_(screen.Column() - 1) {
  segment_rows_[0] = screen.Row();
}

std::string LineEditor::Edit() {
  const HiddenCursorOnExit hidden_on_exit(screen_);
  for (;;) {
    ShowCursorShape();
    const Key key = NextKey(terminal_);
    if (key == Key::Char(keycode::kEnter)) break;
    if (IsBreak(key)) {
      PlaceCursorAfterLine();
      ShowBreak(screen_);
    }
    const std::string before = line_;
    HandleKey(key);
    RedrawChanges(before);
    PlaceCursorAt(cursor_);
  }
  // From the row the cursor is on, also when the line runs on below it.
  screen_.LineEnd();
  return line_;
}

void LineEditor::HandleKey(Key key) {
  if (key.extended) {
    HandleExtended(key.code);
  } else {
    HandleCharacter(key.code);
  }
}

void LineEditor::HandleCharacter(std::uint8_t code) {
  switch (code) {
    case keycode::kBackspace:
      return Backspace();
    case keycode::kTab:
      return Tab();
    case keycode::kEscape:
      return EraseLine();
    default:
      // A typed field never holds a control code.
      if (IsControlCode(code)) return Bell();
      return Type(code);
  }
}

void LineEditor::HandleExtended(std::uint8_t scan) {
  using Action = void (LineEditor::*)();
  struct ExtendedKey {
    std::uint8_t scan;
    Action action;
  };
  static constexpr ExtendedKey kExtendedKeys[] = {
      {scan::kLeft, &LineEditor::Left},           {scan::kRight, &LineEditor::Right},
      {scan::kHome, &LineEditor::Home},           {scan::kEnd, &LineEditor::End},
      {scan::kCtrlLeft, &LineEditor::WordLeft},   {scan::kCtrlRight, &LineEditor::WordRight},
      {scan::kCtrlEnd, &LineEditor::DeleteToEnd}, {scan::kDelete, &LineEditor::Delete},
      {scan::kInsert, &LineEditor::ToggleInsert}, {scan::kUp, &LineEditor::Bell},
      {scan::kDown, &LineEditor::Bell},           {scan::kPageUp, &LineEditor::Bell},
      {scan::kPageDown, &LineEditor::Bell},
  };
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.scan == scan) return (this->*key.action)();
  }
  // Function keys and the other control combinations do nothing.
  if (scan::IsAltLetter(scan)) Bell();
}

bool LineEditor::RoomFor(std::size_t added) {
  if (line_.size() + added <= kMaxLength) return true;
  Bell();
  return false;
}

void LineEditor::Type(std::uint8_t glyph) {
  const bool overwrites = !insert_mode_ && cursor_ < line_.size();
  if (overwrites) {
    line_[cursor_] = static_cast<char>(glyph);
  } else {
    if (!RoomFor(1)) return;
    line_.insert(cursor_, 1, static_cast<char>(glyph));
  }
  ++cursor_;
}

void LineEditor::Backspace() {
  if (cursor_ > 0) {
    --cursor_;
    line_.erase(cursor_, 1);
  } else if (!line_.empty()) {
    line_.erase(0, 1);
  }
}

void LineEditor::Delete() {
  if (cursor_ < line_.size()) line_.erase(cursor_, 1);
}

void LineEditor::Left() {
  if (cursor_ > 0) --cursor_;
}

void LineEditor::Right() {
  if (cursor_ == line_.size()) {
    if (!RoomFor(1)) return;
    line_.push_back(' ');
  }
  ++cursor_;
}

void LineEditor::Home() { cursor_ = 0; }

void LineEditor::End() { cursor_ = line_.size(); }

void LineEditor::WordLeft() {
  while (cursor_ > 0 && !IsWordCharacter(line_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && IsWordCharacter(line_[cursor_ - 1])) --cursor_;
}

void LineEditor::WordRight() {
  while (cursor_ < line_.size() && IsWordCharacter(line_[cursor_])) ++cursor_;
  while (cursor_ < line_.size() && !IsWordCharacter(line_[cursor_])) ++cursor_;
}

void LineEditor::DeleteToEnd() { line_.erase(cursor_); }

void LineEditor::EraseLine() {
  line_.clear();
  cursor_ = 0;
}

void LineEditor::ToggleInsert() { insert_mode_ = !insert_mode_; }

void LineEditor::Tab() {
  const std::size_t blanks = kTabWidth - cursor_ % kTabWidth;
  if (!RoomFor(blanks)) return;
  line_.insert(cursor_, blanks, ' ');
  cursor_ += blanks;
}

void LineEditor::Bell() { terminal_.Bell(); }

LineEditor::Place LineEditor::PlaceOf(std::size_t index) const {
  const int offset = first_offset_ + static_cast<int>(index);
  return Place{offset / kScreenColumns, offset % kScreenColumns + 1};
}

// Rewrites the line from its first changed character on and blanks the
// characters that no longer exist.
void LineEditor::RedrawChanges(const std::string& before) {
  const auto first_change = static_cast<std::size_t>(
      std::mismatch(line_.begin(), line_.end(), before.begin(), before.end()).first -
      line_.begin());
  for (std::size_t i = first_change; i < line_.size(); ++i) {
    WriteAt(i, static_cast<std::uint8_t>(line_[i]));
  }
  for (std::size_t i = line_.size(); i < before.size(); ++i) WriteAt(i, ' ');
}

void LineEditor::WriteAt(std::size_t index, std::uint8_t glyph) {
  const Place place = PlaceOf(index);
  EnsureSegment(place.segment);
  const int row = segment_rows_[place.segment];
  if (row != kScrolledAway) screen_.WriteCellAt(row, place.column, glyph);
}

void LineEditor::EnsureSegment(int segment) {
  while (segments_ <= segment) AddSegment();
}

// The line goes on in column 1 of the row below its last one, as text does;
// from the window's bottom row (or row 25) the window scrolls first.
void LineEditor::AddSegment() {
  const int last_row = segment_rows_[segments_ - 1];
  if (last_row == screen_.WindowBottom() || last_row == kScreenRows) {
    ScrollWithLine();
    segment_rows_[segments_] = screen_.WindowBottom();
  } else {
    segment_rows_[segments_] = last_row + 1;
  }
  ++segments_;
}

void LineEditor::ScrollWithLine() {
  screen_.ScrollWindow();
  for (int s = 0; s < segments_; ++s) {
    int& row = segment_rows_[s];
    const bool in_window = row >= screen_.WindowTop() && row <= screen_.WindowBottom();
    if (!in_window) continue;
    row = row > screen_.WindowTop() ? row - 1 : kScrolledAway;
  }
}

// A place on a row not reached yet is the pending state at the end of the
// row before; a place scrolled away shows on the window's top row. The end
// of a line whose last character stands in column 80 is that pending state
// too, also when the line once ran on to the row below: a line end then goes
// down one row from there, as after any text.
void LineEditor::PlaceCursorAt(std::size_t index) {
  const Place place = PlaceOf(index);
  const bool ends_a_full_row = index == line_.size() && place.column == 1 && place.segment > 0;
  if (place.segment >= segments_ || ends_a_full_row) {
    const int row = segment_rows_[place.segment - 1];
    screen_.MoveCursor(row == kScrolledAway ? screen_.WindowTop() : row, kPendingColumn);
    return;
  }
  const int row = segment_rows_[place.segment];
  screen_.MoveCursor(row == kScrolledAway ? screen_.WindowTop() : row, place.column);
}

void LineEditor::PlaceCursorAfterLine() { PlaceCursorAt(line_.size()); }

void LineEditor::ShowCursorShape() {
  screen_.SetCursorShape(insert_mode_ ? CursorShape::Block : CursorShape::Underline);
}

}  // namespace verdant
