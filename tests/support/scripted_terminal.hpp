// A terminal without a terminal: keys come from a script, bells are counted.
// Unit tests and fuzz targets drive whole screens through it.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <span>
#include <string_view>

#include "console/terminal.hpp"

namespace verdant {

// Thrown when the program waits for a key and the script has none left, so a
// test that expected the program to be done never hangs. Not a std::exception:
// the program's own catch of unexpected failures must let it through.
class ScriptExhausted {
 public:
  const char* what() const noexcept { return "the key script ran out"; }
};

class ScriptedTerminal : public Terminal {
 public:
  // Queues every byte of the text as a character key ("\r" is Enter).
  ScriptedTerminal& Type(std::string_view text);
  // Queues one key, for example Key::Scan(scan::kUp), or several in order.
  ScriptedTerminal& Press(Key key);
  ScriptedTerminal& Press(std::span<const Key> keys);

  std::optional<Key> TakeKey() override;
  void AwaitKey() override;
  void Bell() override { ++bells_; }
  void DiscardTypeAhead() override;
  void Pause(std::chrono::milliseconds) override {}
  // A script is typed all at once, before the program runs: a Ctrl+C in
  // it has been typed by the time the program works.
  bool KeepUp() override;

  int Bells() const { return bells_; }
  std::size_t KeysLeft() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
  int bells_ = 0;
};

}  // namespace verdant
