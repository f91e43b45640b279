/*
 * Checks how the code page's bytes are shown on terminals of three character sets, and how bytes
 * typed there come back. A codeset name selects the set, GlyphsFor gives that set's table of what
 * to send for a byte, and TypedHighByte turns a typed byte above 127 into a code page byte or
 * nothing. Expected glyphs are compared as a terminal would show them, with the line-drawing set
 * and reverse video taken into account. Loops over the byte range then hold the rules that single
 * cases cannot show.
 */
#include "charset/terminal_charset.hpp"

#include <gtest/gtest.h>

#include "charset/cp437.hpp"
#include "support/ansi_screen.hpp"

namespace verdant {
namespace {

using enum TerminalCharset;

struct CodesetCase {
  const char* codeset;
  TerminalCharset charset;
};

// One set goes by names that differ in case, hyphens and underscores, as iso88591 and
// ISO_8859-1:1987 do. ISO-8859-15 begins with the whole name ISO-8859-1, so matching by prefix
// alone would take it for Latin-1.
const CodesetCase kCodesets[] = {
    {"UTF-8", Utf8},
    {"utf8", Utf8},
    {"UTF8", Utf8},
    {"ANSI_X3.4-1968", Ascii},  // the C and POSIX locales
    {"ASCII", Ascii},
    {"", Ascii},
    {"ISO-8859-1", Latin1},
    {"ISO8859-1", Latin1},
    {"iso88591", Latin1},
    {"ISO_8859-1:1987", Latin1},
    {"LATIN1", Latin1},
    {"CP1252", Latin1},
    // Other letters on Latin-1's bytes, or several bytes a character: only
    // their ASCII half is safe.
    {"ISO-8859-15", Ascii},
    {"ISO-8859-2", Ascii},
    {"KOI8-R", Ascii},
    {"EUC-JP", Ascii},
    {"GB18030", Ascii},
    {"UTF-16", Ascii},
};

TEST(TerminalCharsetTest, TheLocalesCodesetNamesTheSet) {
  for (const CodesetCase& c : kCodesets) {
    EXPECT_EQ(CharsetForCodeset(c.codeset), c.charset) << '"' << c.codeset << '"';
  }
}

// What a terminal in the set shows for the byte, and whether reversed.
struct Shown {
  char32_t glyph;
  bool reverse;
  // Compares glyph and reverse together, so a plain blank does not pass for a full block, which
  // the eight-bit sets show as a blank in reverse.
  bool operator==(const Shown&) const = default;
};

// In UTF-8 the text is decoded and its first code point taken; in the eight-bit sets the first
// byte is read through the line-drawing set or the plain one, as glyph.set says. at(0) throws on
// an empty text, so an empty entry fails the test instead of being read past its end.
Shown ShownOnTheTerminal(TerminalCharset charset, std::uint8_t byte) {
  const TerminalGlyph& glyph = GlyphsFor(charset)[byte];
  if (charset == Utf8) return {testing::DecodeUtf8(glyph.text).at(0), glyph.reverse};
  const auto sent = static_cast<std::uint8_t>(glyph.text.at(0));
  return {testing::EightBitGlyph(sent, glyph.set == GraphicSet::LineDrawing), glyph.reverse};
}

struct ShownCase {
  TerminalCharset charset;
  std::uint8_t byte;
  Shown shown;
};

// These are code page bytes, not the code points they show: 219 is U+2588.
constexpr std::uint8_t kFullBlock = 219, kDarkShade = 178, kLightShade = 176;
constexpr std::uint8_t kUpperHalf = 223, kLowerHalf = 220;
constexpr std::uint8_t kEAcute = 130;
constexpr bool kReversed = true;

// The glyphs are those expected after substitution, so different bytes may look the same: in Ascii
// the full block and both half blocks come down to a reversed blank, and the dark and light shades
// to one shade.
const ShownCase kShownCases[] = {
    // The boxes and shadows of the screens.
    {Utf8, kFullBlock, {U'█', false}},
    {Utf8, kDarkShade, {U'▓', false}},
    {Ascii, kFullBlock, {U' ', kReversed}},
    {Ascii, kDarkShade, {U'▒', false}},
    {Ascii, kLightShade, {U'▒', false}},
    {Ascii, kUpperHalf, {U' ', kReversed}},
    {Ascii, kLowerHalf, {U' ', kReversed}},
    {Latin1, kFullBlock, {U' ', kReversed}},
    {Latin1, kDarkShade, {U'▒', false}},
    {Latin1, kUpperHalf, {U' ', kReversed}},
    // Letters and signs: Latin-1's own, else a plain stand-in.
    {Utf8, kEAcute, {U'é', false}},
    {Latin1, kEAcute, {U'é', false}},
    {Ascii, kEAcute, {U'e', false}},
    {Latin1, 129, {U'ü', false}},
    {Ascii, 129, {U'u', false}},
    {Latin1, 164, {U'ñ', false}},
    {Ascii, 165, {U'N', false}},  // Ñ
    {Latin1, 156, {U'£', false}},
    {Ascii, 156, {U'£', false}},  // from the line-drawing set
    {Latin1, 171, {U'½', false}},
    {Latin1, 248, {U'°', false}},
    {Ascii, 248, {U'°', false}},
    {Latin1, 250, {U'·', false}},
    {Latin1, 224, {U'a', false}},  // α
    {Ascii, 227, {U'π', false}},
    {Ascii, 'A', {U'A', false}},
    {Latin1, '~', {U'~', false}},
    // Box lines, the double ones drawn single.
    {Ascii, 196, {U'─', false}},
    {Ascii, 205, {U'─', false}},   // ═
    {Ascii, 186, {U'│', false}},   // ║
    {Ascii, 201, {U'┌', false}},   // ╔
    {Latin1, 188, {U'┘', false}},  // ╝
    {Ascii, 197, {U'┼', false}},
    // The glyphs of the control codes: shown, never acting.
    {Ascii, 0, {U' ', false}},
    {Ascii, 7, {U'·', false}},   // •
    {Ascii, 4, {U'◆', false}},   // ♦
    {Ascii, 27, {U'<', false}},  // ←
    {Latin1, 20, {U'¶', false}},
    {Latin1, 21, {U'§', false}},
    {Latin1, 255, {U'\u00A0', false}},
};

TEST(TerminalCharsetTest, EachSetShowsTheGlyphsAsCloseAsItCan) {
  for (const ShownCase& c : kShownCases) {
    SCOPED_TRACE(::testing::Message()
                 << "charset " << static_cast<int>(c.charset) << ", byte " << int{c.byte});
    EXPECT_EQ(ShownOnTheTerminal(c.charset, c.byte), c.shown);
  }
}

TEST(TerminalCharsetTest, UnderUtf8EveryByteGoesOutAsItsUtf8Glyph) {
  for (int byte = 0; byte < 256; ++byte) {
    const TerminalGlyph& glyph = GlyphsFor(Utf8)[byte];
    EXPECT_EQ(glyph.text, cp437::Utf8(static_cast<std::uint8_t>(byte))) << byte;
    // With the line-drawing set selected, lower-case ASCII letters would show as lines and shades;
    // UTF-8 has box glyphs of its own.
    EXPECT_NE(glyph.set, GraphicSet::LineDrawing) << byte;
    EXPECT_FALSE(glyph.reverse) << byte;
  }
}

// One printable byte of the set per glyph: never a control, nor in Latin-1
// a C1 control, so a data file cannot act on the terminal.
TEST(TerminalCharsetTest, EveryGlyphOfAnEightBitSetIsOnePrintableByteOfTheSet) {
  for (const TerminalCharset charset : {Ascii, Latin1}) {
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE(::testing::Message()
                   << "charset " << static_cast<int>(charset) << ", byte " << byte);
      const TerminalGlyph& glyph = GlyphsFor(charset)[byte];
      ASSERT_EQ(glyph.text.size(), 1u);
      const auto sent = static_cast<std::uint8_t>(glyph.text[0]);
      // DEL, 0x7F, falls outside both ranges, and so do the C1 controls from 0x80 to 0x9F.
      const bool ascii = sent >= 0x20 && sent <= 0x7E;
      EXPECT_TRUE(ascii || (charset == Latin1 && sent >= 0xA0)) << int{sent};
      if (glyph.set == GraphicSet::LineDrawing) {
        EXPECT_TRUE(sent >= testing::kFirstLineDrawing && sent <= testing::kLastLineDrawing);
      }
      // The blank is the only character both sets show alike.
      EXPECT_EQ(glyph.set == GraphicSet::Either, sent == ' ');
      // Reverse stands for a filled cell, so it goes with the blank alone; with a letter it would
      // show that letter's shape.
      if (glyph.reverse) {
        EXPECT_EQ(sent, ' ');
      }
    }
  }
}

TEST(TerminalCharsetTest, LatinOneSendsEveryGlyphItHoldsAsItsOwnByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp437::ToUnicode(static_cast<std::uint8_t>(byte));
    // Latin-1's bytes from 0xA0 up equal their code points, so such a glyph narrows to its byte
    // unchanged: é, U+00E9, goes out as 0xE9. Glyphs outside that range are passed over.
    if (glyph < 0xA0 || glyph > 0xFF) continue;
    EXPECT_EQ(GlyphsFor(Latin1)[byte].text, std::string(1, static_cast<char>(glyph))) << byte;
  }
}

TEST(TerminalCharsetTest, TypedLatinOneBytesAreTheirCharactersInTheCodePage) {
  EXPECT_EQ(TypedHighByte(Latin1, 0xE9), kEAcute);
  for (int byte = 0xA0; byte < 0x100; ++byte) {
    const std::optional<std::uint8_t> typed =
        TypedHighByte(Latin1, static_cast<std::uint8_t>(byte));
    // No byte is a valid answer for a character the code page lacks, but a byte that is given must
    // show the very character typed.
    if (typed) {
      EXPECT_EQ(cp437::ToUnicode(*typed), static_cast<char32_t>(byte)) << byte;
    }
  }
  EXPECT_EQ(TypedHighByte(Latin1, 0xC0), std::nullopt) << "À is not in the code page";
  for (int byte = 0x80; byte < 0xA0; ++byte) {
    EXPECT_EQ(TypedHighByte(Latin1, static_cast<std::uint8_t>(byte)), std::nullopt)
        << "C1 " << byte;
  }
  // ASCII ends at 127, so 0xE9, which is é under Latin1, gives nothing here.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    EXPECT_EQ(TypedHighByte(Ascii, static_cast<std::uint8_t>(byte)), std::nullopt) << byte;
  }
}

}  // namespace
}  // namespace verdant
