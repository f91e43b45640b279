// The bytes of a data file as the field reader takes them: a window of the
// bytes not yet read, refilled from the file through a large buffer, by the
// reads of the file's reader protocol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/page_buffer.hpp"
#include "format/byte_source.hpp"
#include "format/line_reader.hpp"

namespace verdant {

// Large enough that a read() call costs little next to parsing its bytes,
// small enough to stay in the second-level cache and below the allocator's
// mmap threshold (128 KiB in glibc): a buffer in a fresh mapping made the
// first search of a process markedly slower than the later ones.
inline constexpr std::size_t kReadBufferSize = std::size_t{1} << 16;

// A file read through a buffer.
class ReadBuffer : public ByteSource {
 public:
  // Reads the open file descriptor from its current position; the caller
  // keeps the descriptor open for the buffer's life and closes it after.
  // between_reads is called before every read of the file and now and then
  // while a read is kept waiting; it may throw to end the reading.
  ReadBuffer(int fd, std::size_t buffer_size, std::function<void()> between_reads);
  ~ReadBuffer() override;

  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;

  bool Refill(Window& window) override;
  // Moves the unread bytes to the front of the buffer, at their place in a
  // page, and reads behind them.
  bool RefillBehindUnread(Window& window) override;
  void RestartAt(Window& window, std::uint64_t offset) override;

 private:
  std::size_t ReadOwn(char* into, std::size_t size);
  void SetWindow(Window& window, const char* begin, const char* end);

  void BetweenReads() const {
    if (between_reads_) between_reads_();
  }

  int fd_ = -1;
  std::function<void()> between_reads_;
  std::size_t buffer_size_ = 0;
  PageAlignedBuffer buffer_;  // the bytes of each read at their place in a page
  bool source_exhausted_ = false;
};

// The field reader of the file open on the descriptor, from its current
// position, through a buffer of the size given; between_reads as above.
LineReader ReaderOfFile(int fd, std::size_t buffer_size = kReadBufferSize,
                        std::function<void()> between_reads = {});

}  // namespace verdant
