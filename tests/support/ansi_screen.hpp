// A minimal model of an ANSI terminal: it reads the bytes the renderer sends
// and keeps the grid, colours and cursor they produce. Anything it does not
// expect fails the running test: a raw control byte, a C1 control character,
// a sequence the renderer never sends (one that would set a title, switch
// modes or move the cursor some other way), a broken UTF-8 glyph, a byte its
// character set does not show. The backend tests read the grid; the hostile
// data tests feed it everything the program sent to find what would have
// acted on a real terminal.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "charset/cp437.hpp"
#include "charset/terminal_charset.hpp"
#include "console/screen.hpp"

namespace verdant::testing {

// Decodes well-formed UTF-8; a malformed byte fails the test and gives U+FFFD.
inline std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    bool well_formed = extra >= 0 && i + extra < text.size();
    for (int k = 1; well_formed && k <= extra; ++k) {
      well_formed = (static_cast<std::uint8_t>(text[i + k]) & 0xC0) == 0x80;
    }
    if (!well_formed) {
      ADD_FAILURE() << "broken UTF-8 at byte " << i;
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

struct ShownCell {
  char32_t glyph = U'?';
  int foreground = -1;  // PC colour 0-15, -1 for the terminal's default
  int background = -1;  // PC colour 0-7, -1 for the terminal's default
  bool blink = false;
  bool reverse = false;
};

// The VT100 line-drawing set: what the characters from '_' to '~' show
// while it is selected.
inline constexpr char kFirstLineDrawing = '_';
inline constexpr char kLastLineDrawing = '~';
inline constexpr std::u32string_view kLineDrawingGlyphs = U"\u00A0◆▒␉␌␍␊°±␤␋┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·";
static_assert(kLineDrawingGlyphs.size() == kLastLineDrawing - kFirstLineDrawing + 1);

// What a terminal in an eight-bit set shows for one byte: the line-drawing
// glyph while that set is selected, else the byte as its Latin-1 character
// (ASCII being its lower half).
inline char32_t EightBitGlyph(std::uint8_t byte, bool line_drawing) {
  if (line_drawing && byte >= kFirstLineDrawing && byte <= kLastLineDrawing) {
    return kLineDrawingGlyphs[byte - kFirstLineDrawing];
  }
  return byte;
}

class AnsiScreen {
 public:
  // Starts with every cell holding a glyph no paint writes, so a cell the
  // renderer skipped shows up.
  // A terminal that erases in its default colours (-1), as GNU screen
  // without defbce does, when erases_in_current_colours is false. In an
  // eight-bit set it takes the selection of the line-drawing set and shows
  // each byte as one glyph; in UTF-8 a set selection fails the test.
  explicit AnsiScreen(bool erases_in_current_colours = true,
                      TerminalCharset charset = TerminalCharset::Utf8)
      : erases_in_current_colours_(erases_in_current_colours), charset_(charset) {
    cells_.fill(ShownCell{U'?', -2, -2, false});
  }

  void Feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = Step(bytes, i);
  }

  const ShownCell& At(int row, int column) const {
    return cells_[(row - 1) * kScreenColumns + (column - 1)];
  }
  int Row() const { return row_; }
  int Column() const { return column_; }
  bool CursorVisible() const { return cursor_visible_; }
  int CursorStyle() const { return cursor_style_; }  // DECSCUSR number, -1 never set
  bool Autowrap() const { return autowrap_; }
  int Bells() const { return bells_; }
  bool DefaultColours() const {
    return foreground_ == -1 && background_ == -1 && !blink_ && !reverse_;
  }
  bool LineDrawing() const { return line_drawing_; }

 private:
  static constexpr int kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  static constexpr char32_t kFirstC1Control = 0x80;
  static constexpr char32_t kLastC1Control = 0x9F;

  std::size_t Step(std::string_view bytes, std::size_t i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte == 0x1B) return Escape(bytes, i + 1);
    if (byte == 0x07) {
      ++bells_;
      return i + 1;
    }
    if (byte < 0x20 || byte == 0x7F) {
      ADD_FAILURE() << "control byte " << int{byte} << " sent as text at byte " << i;
      return i + 1;
    }
    if (charset_ != TerminalCharset::Utf8) {
      PutEightBit(byte, i);
      return i + 1;
    }
    std::size_t end = i + 1;
    while (end < bytes.size() && (static_cast<std::uint8_t>(bytes[end]) & 0xC0) == 0x80) ++end;
    for (const char32_t glyph : DecodeUtf8(bytes.substr(i, end - i))) {
      // Some terminals take the C1 controls in UTF-8 as they take the bytes.
      if (glyph >= kFirstC1Control && glyph <= kLastC1Control) {
        ADD_FAILURE() << "C1 control U+" << std::hex << static_cast<unsigned>(glyph) << std::dec
                      << " sent as text at byte " << i;
      }
      Put(glyph);
    }
    return end;
  }

  void PutEightBit(std::uint8_t byte, std::size_t i) {
    if (byte >= 0x80 && (charset_ == TerminalCharset::Ascii || byte < 0xA0)) {
      ADD_FAILURE() << "byte " << int{byte} << " at " << i << " is no character of the set";
    }
    Put(EightBitGlyph(byte, line_drawing_));
  }

  std::size_t Escape(std::string_view bytes, std::size_t i) {
    if (i < bytes.size() && bytes[i] == '(') return SelectSet(bytes, i + 1);
    return Sequence(bytes, i);
  }

  std::size_t SelectSet(std::string_view bytes, std::size_t i) {
    if (charset_ == TerminalCharset::Utf8) ADD_FAILURE() << "a set selected on a UTF-8 terminal";
    if (i >= bytes.size() || (bytes[i] != '0' && bytes[i] != 'B')) {
      ADD_FAILURE() << "ESC ( not followed by 0 or B";
      return i;
    }
    line_drawing_ = bytes[i] == '0';
    return i + 1;
  }

  std::size_t Sequence(std::string_view bytes, std::size_t i) {
    if (i >= bytes.size() || bytes[i] != '[') {
      ADD_FAILURE() << "ESC not followed by '[' or '('";
      return i;
    }
    std::string parameters;
    for (++i; i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E); ++i) parameters += bytes[i];
    if (i >= bytes.size()) {
      ADD_FAILURE() << "unfinished sequence";
      return i;
    }
    Act(parameters, bytes[i]);
    return i + 1;
  }

  static std::vector<int> Numbers(std::string_view text) {
    std::vector<int> numbers{0};
    for (const char c : text) {
      if (c == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (c - '0');
      }
    }
    return numbers;
  }

  void Act(const std::string& parameters, char final_byte) {
    if (final_byte == 'H') return MoveTo(parameters);
    if (final_byte == 'J' && parameters == "2") return Clear();
    if (final_byte == 'm') return SetColours(Numbers(parameters));
    if ((final_byte == 'h' || final_byte == 'l') && parameters == "?25") {
      cursor_visible_ = final_byte == 'h';
    } else if ((final_byte == 'h' || final_byte == 'l') && parameters == "?7") {
      autowrap_ = final_byte == 'h';
    } else if (final_byte == 'q' && parameters.size() == 2 && parameters[1] == ' ') {
      cursor_style_ = parameters[0] - '0';
    } else {
      ADD_FAILURE() << "unexpected sequence ESC [" << parameters << final_byte;
    }
  }

  void MoveTo(const std::string& parameters) {
    static const std::regex kRowAndColumn("([0-9]+;[0-9]+)?");
    if (!std::regex_match(parameters, kRowAndColumn)) {
      ADD_FAILURE() << "unexpected cursor move ESC [" << parameters << "H";
      return;
    }
    const std::vector<int> numbers = Numbers(parameters);
    row_ = std::max(numbers[0], 1);
    column_ = numbers.size() > 1 ? std::max(numbers[1], 1) : 1;
    EXPECT_LE(row_, kScreenRows);
    EXPECT_LE(column_, kScreenColumns);
  }

  void Clear() {
    // Terminals differ on the colour an erase leaves in reverse video.
    if (reverse_) ADD_FAILURE() << "the screen erased in reverse video";
    cells_.fill(erases_in_current_colours_ ? ShownCell{U' ', foreground_, background_, blink_}
                                           : ShownCell{U' ', -1, -1, false, false});
  }

  void SetColours(const std::vector<int>& codes) {
    for (const int code : codes) {
      if (code == 0) {
        foreground_ = background_ = -1;
        blink_ = reverse_ = false;
      } else if (code == 5 || code == 25) {
        blink_ = code == 5;
      } else if (code == 7 || code == 27) {
        reverse_ = code == 7;
      } else if (code >= 30 && code <= 37) {
        foreground_ = kPcColourOfAnsi[code - 30];
      } else if (code >= 90 && code <= 97) {
        foreground_ = kPcColourOfAnsi[code - 90] + 8;
      } else if (code >= 40 && code <= 47) {
        background_ = kPcColourOfAnsi[code - 40];
      } else {
        ADD_FAILURE() << "unexpected SGR " << code;
      }
    }
  }

  void Put(char32_t glyph) {
    if (column_ > kScreenColumns) {
      ADD_FAILURE() << "glyph written beyond column 80 of row " << row_;
      return;
    }
    cells_[(row_ - 1) * kScreenColumns + (column_ - 1)] =
        ShownCell{glyph, foreground_, background_, blink_, reverse_};
    ++column_;
  }

  std::array<ShownCell, kScreenRows * kScreenColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  int foreground_ = -1;
  int background_ = -1;
  bool blink_ = false;
  bool reverse_ = false;
  bool line_drawing_ = false;
  bool cursor_visible_ = true;
  int cursor_style_ = -1;
  bool autowrap_ = true;
  bool erases_in_current_colours_ = true;
  TerminalCharset charset_ = TerminalCharset::Utf8;
  int bells_ = 0;
};

// What a terminal in the set shows for a cell of the screen model, as the
// set's glyph table draws it.
inline ShownCell ExpectedCell(TerminalCharset charset, const Cell& cell) {
  const TerminalGlyph& glyph = GlyphsFor(charset)[cell.glyph];
  const char32_t shown = charset == TerminalCharset::Utf8
                             ? cp437::ToUnicode(cell.glyph)
                             : EightBitGlyph(static_cast<std::uint8_t>(glyph.text.at(0)),
                                             glyph.set == GraphicSet::LineDrawing);
  return {shown, cell.foreground % 16, cell.background, cell.foreground >= 16, glyph.reverse};
}

// The terminal shows every cell as the screen model holds it: the glyph, its
// colours, blinking and reverse video.
inline ::testing::AssertionResult ShowsEveryCell(const AnsiScreen& terminal, const Screen& screen,
                                                 TerminalCharset charset = TerminalCharset::Utf8) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ShownCell expected = ExpectedCell(charset, screen.At(row, column));
      const ShownCell& shown = terminal.At(row, column);
      if (shown.glyph != expected.glyph || shown.foreground != expected.foreground ||
          shown.background != expected.background || shown.blink != expected.blink ||
          shown.reverse != expected.reverse) {
        return ::testing::AssertionFailure()
               << "cell " << row << "," << column << " shows U+" << std::hex
               << static_cast<unsigned>(shown.glyph) << " for U+"
               << static_cast<unsigned>(expected.glyph) << std::dec << " in " << shown.foreground
               << " on " << shown.background << (shown.blink ? ", blinking" : "")
               << (shown.reverse ? ", reversed" : "") << "; expected " << expected.foreground
               << " on " << expected.background << (expected.blink ? ", blinking" : "")
               << (expected.reverse ? ", reversed" : "");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace verdant::testing
