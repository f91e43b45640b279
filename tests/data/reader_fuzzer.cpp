// libFuzzer target over the field reader: reads sort and cultural records
// from arbitrary bytes until the end of data or a failure, from memory and
// from a file, by the general reads alone and in place where the fields
// allow, and stops the run if any two readings differ. The fuzzer stands in for main here, so it is
// the one place besides main that catches FatalError.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/fatal.hpp"
#include "data/line_reader.hpp"
#include "record_reading.hpp"

namespace verdant {
namespace {

using testing::kCulturalRecordKinds;
using testing::kSortRecordKinds;
using testing::Reading;
using testing::ReadRecords;
using testing::Reads;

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

Reading ReadFromScratchFile(std::string_view kinds, std::size_t buffer_size, Reads reads,
                            LineReader::ReadAheadUse read_ahead) {
  ::lseek(ScratchFile(), 0, SEEK_SET);
  LineReader reader(ScratchFile(), buffer_size, read_ahead);
  return ReadRecords(reader, kinds, reads);
}

// The general reads from memory against the file read through a tiny
// buffer, and against the read loop's way: in place first, through a
// buffer that records outgrow now and then, by the reader itself and ahead
// by a thread.
void CheckAllReadingsAgree(std::string_view bytes, std::string_view kinds) {
  LineReader from_memory{std::string(bytes)};
  const Reading expected = ReadRecords(from_memory, kinds, Reads::kGeneralOnly);
  LoadScratchFile(bytes);
  constexpr auto kNever = LineReader::ReadAheadUse::kNever;
  constexpr auto kAlways = LineReader::ReadAheadUse::kAlways;
  if (ReadFromScratchFile(kinds, 1 + bytes.size() % 5, Reads::kGeneralOnly, kNever) != expected) {
    std::fputs("the file reader and the memory reader disagree\n", stderr);
    std::abort();
  }
  if (ReadFromScratchFile(kinds, 1 + bytes.size() % 97, Reads::kInPlaceFirst, kNever) != expected) {
    std::fputs("the in-place reads and the general reads disagree\n", stderr);
    std::abort();
  }
  // Bigger buffers here: each one read ahead costs a hand-over between threads.
  if (ReadFromScratchFile(kinds, 16 + bytes.size() % 97, Reads::kInPlaceFirst, kAlways) !=
      expected) {
    std::fputs("the reads of a file read ahead and the general reads disagree\n", stderr);
    std::abort();
  }
  LineReader in_memory{std::string(bytes)};
  if (ReadRecords(in_memory, kinds, Reads::kInPlaceFirst) != expected) {
    std::fputs("the in-place reads from memory and the general reads disagree\n", stderr);
    std::abort();
  }
}

}  // namespace
}  // namespace verdant

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  verdant::CheckAllReadingsAgree(bytes, verdant::kSortRecordKinds);
  verdant::CheckAllReadingsAgree(bytes, verdant::kCulturalRecordKinds);
  return 0;
}
