// How the fuzz targets read keys out of their input bytes: a byte 0xE0 and
// the byte after it are the key without a character that has that scan code
// (0xE0 twice is the character 0xE0); any other byte is that character's key.
#pragma once

#include <cstdint>
#include <span>

#include "console/keys.hpp"
#include "support/scripted_terminal.hpp"

namespace verdant::fuzz {

inline constexpr std::uint8_t kExtendedKeyPrefix = 0xE0;

inline void QueueKeys(ScriptedTerminal& terminal, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool prefixed = bytes[i] == kExtendedKeyPrefix && i + 1 < bytes.size();
    if (!prefixed) {
      terminal.Press(Key::Char(bytes[i]));
      continue;
    }
    const std::uint8_t code = bytes[++i];
    terminal.Press(code == kExtendedKeyPrefix ? Key::Char(code) : Key::Scan(code));
  }
}

}  // namespace verdant::fuzz
