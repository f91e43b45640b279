// What the threads that help read a large file share: their signals, and
// the cores there are for them. The main thread waits for the signals the
// program handles; a helper thread starts with all of them blocked but
// those a fault raises in the thread that caused it, so that a crash there
// still reaches the handler that restores the terminal.
#pragma once

#include <csignal>

namespace verdant {

// Blocks the signals meant for the main thread while helper threads are
// started, so that they inherit the block, and unblocks them afterwards.
class MainThreadSignalsBlocked {
 public:
  MainThreadSignalsBlocked();
  ~MainThreadSignalsBlocked();
  MainThreadSignalsBlocked(const MainThreadSignalsBlocked&) = delete;
  MainThreadSignalsBlocked& operator=(const MainThreadSignalsBlocked&) = delete;

 private:
  sigset_t previous_{};
};

// The cores this process may run on (taskset narrows them), not those of
// the machine. On one core a helper thread only takes turns with the main
// thread, and costs the switches between them.
unsigned CoresAvailable();

}  // namespace verdant
