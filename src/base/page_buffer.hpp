// Buffers that begin at a page of memory. The system copies a file's bytes
// out of the page cache several times faster when they land at the same
// place in a page of memory as they hold in a page of the file, so a reader
// puts the bytes of each read at that place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace verdant {

inline constexpr std::size_t kPageBytes = 4096;

struct FreeBytes {
  void operator()(char* bytes) const { std::free(bytes); }
};
using PageAlignedBuffer = std::unique_ptr<char, FreeBytes>;

// At least size bytes, from the start of a page.
inline PageAlignedBuffer PageAlignedBytes(std::size_t size) {
  const std::size_t pages = (size + kPageBytes - 1) / kPageBytes;
  auto* const bytes = static_cast<char*>(std::aligned_alloc(kPageBytes, pages * kPageBytes));
  if (bytes == nullptr) throw std::bad_alloc();
  return PageAlignedBuffer(bytes);
}

// The place in a page-aligned buffer, in its first page, that lies where the
// byte at file_offset lies in a page of the file.
inline char* SamePlaceInPage(char* buffer, std::uint64_t file_offset) {
  return buffer + file_offset % kPageBytes;
}

}  // namespace verdant
