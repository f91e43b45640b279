/*
 * Holds a blocking exclusive flock for the object's lifetime, retrying when a signal interrupts
 * the wait.
 */
#include "data/file_lock.hpp"

#include <sys/file.h>

#include <cerrno>

namespace verdant {

ExclusiveLock::ExclusiveLock(int fd) : fd_(fd) {
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    if (errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS && errno != ENOLCK) {
      error_ = errno;
    }
    // Keeps the destructor from unlocking a lock never taken.
    fd_ = -1;
    return;
  }
}

ExclusiveLock::~ExclusiveLock() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

}  // namespace verdant
