// Reading a data file that other programs may be appending to. An appender
// holds an exclusive flock on the file while it writes a line, so a read
// that finds the end of the file might have come in the middle of that
// write and seen only the first part of the line. Such an end is only
// taken as the end once a read under a shared flock confirms it: the lock
// waits for the writer, and the read then finds the rest of the line. The
// lock is held for that one read and nothing else, so a reader paused at a
// page never keeps an appender waiting.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>

namespace verdant {

// Called while a writer holds the file, with the number of times it has
// been called for this wait (0 first); waits a little and returns true to
// try the lock again, false to give up the wait (the end then stands as
// read). It may also throw, to end the read altogether.
using LockWait = std::function<bool(int attempt)>;

// One read() of up to size bytes; at the end of the file, one more under
// the shared lock. What read() returns (-1 with errno set on failure).
ssize_t ReadUpToWholeLines(int fd, char* into, std::size_t size, const LockWait& wait);

// How long the attempt'th wait for a writer's lock lasts: short at first,
// since a writer holds the lock only for one write, longer later.
int LockWaitMilliseconds(int attempt);

}  // namespace verdant
