// The lock every program that writes a data file takes: an exclusive flock
// on the file, held while a line is placed and written, or while a mended
// copy is put in the file's place.
#pragma once

#include <functional>

namespace verdant {

// Called while another program holds a lock that is wanted, with the number
// of times it has been called for this wait (0 first); waits a little and
// returns true to try the lock again, false to give up the wait. It may
// also throw, to end the work that wanted the lock: a wait is never beyond
// the reach of a signal or of Ctrl+C.
using LockWait = std::function<bool(int attempt)>;

// How long the attempt'th wait for a writer's lock lasts: short at first,
// since a writer holds the lock only for one write, longer later.
int LockWaitMilliseconds(int attempt);

// A wait of LockWaitMilliseconds that calls between_waits after it, if given.
LockWait SleepingLockWait(std::function<void()> between_waits = {});

class ExclusiveLock {
 public:
  // Waits for the lock, through wait while another program holds it. A file
  // system without locks (or, like NFS without its lock service, one that
  // cannot grant them: ENOLCK) still serves a single program correctly, so
  // their absence is no failure: Error() is 0 then too. A wait given up is
  // EINTR; any other failure to take it is Error()'s error number.
  ExclusiveLock(int fd, const LockWait& wait);
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  int Error() const { return error_; }

 private:
  int fd_;  // -1 when no lock is held
  int error_ = 0;
};

}  // namespace verdant
