/*
 * Fills a reader's window with a data file's bytes, through one page-aligned buffer that each
 * refill overwrites. Both refills read through ReadOwn and publish the bytes through SetWindow,
 * which cuts them at a byte 26. Once the file's end or that byte is met, source_exhausted_ stops
 * further reads until RestartAt clears it.
 */
#include "files/read_buffer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/page_buffer.hpp"
#include "files/end_of_file.hpp"
#include "files/file_errors.hpp"

namespace verdant {

ReadBuffer::ReadBuffer(int fd, std::size_t buffer_size, std::function<void()> between_reads)
    : fd_(fd),
      between_reads_(std::move(between_reads)),
      buffer_size_(buffer_size),
      buffer_(PageAlignedBytes(kPageBytes + buffer_size + kWindowPadding)) {
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

ReadBuffer::~ReadBuffer() = default;

bool ReadBuffer::Refill(Window& window) {
  while (!source_exhausted_) {
    char* const start = SamePlaceInPage(buffer_.get(), window.end_offset);
    const std::size_t count = ReadOwn(start, buffer_size_);
    if (count == 0) {
      source_exhausted_ = true;
      break;
    }
    SetWindow(window, start, start + count);
    // A byte 26 at the very front leaves the window empty, and the loop then ends through
    // source_exhausted_.
    if (window.next != window.end) return true;
  }
  return false;
}

bool ReadBuffer::RefillBehindUnread(Window& window) {
  if (source_exhausted_) return false;
  const auto unread = static_cast<std::size_t>(window.end - window.next);
  // With 65536 bytes of room and 100 unread, up to 65436 more are read; with none left, a read of
  // size 0 would pass for the file's end.
  if (unread >= buffer_size_) return false;
  char* const start = SamePlaceInPage(buffer_.get(), window.Offset());
  // Source and target may overlap.
  std::memmove(start, window.next, unread);
  const std::size_t count = ReadOwn(start + unread, buffer_size_ - unread);
  if (count == 0) source_exhausted_ = true;
  // Needed even when nothing was read, since the unread bytes have moved.
  SetWindow(window, start, start + unread + count);
  return count > 0;
}

void ReadBuffer::RestartAt(Window& window, std::uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) ReportFileError(errno);
  window = Window{};
  // Show counts the next window's place from here.
  window.end_offset = offset;
  source_exhausted_ = false;
}

// One read of the file; 0 at its end.
std::size_t ReadBuffer::ReadOwn(char* into, std::size_t size) {
  BetweenReads();
  const ssize_t count =
      ReadUpToWholeLines(fd_, into, size, SleepingLockWait([this] { BetweenReads(); }));
  if (count < 0) ReportFileError(errno);
  return static_cast<std::size_t>(count);
}

// After a byte 26 the file holds no more data.
void ReadBuffer::SetWindow(Window& window, const char* begin, const char* end) {
  if (window.Show(begin, end)) source_exhausted_ = true;
}

LineReader ReaderOfFile(int fd, std::size_t buffer_size, std::function<void()> between_reads) {
  return LineReader(std::make_unique<ReadBuffer>(fd, buffer_size, std::move(between_reads)));
}

}  // namespace verdant
