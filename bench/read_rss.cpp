// read_rss — reads a sort file with the program's read loop and prints the
// records, bytes, time, throughput and the process's peak resident memory.
//
//   read_rss path/to/bulbs2.dat
//
// Run it on files of different sizes: the peak memory stays flat because the
// reader holds one buffer and one record, whatever the file's length.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "files/data_files.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: read_rss FILE\n", stderr);
    return 2;
  }
  const std::filesystem::path path = std::filesystem::absolute(argv[1]);
  verdant::DataFiles files(path.parent_path());
  const auto start = std::chrono::steady_clock::now();
  std::size_t records = 0;
  files.OpenForReading(path.filename().string());
  files.ForEach<verdant::SortRecordView>([&](const verdant::SortRecordView&) { ++records; });
  files.CloseAllFiles();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const auto bytes = std::filesystem::file_size(path);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("records %zu  bytes %ju  seconds %.3f  MB/s %.0f  records/s %.0f  peak RSS %ld KiB\n",
              records, static_cast<std::uintmax_t>(bytes), elapsed.count(),
              bytes / elapsed.count() / 1e6, records / elapsed.count(), usage.ru_maxrss);
  return 0;
}
