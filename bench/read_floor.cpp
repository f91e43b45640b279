// read_floor — reads a file front to back in 256 KiB read() calls and does
// nothing with the bytes: what any reader of the file pays at the least, the
// floor bench/report sets Verdant's search against.
//
//   read_floor FILE
//
// Prints the bytes read, so that a short read is seen.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

constexpr std::size_t kChunkBytes = std::size_t{256} * 1024;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: read_floor FILE\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  const auto chunk = std::make_unique<char[]>(kChunkBytes);
  std::uintmax_t total = 0;
  ssize_t count;
  while ((count = ::read(fd, chunk.get(), kChunkBytes)) > 0)
    total += static_cast<std::uintmax_t>(count);
  ::close(fd);
  if (count < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%ju\n", total);
  return 0;
}
