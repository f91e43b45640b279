// read_floor — reads a file in 256 KiB chunks and does nothing with the
// bytes: what any reader of the file pays at the least, the floor
// bench/report sets Verdant's search against.
//
//   read_floor FILE                front to back with read(), one thread
//   read_floor --threads N FILE    N threads, each pread()ing the next chunk
//                                  not yet taken, as a parallel scan reads
//
// Every buffer is page-aligned: the kernel's copy out of the page cache is
// several times slower into a buffer a few bytes off a page boundary, which
// would make the floor no floor. Prints the bytes read, so that a short read
// is seen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kChunkBytes = std::size_t{256} * 1024;
constexpr std::size_t kPageBytes = 4096;

struct FreeAligned {
  void operator()(char* bytes) const { std::free(bytes); }
};
using AlignedBuffer = std::unique_ptr<char, FreeAligned>;

AlignedBuffer PageAlignedChunk() {
  return AlignedBuffer(static_cast<char*>(std::aligned_alloc(kPageBytes, kChunkBytes)));
}

// Front to back: the bytes read, or -1.
long long ReadFrontToBack(int fd) {
  const AlignedBuffer chunk = PageAlignedChunk();
  long long total = 0;
  ssize_t count;
  while ((count = ::read(fd, chunk.get(), kChunkBytes)) > 0) total += count;
  return count < 0 ? -1 : total;
}

// Chunks claimed in turn by the threads: the bytes read, or -1.
long long ReadOnThreads(int fd, unsigned threads) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return -1;
  const auto size = static_cast<std::uint64_t>(status.st_size);
  std::atomic<std::uint64_t> next{0};
  std::atomic<long long> total{0};
  std::atomic<bool> failed{false};
  std::vector<std::thread> readers;
  for (unsigned t = 0; t < threads; ++t) {
    readers.emplace_back([&] {
      const AlignedBuffer chunk = PageAlignedChunk();
      long long mine = 0;
      for (;;) {
        const std::uint64_t offset = next.fetch_add(kChunkBytes);
        if (offset >= size) break;
        const ssize_t count = ::pread(fd, chunk.get(), kChunkBytes, static_cast<off_t>(offset));
        if (count < 0) {
          failed = true;
          break;
        }
        mine += count;
      }
      total += mine;
    });
  }
  for (std::thread& reader : readers) reader.join();
  return failed ? -1 : total.load();
}

}  // namespace

int main(int argc, char** argv) {
  unsigned threads = 0;
  const char* path = nullptr;
  if (argc == 2) {
    path = argv[1];
  } else if (argc == 4 && std::strcmp(argv[1], "--threads") == 0 && std::atoi(argv[2]) > 0) {
    threads = static_cast<unsigned>(std::atoi(argv[2]));
    path = argv[3];
  } else {
    std::fputs("usage: read_floor [--threads N] FILE\n", stderr);
    return 2;
  }
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) {
    std::perror(path);
    return 1;
  }
  const long long total = threads == 0 ? ReadFrontToBack(fd) : ReadOnThreads(fd, threads);
  ::close(fd);
  if (total < 0) {
    std::perror(path);
    return 1;
  }
  std::printf("%lld\n", total);
  return 0;
}
