/*
 * Swaps in a handler that only records the signal's number, in state shared file-wide, so one
 * StopSignals may live at a time.
 */
#include "commands/stop_signals.hpp"

#include <signal.h>

#include <array>
#include <csignal>

namespace verdant {
namespace {

constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGINT, SIGHUP};

// The last signal wins: SIGINT after SIGTERM leaves SIGINT.
volatile std::sig_atomic_t pending_signal = 0;
std::array<struct sigaction, kStopSignals.size()> actions_before{};
std::array<bool, kStopSignals.size()> noted{};

extern "C" void NoteStopSignal(int signal_number) { pending_signal = signal_number; }

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the first handler is in, or a signal arriving during the loop would be lost.
  pending_signal = 0;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    struct sigaction action {};
    // No SA_RESTART: a blocking call that the signal interrupts returns, so
    // that the work sees the signal at once.
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Queried first without installing, so an ignored SIGHUP (nohup) never meets the handler.
    noted[i] = ::sigaction(kStopSignals[i], nullptr, &actions_before[i]) == 0 &&
               actions_before[i].sa_handler != SIG_IGN &&
               ::sigaction(kStopSignals[i], &action, nullptr) == 0;
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    if (noted[i]) ::sigaction(kStopSignals[i], &actions_before[i], nullptr);
    noted[i] = false;
  }
}

int StopSignals::Pending() { return pending_signal; }

void StopSignals::EndIfPending() {
  const int signal_number = pending_signal;
  if (signal_number == 0) return;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    if (noted[i]) ::sigaction(kStopSignals[i], &actions_before[i], nullptr);
    noted[i] = false;
  }
  // Needs the earlier actions back: SIGTERM at its default ends the process here, while
  // NoteStopSignal would merely note it again.
  std::raise(signal_number);
}

}  // namespace verdant
