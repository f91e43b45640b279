// The signals that ask the program to stop (SIGTERM, SIGINT, SIGHUP), noted
// instead of acted on while a mend must not be cut short: the work asks
// whether one came at the points where it may stop, and ends the program by
// it once the files are whole again.
#pragma once

namespace verdant {

class StopSignals {
 public:
  // Notes the signals from now on; a signal the program was started with
  // ignored stays ignored.
  StopSignals();
  // Acts on them again as before.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that came since, or 0.
  static int Pending();
  // Ends the program by the signal that came, as it would have ended at
  // once; returns when none came.
  void EndIfPending();
};

}  // namespace verdant
