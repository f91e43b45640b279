#include "charset/terminal_charset.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>

#include "charset/cp437.hpp"

namespace verdant {

namespace {

// Codeset names compared as glibc and others write them, in any case and
// with or without the dashes: "UTF-8" and "utf8" are one set.
std::string CanonicalCodeset(std::string_view codeset) {
  std::string name;
  for (const char c : codeset) {
    if (c >= 'a' && c <= 'z') {
      name += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
    }
  }
  return name;
}

constexpr std::string_view kUtf8Names[] = {"UTF8"};
// Windows-1252 holds every printable Latin-1 character at its Latin-1 byte.
// Latin-9 (ISO-8859-15) does not: it has other letters on ½, ¼ and six more
// bytes, so it gets ASCII, which every one of these sets holds.
constexpr std::string_view kLatin1Names[] = {"ISO88591", "ISO885911987", "LATIN1", "L1",
                                             "IBM819",   "CP819",        "CP1252", "WINDOWS1252"};

bool Named(std::span<const std::string_view> names, std::string_view name) {
  return std::ranges::find(names, name) != names.end();
}

// The ASCII table, 16 bytes a row as in cp437.cpp. For each byte the one
// character sent and how: '.' plain ASCII, 'L' from the VT100 line-drawing
// set, 'R' a blank in reverse video, which fills the cell with the
// foreground colour.
//
// The line-drawing set has the single box lines, so the double ones are
// drawn single; its checkerboard 'a' stands for all three shades; its
// bullet, diamond, degree, plus-minus, less-equal, greater-equal, pi and
// pound signs stand for their own. █ is a reverse-video blank. ▀ ▄ ▌ ▐ are
// drawn whole like █: the half cell a box edge takes grows to the full cell,
// so a box keeps its four sides one cell thick (a plain blank would leave it
// open at the top and bottom, and no set here has a half cell). Letters
// lose their accents; the other signs get the ASCII character they look or
// read most like.
struct AsciiRow {
  std::string_view sent;
  std::string_view how;
};
constexpr std::size_t kRowLength = 16;
// clang-format off
constexpr AsciiRow kAsciiRows[] = {
    // 0-15:   " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    {" ***`**~#oO*****", "....L..L........"},
    // 16-31:  "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    {"><|!PS=|^v><m-^v", "............L..."},
    // 32-127: ASCII, sent as itself; the house glyph of 127 as a roof.
    {" !\"#$%&'()*+,-./", "................"},
    {"0123456789:;<=>?", "................"},
    {"@ABCDEFGHIJKLMNO", "................"},
    {"PQRSTUVWXYZ[\\]^_", "................"},
    {"`abcdefghijklmno", "................"},
    {"pqrstuvwxyz{|}~^", "................"},
    // 128-143: "ÇüéâäàåçêëèïîìÄÅ"
    {"CueaaaaceeeiiiAA", "................"},
    // 144-159: "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    {"EaAooouuyOUc}YPf", "............L..."},
    // 160-175: "áíóúñÑªº¿⌐¬½¼¡«»"
    {"aiounNao?--//!<>", "................"},
    // 176-191: "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    {"aaaxuuukkuxkjjjk", "LLLLLLLLLLLLLLLL"},
    // 192-207: "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    {"mvwtqnttmlvwtqnv", "LLLLLLLLLLLLLLLL"},
    // 208-223: "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    {"vwwmmllnnjl     ", "LLLLLLLLLLLRRRRR"},
    // 224-239: "αßΓπΣσµτΦΘΩδ∞φε∩"
    {"asG{SsutFOOd8fen", "...L............"},
    // 240-255: "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ " (the last a no-break space)
    {"=gzy||/~f~~vn2# ", ".LLL....LLL....."},
};
// clang-format on

constexpr bool EveryRowIsWhole() {
  return std::ranges::all_of(kAsciiRows, [](const AsciiRow& row) {
    return row.sent.size() == kRowLength && row.how.size() == kRowLength;
  });
}
static_assert(std::size(kAsciiRows) * kRowLength == 256 && EveryRowIsWhole());

constexpr TerminalGlyph AsciiGlyph(const AsciiRow& row, std::size_t column) {
  const std::string_view sent = row.sent.substr(column, 1);
  const char how = row.how[column];
  // G0 only changes the characters from '_' on, never the blank.
  const GraphicSet set = sent == " "  ? GraphicSet::Either
                         : how == 'L' ? GraphicSet::LineDrawing
                                      : GraphicSet::Ascii;
  return {sent, set, how == 'R'};
}

constexpr GlyphTable kAsciiGlyphs = [] {
  GlyphTable table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    table[byte] = AsciiGlyph(kAsciiRows[byte / kRowLength], byte % kRowLength);
  }
  return table;
}();

GlyphTable Utf8Glyphs() {
  GlyphTable table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    table[byte] = {cp437::Utf8(static_cast<std::uint8_t>(byte)), GraphicSet::Ascii, false};
  }
  return table;
}

constexpr auto kEveryByte = [] {
  std::array<char, 256> bytes{};
  for (std::size_t byte = 0; byte < bytes.size(); ++byte) bytes[byte] = static_cast<char>(byte);
  return bytes;
}();
constexpr char32_t kLatin1PrintableHighFirst = 0xA0;
constexpr char32_t kLatin1Last = 0xFF;

// The Latin-1 table is the ASCII one with every glyph that Latin-1 holds
// (é, ü, ñ, £, ½, °, ...) sent as its own byte: a Latin-1 byte is its
// character's code point.
GlyphTable Latin1Glyphs() {
  GlyphTable table = kAsciiGlyphs;
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const char32_t glyph = cp437::ToUnicode(static_cast<std::uint8_t>(byte));
    if (glyph >= kLatin1PrintableHighFirst && glyph <= kLatin1Last) {
      table[byte] = {std::string_view(&kEveryByte[glyph], 1), GraphicSet::Ascii, false};
    }
  }
  return table;
}

}  // namespace

TerminalCharset CharsetForCodeset(std::string_view codeset) {
  const std::string name = CanonicalCodeset(codeset);
  if (Named(kUtf8Names, name)) return TerminalCharset::Utf8;
  if (Named(kLatin1Names, name)) return TerminalCharset::Latin1;
  return TerminalCharset::Ascii;
}

const GlyphTable& GlyphsFor(TerminalCharset charset) {
  static const GlyphTable utf8 = Utf8Glyphs();
  static const GlyphTable latin1 = Latin1Glyphs();
  switch (charset) {
    case TerminalCharset::Utf8:
      return utf8;
    case TerminalCharset::Latin1:
      return latin1;
    case TerminalCharset::Ascii:
      break;
  }
  return kAsciiGlyphs;
}

std::optional<std::uint8_t> TypedHighByte(TerminalCharset charset, std::uint8_t byte) {
  if (charset != TerminalCharset::Latin1) return std::nullopt;
  // Its C1 controls (0x80-0x9F) are no glyph of the code page, so no key.
  return cp437::FromUnicode(byte);
}

}  // namespace verdant
