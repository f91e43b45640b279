// libFuzzer target over the field reader: reads sort and cultural records
// from arbitrary bytes until the end of data or a failure, from memory and
// from a file, by the general reads alone and in place where the fields
// allow, and stops the run if any two readings differ. The fuzzer stands in for main here, so it is
// the one place besides main that catches FatalError. It also takes the
// bytes at each field's start as the text of an integer field and stops the
// run if a rewriting of that number with the same value rounds differently.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.hpp"
#include "base/number_parse.hpp"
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
  verdant::CheckNumbersAgree(bytes);
  return 0;
}
