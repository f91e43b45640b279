#include "charset/cp437.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace verdant::cp437 {

namespace {

// The table keeps 16 glyphs a row, so a byte's place reads off its row and column.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0-31: the PC graphic glyphs of the control codes (0 shows blank).
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 32-127: ASCII, with the house glyph in place of DEL.
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 128-255.
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on
// The last entry standing at 255 proves the table has all 256 bytes.
static_assert(kGlyphs[255] == U'\u00A0');

// Characters a keyboard may send for a glyph whose code page 437 byte was
// drawn for more than one use; each is folded into that byte.
struct LookAlike {
  char32_t code_point;
  std::uint8_t byte;
};
constexpr LookAlike kLookAlikes[] = {
    {U'\u03B2', 225},  // Greek beta: byte 225 serves as both ß and β
    {U'\u03BC', 230},  // Greek mu, against the micro sign µ of the table
    {U'\u2126', 234},  // the ohm sign, against the Greek Omega
    {U'\u2211', 228},  // n-ary summation, against the Greek Sigma
    {U'\u03D5', 237},  // the phi symbol, against the Greek phi φ
    {U'\u2208', 238},  // element of, a common reading of byte 238
};

struct Utf8Glyph {
  std::array<char, 4> bytes{};
  std::size_t length = 0;
};

constexpr Utf8Glyph EncodeUtf8(char32_t c) {
  Utf8Glyph out;
  auto put = [&out](unsigned value) { out.bytes[out.length++] = static_cast<char>(value); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

constexpr auto kUtf8 = [] {
  std::array<Utf8Glyph, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) table[byte] = EncodeUtf8(kGlyphs[byte]);
  return table;
}();

constexpr std::size_t kPrintableAsciiFirst = 32;
constexpr std::size_t kPrintableAsciiLast = 126;
constexpr std::size_t kHighHalfFirst = 128;
constexpr std::size_t kHighHalfSize = 128;
constexpr std::size_t kLookAlikeCount = std::size(kLookAlikes);

// The typed characters beyond ASCII, sorted by code point for a binary search.
constexpr auto kTypedHigh = [] {
  std::array<LookAlike, kHighHalfSize + kLookAlikeCount> table{};
  for (std::size_t i = 0; i < kHighHalfSize; ++i) {
    table[i] = {kGlyphs[kHighHalfFirst + i], static_cast<std::uint8_t>(kHighHalfFirst + i)};
  }
  std::copy(std::begin(kLookAlikes), std::end(kLookAlikes), table.begin() + kHighHalfSize);
  std::ranges::sort(table, {}, &LookAlike::code_point);
  return table;
}();

}  // namespace

char32_t ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

std::string_view Utf8(std::uint8_t byte) {
  const Utf8Glyph& glyph = kUtf8[byte];
  return {glyph.bytes.data(), glyph.length};
}

std::optional<std::uint8_t> FromUnicode(char32_t code_point) {
  if (code_point >= kPrintableAsciiFirst && code_point <= kPrintableAsciiLast) {
    return static_cast<std::uint8_t>(code_point);
  }
  const auto found = std::ranges::lower_bound(kTypedHigh, code_point, {}, &LookAlike::code_point);
  if (found == kTypedHigh.end() || found->code_point != code_point) return std::nullopt;
  return found->byte;
}

}  // namespace verdant::cp437
