// The character set of the terminal, as the locale names it, and what each
// code page 437 byte is sent as in it. The screen model and the data files
// stay in code page 437 whatever the terminal shows: only the bytes sent to
// the terminal and the bytes read from its keyboard follow its set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace verdant {

enum class TerminalCharset : std::uint8_t {
  Utf8,    // every code page 437 glyph as its Unicode character
  Latin1,  // ISO-8859-1: one byte a character, the Latin letters and signs
  Ascii,   // 7 bits: the C locale, and every set not known to hold more
};

// The set for a codeset name as nl_langinfo(CODESET) gives it ("UTF-8",
// "ISO-8859-1", "ANSI_X3.4-1968", ...).
TerminalCharset CharsetForCodeset(std::string_view codeset);

// The G0 character set a glyph needs on the terminal: ESC ( B selects
// ASCII, ESC ( 0 the VT100 line-drawing set.
enum class GraphicSet : std::uint8_t {
  Either,  // shows the same in both, as a blank does
  Ascii,
  LineDrawing,
};

// What one code page 437 byte is sent as: always one character, so the
// cell it fills is the cell the screen model has it in.
struct TerminalGlyph {
  std::string_view text;
  GraphicSet set = GraphicSet::Ascii;
  bool reverse = false;  // drawn with the cell's colours swapped
};

using GlyphTable = std::array<TerminalGlyph, 256>;

// The glyph of every code page 437 byte in the set. None of them is a
// control byte (nor, in Latin-1, a byte of the C1 range 0x80-0x9F).
const GlyphTable& GlyphsFor(TerminalCharset charset);

// The code page 437 byte of a key's byte above 127 in a set of one byte a
// character; none when the set or the code page has no such character.
std::optional<std::uint8_t> TypedHighByte(TerminalCharset charset, std::uint8_t byte);

}  // namespace verdant
