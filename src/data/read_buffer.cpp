#include "data/read_buffer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

#include "data/end_of_file.hpp"
#include "data/file_errors.hpp"
#include "data/helper_threads.hpp"
#include "data/line_format.hpp"
#include "data/read_ahead.hpp"

namespace verdant {
namespace {

// A large file, and a second core to read it ahead on.
bool IsWorthReadingAhead(int fd, std::size_t buffer_size) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 &&
         static_cast<std::uintmax_t>(status.st_size) > kReadAheadFromBuffers * buffer_size &&
         CoresAvailable() >= 2;
}

}  // namespace

ReadBuffer::ReadBuffer(int fd, std::size_t buffer_size, ReadAheadUse read_ahead,
                       std::function<void()> between_reads)
    : fd_(fd),
      between_reads_(std::move(between_reads)),
      buffer_size_(buffer_size),
      buffer_(std::make_unique<char[]>(buffer_size + kWindowPadding)) {
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  switch (read_ahead) {
    case ReadAheadUse::kAlways:
      StartReadAhead();
      break;
    case ReadAheadUse::kForLargeFiles:
      read_ahead_later_ = IsWorthReadingAhead(fd, buffer_size);
      break;
    case ReadAheadUse::kNever:
      break;
  }
}

ReadBuffer::ReadBuffer(std::string bytes) : bytes_(std::move(bytes)) {
  bytes_.append(kWindowPadding, '\0');
}

ReadBuffer::~ReadBuffer() = default;

bool ReadBuffer::Refill(Window& window) {
  if (fd_ < 0) return TakeGivenBytes(window);
  while (!source_exhausted_) {
    StartReadAheadWhenDue();
    if (read_ahead_) {
      TakeStretch(window, window.end);
      if (window.next != window.end) return true;
      continue;
    }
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
  StartReadAheadWhenDue();
  if (read_ahead_) {
    if (unread > read_ahead_->CarryRoom()) return false;
    return TakeStretch(window, window.next);
  }
  if (unread >= buffer_size_) return false;
  std::memmove(buffer_.get(), window.next, unread);
  const std::size_t count = ReadOwn(buffer_.get() + unread, buffer_size_ - unread);
  if (count == 0) source_exhausted_ = true;
  SetWindow(window, buffer_.get(), buffer_.get() + unread + count);
  return count > 0;
}

void ReadBuffer::RestartAt(Window& window, std::uint64_t offset) {
  read_ahead_.reset();
  read_ahead_later_ = false;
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

void ReadBuffer::StartReadAhead() {
  try {
    // Half a buffer carried over is room enough for any usual record.
    read_ahead_ = std::make_unique<ReadAhead>(fd_, buffer_size_, buffer_size_ / 2, kWindowPadding,
                                              between_reads_);
  } catch (const std::system_error&) {
    // No thread to be had: the reader goes on reading the file itself.
  }
}

// A large file is read ahead once the reader has read its first stretches
// itself: what shows first, such as a first page of results, never waits
// for a thread to start.
void ReadBuffer::StartReadAheadWhenDue() {
  if (!read_ahead_later_ || own_reads_ < kOwnReadsBeforeReadAhead) return;
  read_ahead_later_ = false;
  StartReadAhead();
}

// One read of the file by the reader itself; 0 at its end.
std::size_t ReadBuffer::ReadOwn(char* into, std::size_t size) {
  BetweenReads();
  const ssize_t count =
      ReadUpToWholeLines(fd_, into, size, SleepingLockWait([this] { BetweenReads(); }));
  if (count < 0) ReportFileError(errno);
  ++own_reads_;
  return static_cast<std::size_t>(count);
}

// The next stretch read ahead becomes the window, with the bytes of the last
// one from keep on carried in front of it. False at the end of the file.
bool ReadBuffer::TakeStretch(Window& window, const char* keep) {
  BetweenReads();
  const ReadAhead::Stretch stretch = read_ahead_->Next(keep, window.end);
  if (stretch.file_ended) source_exhausted_ = true;
  SetWindow(window, stretch.begin, stretch.end);
  return !stretch.file_ended;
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
