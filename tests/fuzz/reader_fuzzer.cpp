// libFuzzer target over the field reader: reads sort and cultural records
// from arbitrary bytes until the end of data or a failure, from memory and
// from a file, by the general reads alone and in place where the fields
// allow, and stops the run if any two readings differ. It also reads the
// bytes as both data files through the read loop, plainly and as a search
// takes a large file, in chunks on several threads, with tiny buffers and
// chunks and a search the input chooses, and stops the run if the visits or
// the failures differ. The fuzzer stands in for main here, so it catches
// FatalError. It also takes the bytes at each field's start as the text of
// an integer field and stops the run if a rewriting of that number with the
// same value rounds differently.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/fatal.hpp"
#include "base/number_parse.hpp"
#include "base/search_key.hpp"
#include "files/data_files.hpp"
#include "files/read_buffer.hpp"
#include "format/line_reader.hpp"
#include "format/record_reading.hpp"
#include "format/records.hpp"
#include "scan/loop_reading.hpp"
#include "support/scratch_folder.hpp"

namespace verdant {
namespace {

using testing::kCulturalRecordKinds;
using testing::kSortRecordKinds;
using testing::Reading;
using testing::ReadRecords;
using testing::Reads;
using testing::ScratchFolder;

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

Reading ReadFromScratchFile(std::string_view kinds, std::size_t buffer_size, Reads reads) {
  ::lseek(ScratchFile(), 0, SEEK_SET);
  LineReader reader = ReaderOfFile(ScratchFile(), buffer_size);
  return ReadRecords(reader, kinds, reads);
}

// The general reads from memory against the file read through a tiny
// buffer, and against the read loop's way: in place first, through a
// buffer that records outgrow now and then.
void CheckAllReadingsAgree(std::string_view bytes, std::string_view kinds) {
  LineReader from_memory{std::string(bytes)};
  const Reading expected = ReadRecords(from_memory, kinds, Reads::kGeneralOnly);
  LoadScratchFile(bytes);
  if (ReadFromScratchFile(kinds, 1 + bytes.size() % 5, Reads::kGeneralOnly) != expected) {
    std::fputs("the file reader and the memory reader disagree\n", stderr);
    std::abort();
  }
  if (ReadFromScratchFile(kinds, 1 + bytes.size() % 97, Reads::kInPlaceFirst) != expected) {
    std::fputs("the in-place reads and the general reads disagree\n", stderr);
    std::abort();
  }
  LineReader in_memory{std::string(bytes)};
  if (ReadRecords(in_memory, kinds, Reads::kInPlaceFirst) != expected) {
    std::fputs("the in-place reads from memory and the general reads disagree\n", stderr);
    std::abort();
  }
}

// The read loop's way through a large file, in chunks, against the plain
// loop. The input's first bytes choose the tuning and the search; the rest
// is the files' body, repeated until the files are large for the buffer,
// after a first record that lets the chunks start at the body (LeadIn).

// A scratch folder for one input, removed afterwards: libFuzzer ends the
// run without the handlers that would remove one kept for the whole run.
// What the input's first bytes choose.
struct ChunkedCase {
  std::size_t chunk_size;    // 1 to 64, or 64 to 1072 by 16
  std::size_t record_room;   // 0 to 63, or 0 to 4064 by 32
  std::size_t extra_buffer;  // 0 to 16 bytes over the least
  std::size_t read_size;     // 1 to 519 by 37, or 64 KiB
  unsigned most_workers;     // 0 (the caller alone) to 3
  unsigned search;
  char sought;  // by the searches for a byte
};

constexpr std::size_t kCaseBytes = 5;

ChunkedCase CaseOf(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  return {
      .chunk_size = byte(0) < 192 ? 1 + byte(0) % 64 : 64 + (byte(0) - 192) * std::size_t{16},
      .record_room = byte(1) < 128 ? byte(1) % 64u : (byte(1) - 128) * std::size_t{32},
      .extra_buffer = byte(2) % 17u,
      .read_size = byte(2) / 17u < 14 ? 1 + byte(2) / 17u * std::size_t{37} : std::size_t{1} << 16,
      .most_workers = 1 + byte(3) % 4u,
      .search = byte(3) / 4u,
      .sought = bytes[4]};
}

// The searches the input chooses from; each safe on several threads at once.
template <typename View>
bool Matches(const ChunkedCase& chosen, const View& record) {
  const std::string_view first = record.*std::get<0>(View::kFields).member;
  switch (chosen.search % 4) {
    case 0:
      return true;
    case 1:
      return false;
    case 2:
      return first.find(chosen.sought) != std::string_view::npos;
    default:
      return (first.size() + record.Class.size()) % 2 == 0;
  }
}

// The least buffer of the tunings: that of the tests of the read loop.
constexpr std::size_t kLeastBuffer = 8;

template <typename View>
void CheckChunkedReadingAgrees(const ScratchFolder& folder, const ChunkedCase& chosen,
                               std::string_view body) {
  const std::size_t least = std::max(kLeastBuffer, testing::LeastLeadInBuffer<View>());
  const ReadTuning tuning{.buffer_size = least + chosen.extra_buffer,
                          .chunk_scan = {.chunk_size = chosen.chunk_size,
                                         .read_size = chosen.read_size,
                                         .record_room = chosen.record_room,
                                         .most_workers = chosen.most_workers,
                                         .bytes_for_each_worker = 1}};
  std::string file = testing::LeadIn<View>(tuning.buffer_size);
  do {
    file += body;
  } while (!body.empty() && file.size() <= kChunksFromBuffers * tuning.buffer_size);
  std::ofstream(folder.Path() / View::kFileName, std::ios::binary)
      .write(file.data(), static_cast<std::streamsize>(file.size()));
  const auto matches = [&](const View& record) { return Matches(chosen, record); };
  const testing::LoopReading plain =
      testing::ReadThrough<View>(folder.Path(), {}, matches, testing::Loop::kPlain);
  // The search for a byte skims the records that surely lack it.
  const std::string folded_sought = FoldAsciiUpper(std::string_view(&chosen.sought, 1));
  const SkimFilter filter{
      .folded_key = chosen.search % 4 == 2 ? std::string_view(folded_sought) : std::string_view(),
      .integer_range = std::nullopt};
  const testing::LoopReading chunked = testing::ReadThrough<View>(
      folder.Path(), tuning, matches, testing::Loop::kChunked, false, filter);
  const testing::LoopReading printed = testing::ReadThrough<View>(
      folder.Path(), tuning, matches, testing::Loop::kPrinted, false, filter);
  for (const auto& [loop, difference] :
       {std::pair{"chunked", testing::DifferenceOf(plain, chunked)},
        std::pair{"printed", testing::DifferenceOf(testing::WithoutPlaces(plain), printed)}}) {
    if (difference.empty()) continue;
    std::fprintf(stderr,
                 "the %s read loop and the plain one disagree on %s: chunks of %zu read %zu at a "
                 "time, record room %zu, buffer %zu, %u workers, search %u: %s\n",
                 loop, std::string(View::kFileName).c_str(), tuning.chunk_scan.chunk_size,
                 tuning.chunk_scan.read_size, tuning.chunk_scan.record_room, tuning.buffer_size,
                 tuning.chunk_scan.most_workers, chosen.search % 4, difference.c_str());
    std::abort();
  }
}

void CheckChunkedReadingsAgree(std::string_view bytes) {
  if (bytes.size() < kCaseBytes) return;
  const ScratchFolder folder;
  const ChunkedCase chosen = CaseOf(bytes);
  CheckChunkedReadingAgrees<SortRecordView>(folder, chosen, bytes.substr(kCaseBytes));
  CheckChunkedReadingAgrees<CulturalRecordView>(folder, chosen, bytes.substr(kCaseBytes));
}

// A power of ten held at the ends of long long, as the notation holds it: a
// rewriting of a held exponent is as far out of reach as the original.
long long HeldSum(long long a, long long b) {
  long long sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? LLONG_MAX : LLONG_MIN;
}

// The text of digits x 10^exponent with the point after the first `point`
// digits and the exponent written to make up for it.
std::string NumberText(bool negative, const std::string& digits, long long exponent,
                       std::size_t point) {
  std::string text = negative ? "-" : "";
  text.append(digits, 0, point).append(".").append(digits, point);
  // Without digits an exponent is not part of the number.
  if (!digits.empty()) {
    text += "E" + std::to_string(HeldSum(exponent, static_cast<long long>(digits.size() - point)));
  }
  return text;
}

// Zeros added before the digits, zeros added after them and taken out of
// the exponent, or the digits' own trailing zeros moved into the exponent.
struct Rewriting {
  std::size_t leading_zeros;
  std::size_t trailing_zeros;
  bool zeros_into_exponent;  // one digit is kept
};

constexpr Rewriting kRewritings[] = {
    {0, 0, false}, {0, 0, true}, {3, 0, false}, {0, 5, false}, {2, 2, true}};

// More zeros than a million: an exponent clamp that does not grow with the
// digit count shows in them.
constexpr std::size_t kLongRun = 1'100'000;

// The number the text begins with, rewritten with the same value, with the
// point at the start, in the middle and at the end of the digits: each
// rewriting must round as the number itself.
void CheckNumberRewritingsAgree(std::string_view text, bool with_long_runs) {
  const ParsedNumber number = ParseNumber(text);
  const auto expected = RoundToInteger(number);
  const auto check = [&](const std::string& digits, long long exponent, std::size_t point) {
    const std::string rewriting = NumberText(number.negative, digits, exponent, point);
    const ParsedNumber rewritten = ParseNumber(rewriting);
    if (rewritten.end != rewriting.size()) {
      std::fputs("a rewritten number is not read to its end\n", stderr);
      std::abort();
    }
    if (RoundToInteger(rewritten) != expected) {
      std::fprintf(stderr, "a rewriting of the number rounds differently: %.200s\n",
                   rewriting.c_str());
      std::abort();
    }
  };
  for (const Rewriting& rewriting : kRewritings) {
    std::string digits = std::string(rewriting.leading_zeros, '0') + number.digits;
    long long exponent = number.exponent;
    if (rewriting.zeros_into_exponent) {
      const std::size_t kept = std::max<std::size_t>(digits.find_last_not_of('0') + 1, 1);
      if (kept < digits.size()) {
        exponent = HeldSum(exponent, static_cast<long long>(digits.size() - kept));
        digits.resize(kept);
      }
    }
    digits.append(rewriting.trailing_zeros, '0');
    exponent = HeldSum(exponent, -static_cast<long long>(rewriting.trailing_zeros));
    for (const std::size_t point : {std::size_t{0}, digits.size() / 2, digits.size()}) {
      check(digits, exponent, point);
    }
  }
  // A long run costs a tenth of a second: only with the point across the
  // whole run, where the exponent written passes a million.
  if (with_long_runs) {
    const std::string zeros(kLongRun, '0');
    constexpr auto kRun = static_cast<long long>(kLongRun);
    check(zeros + number.digits, number.exponent, 0);
    check(number.digits + zeros, HeldSum(number.exponent, -kRun), number.digits.size() + kLongRun);
  }
}

// The number at the start of every field the bytes could hold: at their
// start and after each comma. Long runs only for about one input in five
// hundred, picked by its bytes whatever its length.
void CheckNumbersAgree(std::string_view bytes) {
  const bool with_long_runs = std::hash<std::string_view>{}(bytes) % 512 == 0;
  for (std::size_t start = 0; start != std::string_view::npos;) {
    CheckNumberRewritingsAgree(bytes.substr(start), with_long_runs && start == 0);
    start = bytes.find(',', start);
    if (start != std::string_view::npos) ++start;
  }
}

}  // namespace
}  // namespace verdant

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  verdant::CheckAllReadingsAgree(bytes, verdant::kSortRecordKinds);
  verdant::CheckAllReadingsAgree(bytes, verdant::kCulturalRecordKinds);
  verdant::CheckChunkedReadingsAgree(bytes);
  verdant::CheckNumbersAgree(bytes);
  return 0;
}
