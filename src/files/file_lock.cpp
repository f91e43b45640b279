#include "files/file_lock.hpp"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace verdant {
namespace {

constexpr int kLongestLockWaitMs = 10;

}  // namespace

int LockWaitMilliseconds(int attempt) {
  return std::min(1 << std::min(attempt, 4), kLongestLockWaitMs);
}

LockWait SleepingLockWait(std::function<void()> between_waits) {
  // between_waits comes after the sleep: a signal that cut the sleep short
  // is then seen before the lock is tried again, not after it is taken.
  return [between_waits = std::move(between_waits)](int attempt) {
    ::usleep(static_cast<useconds_t>(LockWaitMilliseconds(attempt)) * 1000);
    if (between_waits) between_waits();
    return true;
  };
}

// Tried without blocking, and waited for in steps: a blocking flock() could
// not be ended by a signal that came just before it.
ExclusiveLock::ExclusiveLock(int fd, const LockWait& wait) : fd_(fd) {
  for (int attempt = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0;) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      if (wait(attempt++)) continue;
      error_ = EINTR;
    } else if (errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS && errno != ENOLCK) {
      error_ = errno;
    }
    fd_ = -1;
    return;
  }
}

ExclusiveLock::~ExclusiveLock() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

}  // namespace verdant
