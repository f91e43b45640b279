#include "terminal/renderer.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace verdant {

namespace {

// Line wrap is switched off while the program runs: every cell is placed by
// the renderer, and a glyph in column 80 of row 25 must never scroll.
constexpr std::string_view kStartAfresh = "\x1b[?7l\x1b[0m";
constexpr std::string_view kEraseDisplay = "\x1b[2J";
constexpr std::string_view kHomeCursor = "\x1b[H";
constexpr std::string_view kClearTerminal = "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";
constexpr std::string_view kResetTerminal = "\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h";
constexpr std::string_view kDefaultPen = "\x1b[0m";
static_assert(kResetTerminal.starts_with(kDefaultPen));
// What the reset sets after the colours: the cursor's shape, the cursor shown, line wrap.
constexpr std::string_view kResetModes = kResetTerminal.substr(kDefaultPen.size());
constexpr std::string_view kSelectAscii = "\x1b(B";
constexpr std::string_view kSelectLineDrawing = "\x1b(0";
// For the eight-bit sets the reset also leaves G0 at ASCII, as the shell needs it.
constexpr std::string_view kResetEightBitTerminal = "\x1b(B\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h";
static_assert(kResetEightBitTerminal.starts_with(kSelectAscii) &&
              kResetEightBitTerminal.substr(kSelectAscii.size()) == kResetTerminal);
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kSteadyUnderlineCursor = "\x1b[4 q";
constexpr std::string_view kSteadyBlockCursor = "\x1b[2 q";
constexpr char kBell = '\a';
constexpr std::string_view kFreshLine = "\r\n";

// The ANSI colour for each PC colour 0-7; the bright PC colours 8-15 use the
// same order in the bright range.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kAnsiForeground = 30;
constexpr int kAnsiBrightForeground = 90;
constexpr int kAnsiBackground = 40;
constexpr int kSgrBlink = 5;
constexpr int kSgrNoBlink = 25;
constexpr int kSgrReverse = 7;
constexpr int kSgrNoReverse = 27;
constexpr std::uint8_t kBlinkBit = 16;
constexpr std::uint8_t kBrightBit = 8;

int ForegroundCode(std::uint8_t colour) {
  const int base = (colour & kBrightBit) != 0 ? kAnsiBrightForeground : kAnsiForeground;
  return base + kAnsiColour[colour % 8];
}
int BackgroundCode(std::uint8_t colour) { return kAnsiBackground + kAnsiColour[colour % 8]; }

// The numbers of cursor moves and colours are small: no need for a
// temporary string per number.
void AppendNumber(std::string& out, int number) {
  char digits[8];
  const std::to_chars_result written = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, written.ptr);
}

constexpr int CellIndex(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }

constexpr std::uint8_t kBlank = ' ';
// Room for a full screen of glyphs, most of them one or two bytes, so a paint
// grows its text once.
constexpr std::size_t kPaintCapacity = 4096;
// A clear sends a colour and an erase: about as many bytes as a few cells.
constexpr int kClearCostInCells = 8;
// Every foreground with its blink (0-31) on every background (0-7).
constexpr std::size_t kPenCount = 32 * 8;
constexpr std::size_t PenIndex(const Cell& cell) {
  return std::size_t{cell.foreground} * 8 + cell.background;
}

}  // namespace

Renderer::Pen Renderer::PenOf(const Cell& cell, bool reverse) {
  return Pen{static_cast<std::uint8_t>(cell.foreground % kBlinkBit),
             static_cast<std::uint8_t>(cell.background % 8), (cell.foreground & kBlinkBit) != 0,
             reverse};
}

std::string Renderer::Paint(const Screen& screen, int bells) {
  std::string out = full_repaint_ ? Repaint(screen) : ChangesOrRepaint(screen);
  full_repaint_ = false;
  ShowCursor(out, screen);
  out.append(static_cast<std::size_t>(std::max(bells, 0)), kBell);
  return out;
}

std::string Renderer::Repaint(const Screen& screen) {
  std::string out;
  out.reserve(kPaintCapacity);
  out += kStartAfresh;
  SelectAsciiAfresh(out);
  ForgetTerminalState();
  ClearTerminal(out, Survey(screen).most_common_blank);
  out += kHomeCursor;
  terminal_cursor_ = Position{1, 1};
  SendChanges(out, screen);
  return out;
}

// A new screen over an old one (a list over the menu) costs less as a clear
// and its other cells than as every changed cell, blanks included. Cells
// stand in for bytes here: counting them costs far less than writing both.
std::string Renderer::ChangesOrRepaint(const Screen& screen) {
  const PaintSurvey survey = Survey(screen);
  const int not_blank = kScreenRows * kScreenColumns - survey.blanks_in_that_pen;
  std::string out;
  out.reserve(kPaintCapacity);
  if (erases_in_current_colours_ && not_blank + kClearCostInCells < survey.changed) {
    ClearTerminal(out, survey.most_common_blank);
  }
  SendChanges(out, screen);
  return out;
}

void Renderer::SendChanges(std::string& out, const Screen& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      Cell& shown = front_[CellIndex(row, column)];
      if (cell == shown) continue;
      WriteCell(out, row, column, cell);
      shown = cell;
    }
  }
}

// The terminal fills a cleared screen with the current background, so the
// blanks in the clearing pen need not be sent at all.
void Renderer::ClearTerminal(std::string& out, const Cell& blank) {
  SetPen(out, PenOf(blank));
  out += kEraseDisplay;
  // Where the erase leaves the default colours, no cell is what the screen
  // holds: a glyph no cell can show marks every one for sending.
  front_.fill(erases_in_current_colours_ ? blank : Cell{0, 0xff, 0xff});
}

// One pass over the screen, since a paint may come with every key. A blank
// shows no foreground, so which pen clears it only has to agree with the
// copy of the terminal; the most common one saves the most cells.
Renderer::PaintSurvey Renderer::Survey(const Screen& screen) const {
  std::array<int, kPenCount> blanks{};
  int changed = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      changed += cell == front_[CellIndex(row, column)] ? 0 : 1;
      if (cell.glyph == kBlank) ++blanks[PenIndex(cell)];
    }
  }
  const auto most = std::max_element(blanks.begin(), blanks.end());
  const auto pen = most - blanks.begin();
  return {Cell{kBlank, static_cast<std::uint8_t>(pen / 8), static_cast<std::uint8_t>(pen % 8)},
          *most, changed};
}

void Renderer::RequestFullRepaint() { full_repaint_ = true; }

std::string Renderer::Notice(std::string_view text) {
  std::string out{kHideCursor};
  out += kClearTerminal;
  SelectAsciiAfresh(out);
  // A notice is words, in the default colours: no glyph of it is reversed.
  for (const char byte : text) AppendGlyph(out, (*glyphs_)[static_cast<std::uint8_t>(byte)]);
  ForgetTerminalState();
  cursor_visible_ = false;
  full_repaint_ = true;
  return out;
}

std::string Renderer::Farewell(const Screen& screen) {
  std::string out;
  MoveTo(out, Position{screen.Row(), std::min(screen.Column(), kScreenColumns)});
  SelectAsciiAfresh(out);
  out += kResetTerminal;
  ForgetTerminalState();
  return out;
}

// The line end comes once the colours are the default, so a row it scrolls
// in is not filled with the screen's blue; the cursor and wrap settings
// then end the hand-back, as they end Farewell's.
std::string Renderer::FarewellOnAFreshLine() {
  std::string out;
  MoveTo(out, Position{kScreenRows, 1});
  SelectAsciiAfresh(out);
  out += kDefaultPen;
  out += kFreshLine;
  out += kResetModes;
  ForgetTerminalState();
  return out;
}

std::string_view Renderer::ResetSequence(TerminalCharset charset) {
  return charset == TerminalCharset::Utf8 ? kResetTerminal : kResetEightBitTerminal;
}

void Renderer::ForgetTerminalState() {
  pen_.reset();
  terminal_cursor_.reset();
  cursor_visible_.reset();
  cursor_shape_.reset();
}

void Renderer::WriteCell(std::string& out, int row, int column, const Cell& cell) {
  const TerminalGlyph& glyph = (*glyphs_)[cell.glyph];
  MoveTo(out, Position{row, column});
  SetPen(out, PenOf(cell, glyph.reverse));
  AppendGlyph(out, glyph);
  // After column 80 the terminal's cursor is not trusted: terminals differ on
  // where it stands, so the next cell is placed explicitly.
  if (column < kScreenColumns) {
    terminal_cursor_ = Position{row, column + 1};
  } else {
    terminal_cursor_.reset();
  }
}

void Renderer::MoveTo(std::string& out, Position position) {
  if (terminal_cursor_ == position) return;
  out += "\x1b[";
  AppendNumber(out, position.row);
  out += ';';
  AppendNumber(out, position.column);
  out += 'H';
  terminal_cursor_ = position;
}

void Renderer::SetPen(std::string& out, Pen pen) {
  if (pen_ == pen) return;
  out += "\x1b[";
  bool first = true;
  auto add = [&out, &first](int code) {
    if (!first) out += ';';
    AppendNumber(out, code);
    first = false;
  };
  if (!pen_ || pen_->blink != pen.blink) add(pen.blink ? kSgrBlink : kSgrNoBlink);
  // The pen is unknown only after a reset, which ends reverse video: a
  // UTF-8 terminal, never reversed, gets no code for it at all.
  if (pen_.value_or(Pen{}).reverse != pen.reverse) add(pen.reverse ? kSgrReverse : kSgrNoReverse);
  if (!pen_ || pen_->foreground != pen.foreground) add(ForegroundCode(pen.foreground));
  if (!pen_ || pen_->background != pen.background) add(BackgroundCode(pen.background));
  out += 'm';
  pen_ = pen;
}

void Renderer::AppendGlyph(std::string& out, const TerminalGlyph& glyph) {
  SelectSet(out, glyph.set);
  out += glyph.text;
}

// Switches G0 only for a glyph that needs the other set, so a run of box
// lines or of letters goes out without a switch between its cells.
void Renderer::SelectSet(std::string& out, GraphicSet set) {
  if (set == GraphicSet::Either) return;
  const bool line_drawing = set == GraphicSet::LineDrawing;
  if (line_drawing == line_drawing_) return;
  out += line_drawing ? kSelectLineDrawing : kSelectAscii;
  line_drawing_ = line_drawing;
}

// Where the terminal's state is in doubt or handed back, G0 is set to ASCII
// again: another program may have left it in line drawing, and the shell
// needs it as ASCII. A UTF-8 terminal's G0 is never changed, so never set.
void Renderer::SelectAsciiAfresh(std::string& out) {
  if (eight_bit_) out += kSelectAscii;
  line_drawing_ = false;
}

void Renderer::ShowCursor(std::string& out, const Screen& screen) {
  const CursorShape shape = screen.Cursor();
  if (shape == CursorShape::Hidden) {
    if (cursor_visible_ != false) out += kHideCursor;
    cursor_visible_ = false;
    return;
  }
  if (cursor_shape_ != shape) {
    out += shape == CursorShape::Underline ? kSteadyUnderlineCursor : kSteadyBlockCursor;
    cursor_shape_ = shape;
  }
  // In the pending state the cursor belongs after column 80; the terminal
  // shows it on column 80 of the same row.
  MoveTo(out, Position{screen.Row(), std::min(screen.Column(), kScreenColumns)});
  if (cursor_visible_ != true) out += kShowCursor;
  cursor_visible_ = true;
}

}  // namespace verdant
