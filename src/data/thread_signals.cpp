/*
 * Holds back signals on the constructing thread for the object's lifetime; threads started
 * meanwhile inherit the mask. Destroy it on the same thread, since pthread_sigmask acts on the
 * caller.
 */
#include "data/thread_signals.hpp"

#include <pthread.h>

namespace verdant {
namespace {

// These stay deliverable, because a fault raised while its signal is blocked has undefined
// results.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

}  // namespace

MainThreadSignalsBlocked::MainThreadSignalsBlocked() {
  sigset_t blocked;
  sigfillset(&blocked);
  for (const int signal_number : kFaultSignals) sigdelset(&blocked, signal_number);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

MainThreadSignalsBlocked::~MainThreadSignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace verdant
