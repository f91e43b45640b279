// libFuzzer target over the field reader: reads sort and cultural records
// from arbitrary bytes until the end of data or a failure, once from memory
// and once from a file through a tiny buffer, and stops the run if the two
// readings differ. The fuzzer stands in for main here, so it is the one
// place besides main that catches FatalError.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/fatal.hpp"
#include "data/line_reader.hpp"

namespace verdant {
namespace {

// The field kinds of a record, T for a text and I for an integer.
constexpr std::string_view kSortRecordKinds = "TITTT";
constexpr std::string_view kCulturalRecordKinds = "TTTTTTTTTTTTTTT";

struct Reading {
  std::vector<std::string> fields;
  std::string failure;
  bool operator==(const Reading&) const = default;
};

Reading ReadRecords(LineReader& reader, std::string_view kinds) {
  Reading reading;
  try {
    while (!reader.AtEndOfData()) {
      for (const char kind : kinds) {
        reading.fields.push_back(kind == 'I' ? std::to_string(reader.ReadIntegerField())
                                             : reader.ReadTextField());
      }
    }
  } catch (const FatalError& failure) {
    reading.failure = failure.Message();
  }
  return reading;
}

// One scratch file for the whole run, rewritten for every input.
int ScratchFile() {
  static const int fd = [] {
    char name[] = "/tmp/verdant_reader_fuzz_XXXXXX";
    const int file = ::mkstemp(name);
    if (file < 0) std::abort();
    ::unlink(name);
    return file;
  }();
  return fd;
}

void LoadScratchFile(std::string_view bytes) {
  const int fd = ScratchFile();
  if (::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
}

void CheckBothSourcesAgree(std::string_view bytes, std::string_view kinds) {
  LineReader from_memory{std::string(bytes)};
  const Reading expected = ReadRecords(from_memory, kinds);
  LoadScratchFile(bytes);
  ::lseek(ScratchFile(), 0, SEEK_SET);
  const std::size_t buffer_size = 1 + bytes.size() % 5;
  LineReader from_file(ScratchFile(), buffer_size);
  if (ReadRecords(from_file, kinds) != expected) {
    std::fputs("the file reader and the memory reader disagree\n", stderr);
    std::abort();
  }
}

}  // namespace
}  // namespace verdant

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  verdant::CheckBothSourcesAgree(bytes, verdant::kSortRecordKinds);
  verdant::CheckBothSourcesAgree(bytes, verdant::kCulturalRecordKinds);
  return 0;
}
