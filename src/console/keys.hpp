// Keys as the PC keyboard delivers them: a code page 437 character, or a key
// without a character, which carries its PC scan code instead.
#pragma once

#include <cstdint>

namespace verdant {

struct Key {
  std::uint8_t code = 0;  // the character, or the scan code when extended
  bool extended = false;

  static constexpr Key Char(std::uint8_t c) { return Key{c, false}; }
  static constexpr Key Scan(std::uint8_t s) { return Key{s, true}; }
  bool operator==(const Key&) const = default;
};

namespace keycode {
// Characters with a meaning of their own.
inline constexpr std::uint8_t kBreak = 3;  // Ctrl+C
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kSuspend = 26;  // Ctrl+Z
inline constexpr std::uint8_t kEscape = 27;
}  // namespace keycode

namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kCtrlLeft = 115;
inline constexpr std::uint8_t kCtrlRight = 116;
inline constexpr std::uint8_t kCtrlEnd = 117;
inline constexpr std::uint8_t kCtrlPageDown = 118;
inline constexpr std::uint8_t kCtrlHome = 119;
inline constexpr std::uint8_t kCtrlPageUp = 132;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;

// Alt with a letter: the scan code of the letter's key (Alt+Q 16 ... Alt+M 50).
constexpr std::uint8_t AltLetter(char letter) {
  constexpr std::uint8_t kCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 32) : letter;
  return kCodes[upper - 'A'];
}
constexpr bool IsAltLetter(std::uint8_t code) {
  return (code >= 16 && code <= 25) || (code >= 30 && code <= 38) || (code >= 44 && code <= 50);
}
constexpr bool IsFunctionKey(std::uint8_t code) {
  return (code >= kF1 && code <= kF10) || code == kF11 || code == kF12;
}
}  // namespace scan

}  // namespace verdant
