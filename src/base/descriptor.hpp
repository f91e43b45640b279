// An open file descriptor, closed when it goes: for code that opens a file
// for a step of its own and must not leave it open on any way out.
#pragma once

#include <unistd.h>

namespace verdant {

class Descriptor {
 public:
  // Takes the descriptor; -1 (a failed open) holds none.
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace verdant
