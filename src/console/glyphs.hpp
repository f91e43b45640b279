// The code page 437 block characters the screens draw their boxes, the
// entry forms' bars and the number field's empty cells with.
#pragma once

#include <cstdint>
#include <string>

namespace verdant::glyph {

inline constexpr char kFullBlock = static_cast<char>(219);   // █
inline constexpr char kDarkShade = static_cast<char>(178);   // ▓
inline constexpr char kUpperHalf = static_cast<char>(223);   // ▀
inline constexpr char kLowerHalf = static_cast<char>(220);   // ▄
inline constexpr char kLightShade = static_cast<char>(176);  // ░

// A run of n copies of one glyph.
inline std::string Run(char glyph, int n) {
  return std::string(static_cast<std::size_t>(n), glyph);
}

}  // namespace verdant::glyph
