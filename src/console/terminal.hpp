// What the console needs from the world outside the screen model: keys, the
// bell and time. The real backend drives a Linux terminal; tests use a script.
#pragma once

#include <chrono>
#include <optional>

#include "console/keys.hpp"

namespace verdant {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Takes the next key if one is waiting; never blocks.
  virtual std::optional<Key> TakeKey() = 0;
  // Shows the screen as it stands, then blocks until a key is waiting.
  virtual void AwaitKey() = 0;
  // Sounds the bell (at the latest with the next paint).
  virtual void Bell() = 0;
  // Throws away every key typed ahead.
  virtual void DiscardTypeAhead() = 0;
  // Shows the screen, then lets the given time pass.
  virtual void Pause(std::chrono::milliseconds duration) = 0;
  // Called again and again while the program works without waiting for a
  // key, as in a long scan of a file: shows the screen when it has not been
  // shown for a while, takes in the keys typed meanwhile (they stay queued
  // for the next input) and acts on signals. True when Ctrl+C was typed:
  // the work is to end as a Break.
  virtual bool KeepUp() = 0;
};

}  // namespace verdant
