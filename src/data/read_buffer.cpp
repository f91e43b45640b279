#include "data/read_buffer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "data/end_of_file.hpp"
#include "data/file_errors.hpp"
#include "data/line_format.hpp"

namespace verdant {

ReadBuffer::ReadBuffer(int fd, std::size_t buffer_size, std::function<void()> between_reads)
    : fd_(fd),
      between_reads_(std::move(between_reads)),
      buffer_size_(buffer_size),
      buffer_(std::make_unique<char[]>(buffer_size + kWindowPadding)) {
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

ReadBuffer::ReadBuffer(std::string bytes) : bytes_(std::move(bytes)) {
  bytes_.append(kWindowPadding, '\0');
}

ReadBuffer::~ReadBuffer() = default;

bool ReadBuffer::Refill(Window& window) {
  if (fd_ < 0) return TakeGivenBytes(window);
  while (!source_exhausted_) {
    const std::size_t count = ReadOwn(buffer_.get(), buffer_size_);
    if (count == 0) {
      source_exhausted_ = true;
      break;
    }
    SetWindow(window, buffer_.get(), buffer_.get() + count);
    if (window.next != window.end) return true;
  }
  return false;
}

bool ReadBuffer::RefillBehindUnread(Window& window) {
  if (source_exhausted_) return false;
  if (fd_ < 0) return TakeGivenBytes(window);
  const auto unread = static_cast<std::size_t>(window.end - window.next);
  if (unread >= buffer_size_) return false;
  std::memmove(buffer_.get(), window.next, unread);
  const std::size_t count = ReadOwn(buffer_.get() + unread, buffer_size_ - unread);
  if (count == 0) source_exhausted_ = true;
  SetWindow(window, buffer_.get(), buffer_.get() + unread + count);
  return count > 0;
}

void ReadBuffer::RestartAt(Window& window, std::uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) ReportFileError(errno);
  window = Window{};
  end_offset_ = offset;
  source_exhausted_ = false;
}

// The bytes given instead of a file make the first window, and the last:
// before it the window is empty, so nothing unread is left behind.
bool ReadBuffer::TakeGivenBytes(Window& window) {
  if (source_exhausted_) return false;
  SetWindow(window, bytes_.data(), bytes_.data() + bytes_.size() - kWindowPadding);
  source_exhausted_ = true;
  return window.next != window.end;
}

// One read of the file; 0 at its end.
std::size_t ReadBuffer::ReadOwn(char* into, std::size_t size) {
  BetweenReads();
  const ssize_t count =
      ReadUpToWholeLines(fd_, into, size, SleepingLockWait([this] { BetweenReads(); }));
  if (count < 0) ReportFileError(errno);
  return static_cast<std::size_t>(count);
}

// Cuts the window at the first byte 26, after which the source is done. The
// new window starts with the old one's unread bytes, or after its end when
// all of it was read: at the same place in the file either way.
void ReadBuffer::SetWindow(Window& window, const char* begin, const char* end) {
  const std::uint64_t begin_offset = Offset(window);
  if (const auto* mark = std::memchr(begin, line_format::kEndOfDataMark, end - begin)) {
    end = static_cast<const char*>(mark);
    source_exhausted_ = true;
  }
  window = {.next = begin, .end = end, .has_nul = std::memchr(begin, '\0', end - begin) != nullptr};
  end_offset_ = begin_offset + static_cast<std::uint64_t>(end - begin);
}

}  // namespace verdant
