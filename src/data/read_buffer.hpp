// The bytes of a data file as the field reader takes them: a window of the
// bytes not yet read, refilled from the file through a large buffer. The
// data ends at the physical end or at the first byte 26, whichever comes
// first; no window reaches past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/byte_kernels.hpp"

namespace verdant {

// Large enough that a read() call costs little next to parsing its bytes,
// small enough to stay in the second-level cache and below the allocator's
// mmap threshold (128 KiB in glibc): a buffer in a fresh mapping made the
// first search of a process markedly slower than the later ones.
inline constexpr std::size_t kReadBufferSize = std::size_t{1} << 16;

// The readable bytes after the end of every window, so that a block kernel
// may look from any byte of it, or from its end.
inline constexpr std::size_t kWindowPadding = kKernelBlockBytes;

// What a window holds before the first bytes are read: none, and padding.
inline constexpr char kNoBytes[kWindowPadding] = {};

// The bytes of the data in memory that are not read yet, from next to end,
// followed by kWindowPadding readable bytes that mean nothing. The reader
// moves next on as it reads.
struct Window {
  const char* next = kNoBytes;
  const char* end = kNoBytes;
  bool has_nul = false;  // which only the general reads handle
};

class ReadBuffer {
 public:
  // Reads the open file descriptor from its current position; the caller
  // keeps the descriptor open for the buffer's life and closes it after.
  // between_reads is called before every read of the file and now and then
  // while a read is kept waiting; it may throw to end the reading.
  ReadBuffer(int fd, std::size_t buffer_size, std::function<void()> between_reads);
  // Holds the given bytes as if they were a file, all in the first window
  // filled.
  explicit ReadBuffer(std::string bytes);
  ~ReadBuffer();

  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;

  // Replaces the window, read to its end, with the next bytes of the data.
  // False at the end of the data, the window then empty.
  bool Refill(Window& window);

  // Moves the unread bytes of the window to the front of the buffer and
  // reads more of the data behind them. False when no more is read: at the
  // end of the data, or when the unread bytes already fill the room there
  // is; the window then holds the same unread bytes, perhaps moved.
  bool RefillBehindUnread(Window& window);

  // Drops the window and goes on reading the file from offset, a place in
  // it counted as Offset counts. Not after the end of the data.
  void RestartAt(Window& window, std::uint64_t offset);

  // Where in the file the window's next byte is, counted from its start.
  std::uint64_t Offset(const Window& window) const {
    return end_offset_ - static_cast<std::uint64_t>(window.end - window.next);
  }

 private:
  bool TakeGivenBytes(Window& window);
  std::size_t ReadOwn(char* into, std::size_t size);
  void SetWindow(Window& window, const char* begin, const char* end);

  void BetweenReads() const {
    if (between_reads_) between_reads_();
  }

  int fd_ = -1;
  std::function<void()> between_reads_;
  std::size_t buffer_size_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::string bytes_;  // the bytes given instead of a file, and their padding
  bool source_exhausted_ = false;
  std::uint64_t end_offset_ = 0;  // where in the file the window ends
};

}  // namespace verdant
