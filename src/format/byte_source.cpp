#include "format/byte_source.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "format/line_format.hpp"

namespace verdant {

// The new window starts with the old one's unread bytes, or after its end
// when all of it was read: at the same place in the data either way.
bool Window::Show(const char* begin, const char* bytes_end) {
  const std::uint64_t begin_offset = Offset();
  const auto* mark = static_cast<const char*>(
      std::memchr(begin, line_format::kEndOfDataMark, static_cast<std::size_t>(bytes_end - begin)));
  if (mark != nullptr) bytes_end = mark;
  next = begin;
  end = bytes_end;
  has_nul = std::memchr(begin, '\0', static_cast<std::size_t>(bytes_end - begin)) != nullptr;
  end_offset = begin_offset + static_cast<std::uint64_t>(bytes_end - begin);
  return mark != nullptr;
}

BytesInMemory::BytesInMemory(std::string bytes) : bytes_(std::move(bytes)) {
  bytes_.append(kWindowPadding, '\0');
}

// Before the one window the window is empty, so nothing unread is left
// behind.
bool BytesInMemory::Refill(Window& window) {
  if (shown_) return false;
  shown_ = true;
  window.Show(bytes_.data(), bytes_.data() + bytes_.size() - kWindowPadding);
  return window.next != window.end;
}

bool BytesInMemory::RefillBehindUnread(Window& window) { return Refill(window); }

void BytesInMemory::RestartAt(Window& window, std::uint64_t offset) {
  const char* const data_end = bytes_.data() + bytes_.size() - kWindowPadding;
  window = Window{};
  window.end_offset = offset;
  window.Show(std::min<const char*>(bytes_.data() + offset, data_end), data_end);
  shown_ = true;
}

}  // namespace verdant
