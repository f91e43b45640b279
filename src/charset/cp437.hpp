// Code page 437, the character set of the screen, against Unicode: the glyph
// each byte shows on a Unicode terminal, and the byte a typed character gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace verdant::cp437 {

// The code point of the glyph a byte shows. Bytes 1-31 and 127 show their
// PC graphic glyphs (☺ ... ▼, ⌂), never act as controls; byte 0 shows blank.
char32_t ToUnicode(std::uint8_t byte);

// The UTF-8 encoding of that glyph, ready to be sent to the terminal.
std::string_view Utf8(std::uint8_t byte);

// The byte for a typed character: printable ASCII as itself, and the glyphs
// of bytes 128-255 (with a few look-alikes). Control codes and the glyphs of
// bytes 0-31 and 127 have no byte here, since as keys those bytes are controls.
std::optional<std::uint8_t> FromUnicode(char32_t code_point);

}  // namespace verdant::cp437
