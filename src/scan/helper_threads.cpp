/*
 * Blocks all but the fault signals in the calling thread while an object lives, and counts the
 * cores its affinity mask allows.
 */
#include "scan/helper_threads.hpp"

#include <pthread.h>
#include <sched.h>

namespace verdant {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

}  // namespace

MainThreadSignalsBlocked::MainThreadSignalsBlocked() {
  sigset_t blocked;
  sigfillset(&blocked);
  for (const int signal_number : kFaultSignals) sigdelset(&blocked, signal_number);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

MainThreadSignalsBlocked::~MainThreadSignalsBlocked() {
  // Puts back the saved mask whole, so a signal blocked before construction stays blocked.
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

unsigned CoresAvailable() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  // Fails, for one, where the kernel's mask is wider than cpu_set_t; one core is then assumed.
  if (::sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<unsigned>(CPU_COUNT(&cores));
}

}  // namespace verdant
