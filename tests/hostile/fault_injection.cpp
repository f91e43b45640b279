// A library preloaded into the real program (LD_PRELOAD) to make chosen file
// operations on one data file fail as a failing disk would, so that the
// file-fault tests see the program's own handling of them:
//
//   VERDANT_FAULT_FILE    the data file's name, e.g. bulbs2.dat
//   VERDANT_FAULT_CALL    pwrite, fsync or open
//   VERDANT_FAULT_ERRNO   the error number the call fails with, e.g. 28 (ENOSPC)
//   VERDANT_FAULT_AFTER   for pwrite: the bytes written before the failure, so
//                         the failing write first writes part of its line (0)
//
// or, for a slow disk rather than a failing one, VERDANT_FAULT_CALL=slow-read
// with VERDANT_FAULT_DELAY_MS: every read() and pread() of the file takes
// that much longer, and then reads as usual.
//
// Once a call has failed, every later one of that kind on the file fails too,
// as on a disk that stays full. Other files and calls pass through untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

struct Fault {
  std::string_view file;
  std::string_view call;
  int error_number = 0;
  long long bytes_left = 0;  // for pwrite: what still goes through
  int delay_ms = 0;          // for slow-read
};

const Fault& TheFault() {
  static const Fault fault = [] {
    Fault f;
    const char* file = std::getenv("VERDANT_FAULT_FILE");
    const char* call = std::getenv("VERDANT_FAULT_CALL");
    const char* error_number = std::getenv("VERDANT_FAULT_ERRNO");
    const char* after = std::getenv("VERDANT_FAULT_AFTER");
    const char* delay = std::getenv("VERDANT_FAULT_DELAY_MS");
    if (file == nullptr || call == nullptr) return f;
    if (error_number == nullptr && delay == nullptr) return f;
    f.file = file;
    f.call = call;
    f.error_number = error_number != nullptr ? std::atoi(error_number) : 0;
    f.bytes_left = after != nullptr ? std::atoll(after) : 0;
    f.delay_ms = delay != nullptr ? std::atoi(delay) : 0;
    return f;
  }();
  return fault;
}

std::string_view BaseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsTheFile(std::string_view path) {
  return !TheFault().file.empty() && BaseName(path) == TheFault().file;
}

bool DescriptorIsTheFile(int fd) {
  char link[64];
  char path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = ::readlink(link, path, sizeof path - 1);
  return length > 0 && IsTheFile(std::string_view(path, static_cast<std::size_t>(length)));
}

bool Faulting(std::string_view call) { return TheFault().call == call; }

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using PwriteFunction = ssize_t (*)(int, const void*, size_t, off_t);
using ReadFunction = ssize_t (*)(int, void*, size_t);
using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);
using FsyncFunction = int (*)(int);
using OpenFunction = int (*)(const char*, int, ...);

long long g_pwrite_bytes_left = -1;

ssize_t FaultyPwrite(PwriteFunction next, int fd, const void* data, size_t count, off_t offset) {
  if (!Faulting("pwrite") || !DescriptorIsTheFile(fd)) return next(fd, data, count, offset);
  if (g_pwrite_bytes_left < 0) g_pwrite_bytes_left = TheFault().bytes_left;
  if (g_pwrite_bytes_left == 0) {
    errno = TheFault().error_number;
    return -1;
  }
  const auto allowed = static_cast<size_t>(
      g_pwrite_bytes_left < static_cast<long long>(count) ? g_pwrite_bytes_left : count);
  const ssize_t written = next(fd, data, allowed, offset);
  if (written > 0) g_pwrite_bytes_left -= written;
  return written;
}

void SlowReadOf(int fd) {
  if (Faulting("slow-read") && DescriptorIsTheFile(fd)) ::usleep(TheFault().delay_ms * 1000);
}

int OpenWithMode(OpenFunction next, const char* path, int flags, std::va_list modes) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) mode = static_cast<mode_t>(va_arg(modes, int));
  if (Faulting("open") && IsTheFile(path)) {
    errno = TheFault().error_number;
    return -1;
  }
  return next(path, flags, mode);
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  static const auto next = Next<PwriteFunction>("pwrite");
  return FaultyPwrite(next, fd, data, count, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t count, off_t offset) {
  static const auto next = Next<PwriteFunction>("pwrite64");
  return FaultyPwrite(next, fd, data, count, offset);
}

ssize_t read(int fd, void* into, size_t count) {
  static const auto next = Next<ReadFunction>("read");
  SlowReadOf(fd);
  return next(fd, into, count);
}

ssize_t pread(int fd, void* into, size_t count, off_t offset) {
  static const auto next = Next<PreadFunction>("pread");
  SlowReadOf(fd);
  return next(fd, into, count, offset);
}

ssize_t pread64(int fd, void* into, size_t count, off_t offset) {
  static const auto next = Next<PreadFunction>("pread64");
  SlowReadOf(fd);
  return next(fd, into, count, offset);
}

int fsync(int fd) {
  static const auto next = Next<FsyncFunction>("fsync");
  if (Faulting("fsync") && DescriptorIsTheFile(fd)) {
    errno = TheFault().error_number;
    return -1;
  }
  return next(fd);
}

int open(const char* path, int flags, ...) {
  static const auto next = Next<OpenFunction>("open");
  std::va_list modes;
  va_start(modes, flags);
  const int fd = OpenWithMode(next, path, flags, modes);
  va_end(modes);
  return fd;
}

int open64(const char* path, int flags, ...) {
  static const auto next = Next<OpenFunction>("open64");
  std::va_list modes;
  va_start(modes, flags);
  const int fd = OpenWithMode(next, path, flags, modes);
  va_end(modes);
  return fd;
}

}  // extern "C"
