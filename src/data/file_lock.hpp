// The lock every program that writes a data file takes: an exclusive flock
// on the file, held while a line is placed and written, or while a mended
// copy is put in the file's place.
#pragma once

namespace verdant {

class ExclusiveLock {
 public:
  // Waits for the lock. A file system without locks (or, like NFS without
  // its lock service, one that cannot grant them: ENOLCK) still serves a
  // single program correctly, so their absence is no failure: Error() is 0
  // then too. Any other failure to take it is Error()'s error number.
  explicit ExclusiveLock(int fd);
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

  int Error() const { return error_; }

 private:
  int fd_;  // -1 when no lock is held
  int error_ = 0;
};

}  // namespace verdant
