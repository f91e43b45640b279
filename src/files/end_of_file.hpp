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

#include "files/file_lock.hpp"

namespace verdant {

// One read() of up to size bytes; at the end of the file, one more under
// the shared lock, waited for through wait while a writer holds the file
// (a wait given up lets the end stand as read). What read() returns (-1
// with errno set on failure).
ssize_t ReadUpToWholeLines(int fd, char* into, std::size_t size, const LockWait& wait);

}  // namespace verdant
