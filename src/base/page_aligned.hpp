// Memory that starts on a page boundary, for the buffers files are read
// into: the kernel's copy out of the page cache runs several times slower
// into a buffer whose place within a page differs from the file offset's.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace verdant {

inline constexpr std::size_t kPageBytes = 4096;

struct FreePageAligned {
  void operator()(char* bytes) const { std::free(bytes); }
};
using PageAlignedBytes = std::unique_ptr<char[], FreePageAligned>;

// At least size bytes, from a page boundary; throws std::bad_alloc as new does.
inline PageAlignedBytes AllocatePageAligned(std::size_t size) {
  const std::size_t rounded = (size + kPageBytes - 1) / kPageBytes * kPageBytes;
  auto* bytes =
      static_cast<char*>(std::aligned_alloc(kPageBytes, rounded == 0 ? kPageBytes : rounded));
  if (bytes == nullptr) throw std::bad_alloc();
  return PageAlignedBytes(bytes);
}

}  // namespace verdant
