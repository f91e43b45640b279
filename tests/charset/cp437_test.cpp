/*
 * Checks the conversions between code page 437 bytes and Unicode in both directions. Going out, a
 * byte becomes a code point through ToUnicode or UTF-8 text through Utf8, and the two must agree
 * for all 256 bytes. Coming back, FromUnicode gives the byte of a typed character or nothing, and
 * is held against ToUnicode for the printable bytes. The way back is narrower: control codes and
 * their glyphs are refused.
 */
#include "charset/cp437.hpp"

#include <gtest/gtest.h>

#include <set>

#include "support/ansi_screen.hpp"

namespace verdant {
namespace {

struct GlyphCase {
  std::uint8_t byte;
  char32_t code_point;
};

// The box glyphs the screens draw, the control codes shown as glyphs, and a
// few of the upper half.
constexpr GlyphCase kGlyphCases[] = {
    {0, U' '},        {1, U'\u263A'},   {3, U'\u2665'},   {7, U'\u2022'},   {9, U'\u25CB'},
    {10, U'\u25D9'},  {13, U'\u266A'},  {27, U'\u2190'},  {29, U'\u2194'},  {31, U'\u25BC'},
    {32, U' '},       {65, U'A'},       {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'},
    {130, U'\u00E9'}, {158, U'\u20A7'}, {176, U'\u2591'}, {178, U'\u2593'}, {219, U'\u2588'},
    {220, U'\u2584'}, {223, U'\u2580'}, {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'},
};

TEST(Cp437Test, ShowsEachByteAsItsGlyph) {
  for (const GlyphCase& c : kGlyphCases) {
    SCOPED_TRACE(int{c.byte});
    EXPECT_EQ(cp437::ToUnicode(c.byte), c.code_point);
  }
}

TEST(Cp437Test, GlyphsAreDistinctApartFromTheBlankOfNul) {
  std::set<char32_t> seen;
  // Starts at 1 because bytes 0 and 32 both show as a blank: with 0 in the set, the insert at 32
  // would fail.
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_TRUE(seen.insert(cp437::ToUnicode(static_cast<std::uint8_t>(byte))).second) << byte;
  }
}

TEST(Cp437Test, Utf8OfEveryByteIsItsGlyphAndNeverAControl) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string_view utf8 = cp437::Utf8(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(testing::DecodeUtf8(utf8),
              std::vector<char32_t>{cp437::ToUnicode(static_cast<std::uint8_t>(byte))});
    for (const char c : utf8) {
      // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
      // below 0x20 without the cast.
      const auto b = static_cast<std::uint8_t>(c);
      EXPECT_FALSE(b < 0x20 || b == 0x7F) << "control byte " << int{b};
    }
  }
}

TEST(Cp437Test, TypedGlyphsOfPrintableBytesComeBackAsTheirBytes) {
  for (int byte = 32; byte < 256; ++byte) {
    if (byte == 127) continue;
    SCOPED_TRACE(byte);
    EXPECT_EQ(cp437::FromUnicode(cp437::ToUnicode(static_cast<std::uint8_t>(byte))), byte);
  }
}

TEST(Cp437Test, ControlsAndTheirGlyphsAreNeverTypedCharacters) {
  for (int byte = 0; byte < 32; ++byte) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(cp437::FromUnicode(static_cast<char32_t>(byte)), std::nullopt);
    // The glyph of byte 0 is the blank, which typed is byte 32, so it is left out here.
    if (byte > 0) {
      EXPECT_EQ(cp437::FromUnicode(cp437::ToUnicode(static_cast<std::uint8_t>(byte))),
                std::nullopt);
    }
  }
  EXPECT_EQ(cp437::FromUnicode(0x7F), std::nullopt);
  EXPECT_EQ(cp437::FromUnicode(U'\u2302'), std::nullopt);  // ⌂, the glyph of DEL
}

TEST(Cp437Test, TypedCharactersOutsideTheCodePageHaveNoByte) {
  // U+0080 would fit in a byte, yet byte 128 is Ç, so its number must not pass through as the
  // byte.
  for (const char32_t c : {U'\u20AC', U'\u00C0', U'\u4E2D', U'\U0001F600', U'\u0080'}) {
    EXPECT_EQ(cp437::FromUnicode(c), std::nullopt) << static_cast<unsigned>(c);
  }
}

TEST(Cp437Test, LookAlikesFoldIntoTheirBytes) {
  // Byte 225 shows as U+00DF, so this folding goes one way: a typed β is shown as ß.
  EXPECT_EQ(cp437::FromUnicode(U'\u03B2'), 225);  // β
  EXPECT_EQ(cp437::FromUnicode(U'\u03BC'), 230);  // μ
  EXPECT_EQ(cp437::FromUnicode(U'\u2126'), 234);  // Ω, ohm sign
}

}  // namespace
}  // namespace verdant
