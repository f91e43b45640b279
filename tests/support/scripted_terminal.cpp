#include "support/scripted_terminal.hpp"

#include <algorithm>

namespace verdant {

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
  for (const char c : text) keys_.push_back(Key::Char(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Press(Key key) {
  keys_.push_back(key);
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Press(std::span<const Key> keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  return *this;
}

std::optional<Key> ScriptedTerminal::TakeKey() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedTerminal::AwaitKey() {
  if (keys_.empty()) throw ScriptExhausted();
}

// A script stands for keys typed after the report appeared, so nothing is
// thrown away here; tests of the report's wait queue their key after it.
bool ScriptedTerminal::KeepUp() {
  return std::find(keys_.begin(), keys_.end(), Key::Char(keycode::kBreak)) != keys_.end();
}

void ScriptedTerminal::DiscardTypeAhead() {}

}  // namespace verdant
