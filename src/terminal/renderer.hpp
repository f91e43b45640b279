// Brings a terminal to the state of the Screen model with as few bytes as it
// can: it keeps a copy of what the terminal shows and sends only the cells
// that changed, the colours only when they change, the cursor only when it
// moves. A screen that is mostly new goes out as a clear in its most common
// blank colours followed by its other cells, where the terminal erases in the
// current background, as xterm, VTE, tmux and the Linux console do. On a
// terminal whose character set has no block glyphs it draws them in reverse
// video and from the VT100 line-drawing set, switching sets only where the
// cells need it. It produces bytes and never touches a terminal itself.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "charset/terminal_charset.hpp"
#include "console/screen.hpp"

namespace verdant {

class Renderer {
 public:
  // A terminal that erases in its default colours instead of the current
  // background (GNU screen without defbce) gets every cell sent instead.
  // The glyphs go out in the terminal's character set.
  explicit Renderer(bool erases_in_current_colours = true,
                    TerminalCharset charset = TerminalCharset::Utf8)
      : glyphs_(&GlyphsFor(charset)),
        eight_bit_(charset != TerminalCharset::Utf8),
        erases_in_current_colours_(erases_in_current_colours) {}

  // The bytes that bring the terminal from what it shows to the screen's
  // state, followed by one BEL for each of the bells owed.
  std::string Paint(const Screen& screen, int bells = 0);
  // Makes the next paint clear the terminal and send every cell, for the
  // first paint and whenever the terminal's contents are in doubt.
  void RequestFullRepaint();
  // Clears the terminal and writes one line of text at its top-left, with the
  // cursor hidden. The screen comes back with the next paint, in full.
  std::string Notice(std::string_view text);
  // Hands the terminal back to the shell: the cursor at the model's cursor,
  // shown in the terminal's default shape, colours and line wrap as the
  // shell expects them. What was drawn stays on the terminal.
  std::string Farewell(const Screen& screen);
  // Farewell for an end or a stop the user did not ask for here (a stop
  // signal, Ctrl+Z): the cursor on a fresh line below the drawing, so that
  // the shell's prompt does not land in the middle of it.
  std::string FarewellOnAFreshLine();
  // The terminal settings of Farewell as a fixed text, for code that cannot
  // build one (a crash handler). It leaves the cursor where it is.
  static std::string_view ResetSequence(TerminalCharset charset = TerminalCharset::Utf8);

 private:
  struct Position {
    int row;
    int column;
    bool operator==(const Position&) const = default;
  };
  // The colours as the terminal holds them: PC colour numbers, blink and
  // reverse video.
  struct Pen {
    std::uint8_t foreground;
    std::uint8_t background;
    bool blink;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
  };
  static Pen PenOf(const Cell& cell, bool reverse = false);
  // What a paint needs to know before it starts: the blank that a clear
  // would leave, how many cells are that blank, how many cells changed.
  struct PaintSurvey {
    Cell most_common_blank;
    int blanks_in_that_pen;
    int changed;
  };
  PaintSurvey Survey(const Screen& screen) const;

  std::string Repaint(const Screen& screen);
  std::string ChangesOrRepaint(const Screen& screen);
  void SendChanges(std::string& out, const Screen& screen);
  void ClearTerminal(std::string& out, const Cell& blank);

  void WriteCell(std::string& out, int row, int column, const Cell& cell);
  void MoveTo(std::string& out, Position position);
  void SetPen(std::string& out, Pen pen);
  void SelectSet(std::string& out, GraphicSet set);
  void SelectAsciiAfresh(std::string& out);
  void AppendGlyph(std::string& out, const TerminalGlyph& glyph);
  void ShowCursor(std::string& out, const Screen& screen);
  void ForgetTerminalState();

  std::array<Cell, kScreenRows * kScreenColumns> front_{};
  const GlyphTable* glyphs_;
  bool eight_bit_;  // a set of one byte a character, which may need line drawing
  bool erases_in_current_colours_;
  bool full_repaint_ = true;
  // What is known of the terminal's state; empty when it is not known.
  std::optional<Pen> pen_;
  std::optional<Position> terminal_cursor_;
  std::optional<bool> cursor_visible_;
  std::optional<CursorShape> cursor_shape_;
  // Whether G0 is the line-drawing set. Only an eight-bit set ever selects
  // it, and selects ASCII again whenever the terminal's state is in doubt.
  bool line_drawing_ = false;
};

}  // namespace verdant
