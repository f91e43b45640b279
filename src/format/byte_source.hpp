// Where the field reader's bytes come from: a window of the bytes not yet
// read, refilled by a source — a file read through a buffer, or bytes held
// in memory. The data ends at the physical end or at the first byte 26,
// whichever comes first; no window reaches past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_kernels.hpp"

namespace verdant {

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
  bool has_nul = false;          // which only the general reads handle
  std::uint64_t end_offset = 0;  // where end lies in the data, counted from its start

  // Where the next byte lies in the data.
  std::uint64_t Offset() const { return end_offset - static_cast<std::uint64_t>(end - next); }

  // Makes the bytes from begin to end, which follow the window's next byte
  // in the data, the window, cut at the first byte 26; true when it was cut
  // there, and the data ends.
  bool Show(const char* begin, const char* bytes_end);
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Replaces the window, read to its end, with the next bytes of the data.
  // False at the end of the data, the window then empty.
  virtual bool Refill(Window& window) = 0;

  // Keeps the unread bytes of the window and puts more of the data behind
  // them. False when no more is had: at the end of the data, or when the
  // unread bytes already fill the room there is; the window then holds the
  // same unread bytes, perhaps moved.
  virtual bool RefillBehindUnread(Window& window) = 0;

  // Drops the window and goes on from offset, a place in the data counted
  // as Window::Offset counts. Not after the end of the data.
  virtual void RestartAt(Window& window, std::uint64_t offset) = 0;
};

// Bytes held in memory, all in the first window filled.
class BytesInMemory : public ByteSource {
 public:
  explicit BytesInMemory(std::string bytes);

  bool Refill(Window& window) override;
  bool RefillBehindUnread(Window& window) override;
  void RestartAt(Window& window, std::uint64_t offset) override;

 private:
  std::string bytes_;  // and their padding
  bool shown_ = false;
};

}  // namespace verdant
