// make_flower_files — writes a deterministic flower file for benchmarks.
//
//   make_flower_files --sort N out.dat       N SortRecords (the bulbs2.dat kind)
//   make_flower_files --cultural N out.dat   N CulturalRecords (the bulbs.dat kind)
//
// The same N always gives the same bytes. Lines end in CR LF; texts have
// realistic lengths (names ~30 bytes, uses ~25, LightColorSeason ~20), heights
// lie between 1 and 99 and classes are the three keywords. Built with
// -DVERDANT_BENCH=ON as build/<dir>/bench/make_flower_files.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "flower_file_generator.hpp"

namespace {

constexpr const char* kUsage = "usage: make_flower_files --sort|--cultural N out.dat\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string_view kind = argv[1];
  char* count_end = nullptr;
  const unsigned long long count = std::strtoull(argv[2], &count_end, 10);
  if (*count_end != '\0' || (kind != "--sort" && kind != "--cultural")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    if (kind == "--sort") {
      verdant::bench::WriteSortFile(argv[3], count);
    } else {
      verdant::bench::WriteCulturalFile(argv[3], count);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_flower_files: %s\n", failure.what());
    return 1;
  }
  return 0;
}
