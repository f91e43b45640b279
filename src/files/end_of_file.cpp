#include "files/end_of_file.hpp"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace verdant {
namespace {

ssize_t ReadRetrying(int fd, char* into, std::size_t size) {
  ssize_t count;
  do {
    count = ::read(fd, into, size);
  } while (count < 0 && errno == EINTR);
  return count;
}

// False when the file cannot be locked now and wait gave up. A file system
// without locks (or one that cannot grant them: ENOLCK) counts as locked:
// the appenders there cannot lock it either.
bool LockShared(int fd, const LockWait& wait) {
  for (int attempt = 0;; ++attempt) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (!wait(attempt)) return false;
  }
}

class SharedLock {
 public:
  SharedLock(int fd, const LockWait& wait) : fd_(LockShared(fd, wait) ? fd : -1) {}
  ~SharedLock() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
  }
  SharedLock(const SharedLock&) = delete;
  SharedLock& operator=(const SharedLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace

ssize_t ReadUpToWholeLines(int fd, char* into, std::size_t size, const LockWait& wait) {
  const ssize_t count = ReadRetrying(fd, into, size);
  if (count != 0) return count;
  const SharedLock lock(fd, wait);
  if (!lock.Held()) return 0;
  return ReadRetrying(fd, into, size);
}

}  // namespace verdant
