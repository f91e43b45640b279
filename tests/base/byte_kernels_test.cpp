// The byte kernels against plain byte loops over the same bytes. Every case
// puts hits at each offset of the bytes a kernel answers for, at their ends
// and past them, where a caller's padding lies and a hit must never show,
// among bytes with and without NULs and bytes above 127. Built twice: over
// the kernels this processor runs, and over the word-at-a-time ones.
#include "base/byte_kernels.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace verdant {
namespace {

using namespace std::literals;

// How far past the bytes a kernel answers for it may read, and so how far
// past them hits are planted.
constexpr std::size_t kPastEnd = kKernelBlockBytes;

// ---------------------------------------------------------------------------
// The bytes the cases are made of.

// The bytes around the hits.
struct Background {
  std::string_view name;
  std::string bytes;
  bool with_near_misses;  // and the bytes one bit away from each hit
};

const Background kBackgrounds[] = {
    {"Letters", "abcxyzABCXYZ ,", false},
    {"Nuls", std::string(1, '\0'), false},
    {"WithNuls", "\0a\0Z\0 \0\""s, false},
    {"AboveOneTwentySeven", "\x80\x81\xa2\xb0\xc1\xe1\xfa\xfe\xff", false},
    {"NearMisses", "", true},
    {"NearMissesAndNuls", std::string(1, '\0'), true},
};

// Every byte that differs from one of the hits in a single bit.
std::string NearMisses(std::string_view hits) {
  std::string misses;
  for (const char hit : hits) {
    for (int bit = 0; bit < 8; ++bit) misses.push_back(static_cast<char>(hit ^ (1 << bit)));
  }
  return misses;
}

std::string Alphabet(const Background& background, std::string_view hits) {
  return background.bytes + (background.with_near_misses ? NearMisses(hits) : "");
}

// size bytes drawn from the alphabet, the same ones for the same seed.
std::string Drawn(std::string_view alphabet, std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = alphabet[random() % alphabet.size()];
  return bytes;
}

// The byte strings a case is tried on, each of size bytes: the background
// alone; each hit at each offset in turn; every byte a hit, one hit after
// another; and hits drawn as often as each background byte.
std::vector<std::string> Arrangements(const std::string& alphabet, std::string_view hits,
                                      std::size_t size) {
  const std::string background = Drawn(alphabet, size, 1);
  std::vector<std::string> arrangements = {background};
  for (std::size_t offset = 0; offset < size; ++offset) {
    for (const char hit : hits) {
      arrangements.push_back(background);
      arrangements.back()[offset] = hit;
    }
  }
  std::string all_hits(size, '\0');
  for (std::size_t i = 0; i < size; ++i) all_hits[i] = hits[i % hits.size()];
  arrangements.push_back(all_hits);
  for (unsigned seed = 2; seed < 12; ++seed) {
    arrangements.push_back(Drawn(alphabet + std::string(hits), size, seed));
  }
  return arrangements;
}

// Shown when a check fails: the bytes in hexadecimal.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    hex += {kDigits[code >> 4], kDigits[code & 15], ' '};
  }
  return hex;
}

char FoldByte(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

// ---------------------------------------------------------------------------
// The plain loops the kernels are held against.

std::uint64_t BitsByLoop(const char* bytes, std::size_t count, auto is_hit) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (is_hit(bytes[i])) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

auto IsEither(char a, char b) {
  return [a, b](char byte) { return byte == a || byte == b; };
}

auto IsFolded(char sought) {
  return [sought](char byte) { return FoldByte(byte) == FoldByte(sought); };
}

// ---------------------------------------------------------------------------
// BitsOfByte, BitsOfEitherByte, ByteFinder and FindEitherByte.

// The pairs of bytes looked for, the first of each also alone.
const std::string kSoughtPairs[] = {
    "\"\0"s, "\"\"", "\0\0"s, "\x80\xff", "aA", ",\r",
};

TEST(BlockBits, AgreeWithALoopOverTheBlock) {
  for (const Background& background : kBackgrounds) {
    for (const std::string& pair : kSoughtPairs) {
      const char a = pair[0];
      const char b = pair[1];
      const auto arrangements =
          Arrangements(Alphabet(background, pair), pair, kKernelBlockBytes + kPastEnd);
      for (const std::string& bytes : arrangements) {
        ASSERT_EQ(BitsOfByte(bytes.data(), a),
                  BitsByLoop(bytes.data(), kKernelBlockBytes, IsEither(a, a)))
            << background.name << ", looking for " << Hex(pair.substr(0, 1)) << "in " << Hex(bytes);
        ASSERT_EQ(BitsOfEitherByte(bytes.data(), a, b),
                  BitsByLoop(bytes.data(), kKernelBlockBytes, IsEither(a, b)))
            << background.name << ", looking for " << Hex(pair) << "in " << Hex(bytes);
      }
    }
  }
}

// Range lengths around the block size, and the empty range.
constexpr std::size_t kRangeSizes[] = {0, 1, 7, 8, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200};

// Every byte of the range that is a or b, in order.
std::vector<std::size_t> HitsByLoop(const std::string& bytes, std::size_t size, char a, char b) {
  std::vector<std::size_t> hits;
  for (std::size_t i = 0; i < size; ++i) {
    if (IsEither(a, b)(bytes[i])) hits.push_back(i);
  }
  return hits;
}

// The finds of one finder, each from the byte after the last find.
template <typename Sought>
std::vector<std::size_t> HitsByFinder(const std::string& bytes, std::size_t size, Sought sought) {
  const char* const begin = bytes.data();
  const char* const end = begin + size;
  ByteFinder finder(begin, end, sought);
  std::vector<std::size_t> hits;
  for (const char* from = begin; from != end;) {
    const char* const hit = finder.Find(from);
    if (hit == end) break;
    hits.push_back(static_cast<std::size_t>(hit - begin));
    from = hit + 1;
  }
  return hits;
}

// For each `from` of 0 to size, the first of the loop's hits from it on, or
// size: a finder asked from every byte must give these.
std::vector<std::size_t> FirstHitsFrom(const std::vector<std::size_t>& hits, std::size_t size) {
  std::vector<std::size_t> first(size + 1);
  std::size_t nearest = size;
  auto hit = hits.rbegin();
  for (std::size_t from = size + 1; from-- > 0;) {
    for (; hit != hits.rend() && *hit >= from; ++hit) nearest = *hit;
    first[from] = nearest;
  }
  return first;
}

TEST(ByteFinder, FindsWhatALoopFindsInRangesOfEverySize) {
  for (const Background& background : kBackgrounds) {
    for (const std::string& pair : kSoughtPairs) {
      const std::string alphabet = Alphabet(background, pair);
      const char a = pair[0];
      const char b = pair[1];
      for (const std::size_t size : kRangeSizes) {
        for (const std::string& bytes : Arrangements(alphabet, pair, size + kPastEnd)) {
          const std::vector<std::size_t> expected = HitsByLoop(bytes, size, a, b);
          ASSERT_EQ(HitsByFinder(bytes, size, EitherByte{a, b}), expected)
              << background.name << ", " << size << " bytes, looking for " << Hex(pair) << "in "
              << Hex(bytes);
          ASSERT_EQ(HitsByFinder(bytes, size, OneByte{a}), HitsByLoop(bytes, size, a, a))
              << background.name << ", " << size << " bytes, looking for " << Hex(pair.substr(0, 1))
              << "in " << Hex(bytes);
          // A finder asked from every byte back to front, and a new one at each.
          const char* const begin = bytes.data();
          ByteFinder backwards(begin, begin + size, EitherByte{a, b});
          const std::vector<std::size_t> first_hits = FirstHitsFrom(expected, size);
          for (std::size_t from = size + 1; from-- > 0;) {
            const std::size_t first = first_hits[from];
            ASSERT_EQ(backwards.Find(begin + from) - begin, first)
                << background.name << ", " << size << " bytes, from " << from << " in "
                << Hex(bytes);
            ASSERT_EQ(FindEitherByte(begin + from, begin + size, a, b) - begin, first)
                << background.name << ", " << size << " bytes, from " << from << " in "
                << Hex(bytes);
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// LeadingDigitsOf8.

DigitRun DigitsByLoop(std::string_view bytes) {
  DigitRun run{0, 0};
  while (run.count < 8 && bytes[run.count] >= '0' && bytes[run.count] <= '9') {
    run.value = run.value * 10 + static_cast<std::uint32_t>(bytes[run.count] - '0');
    ++run.count;
  }
  return run;
}

// Runs of every length from 0 to 8, cut from these.
const std::string_view kDigitRuns[] = {"12345678", "98765432", "00000000", "99999999",
                                       "00000001", "10000000", "31415926"};

// What may follow the digits: bytes just outside '0' to '9', those with the
// high bit added to a digit, NUL and a digit past the eighth byte.
const std::string kAfterDigits[] = {"/"s, ":"s,    "\0"s,   " "s,    ","s,    "-"s,
                                    "a"s, "\xb0"s, "\xb9"s, "\x80"s, "\xff"s, "7"s};

TEST(LeadingDigitsOf8, AgreesWithALoopForRunsOfEveryLength) {
  for (const std::string_view digits : kDigitRuns) {
    for (std::size_t count = 0; count <= 8; ++count) {
      for (const std::string& after : kAfterDigits) {
        // The bytes after the one that ends the run, and past the eighth,
        // are digits: they must not count.
        const std::string bytes = std::string(digits.substr(0, count)) + after + "987654321";
        const DigitRun expected = DigitsByLoop(bytes);
        const DigitRun run = LeadingDigitsOf8(bytes.data());
        EXPECT_EQ(run.count, expected.count) << Hex(bytes);
        EXPECT_EQ(run.value, expected.value) << Hex(bytes);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// FoldedMatchBits16 and FoldedMatchBits8.

// Letters of both cases at both ends of the alphabet, the bytes just outside
// a to z and A to Z, NUL, a blank and bytes above 127, among them the
// letters with the high bit added.
const std::string_view kSoughtBytes = "AaZzMm@[`{\" \x82\x90\xc1\xe1\xda\xff"sv;
const char kSoughtNul = '\0';

TEST(FoldedMatchBits, AgreeWithALoopOverFoldedBytes) {
  const struct {
    std::string_view name;
    std::size_t width;
    std::uint32_t (*kernel)(const char*, FoldedByte);
  } kKernels[] = {{"FoldedMatchBits16", 16, FoldedMatchBits16},
                  {"FoldedMatchBits8", 8, FoldedMatchBits8}};
  std::string sought_bytes(kSoughtBytes);
  sought_bytes.push_back(kSoughtNul);
  for (const auto& kernel : kKernels) {
    for (const Background& background : kBackgrounds) {
      for (const char sought : sought_bytes) {
        // The byte and the one a case bit away, both hits for a letter.
        const std::string hits = {sought, static_cast<char>(sought ^ 0x20)};
        const auto arrangements =
            Arrangements(Alphabet(background, hits), hits, kernel.width + kPastEnd);
        for (const std::string& bytes : arrangements) {
          ASSERT_EQ(kernel.kernel(bytes.data(), FoldedByte(sought)),
                    BitsByLoop(bytes.data(), kernel.width, IsFolded(sought)))
              << kernel.name << ", " << background.name << ", looking for "
              << Hex(std::string(1, sought)) << "in " << Hex(bytes);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// PrintableRun.

// The bytes at the edges of printable ASCII on either side, those from 128
// up, and the two a run stops at.
constexpr std::string_view kRunStops = "\\\"";
const std::string kRunEnders = "\x1f\x7f\x80\xff\t\r\n"s + '\0' + std::string(kRunStops);
const std::string_view kRunBytes = " ~aZ09,\\\""sv;

std::size_t PrintableRunByLoop(std::string_view text, char stop, char also_stop) {
  std::size_t run = 0;
  while (run < text.size() && text[run] >= 0x20 && text[run] < 0x7F && text[run] != stop &&
         text[run] != also_stop) {
    ++run;
  }
  return run;
}

// Every size up to three steps and a bit, every place of one byte from each
// side of the edges, and either stop alone or both.
TEST(PrintableRun, AgreesWithALoopAtEveryPlaceOfEveryLength) {
  for (std::size_t size = 0; size <= 3 * 16 + 5; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (const char odd : kRunEnders + std::string(kRunBytes)) {
        std::string text(size, 'x');
        if (at < size) text[at] = odd;
        for (const auto& [stop, also_stop] : {std::pair{'\\', '\\'}, std::pair{'\\', '"'}}) {
          ASSERT_EQ(PrintableRun(text, stop, also_stop), PrintableRunByLoop(text, stop, also_stop))
              << "in " << Hex(text) << "stopping at " << Hex(std::string{stop, also_stop});
        }
      }
    }
  }
}

// A run reads only the bytes of its text: one cut from a longer string
// stops where the text ends, before the byte after it.
TEST(PrintableRun, EndsWithTheText) {
  const std::string bytes = std::string(40, 'a') + '\x80';
  for (std::size_t size = 0; size < 40; ++size) {
    EXPECT_EQ(PrintableRun(std::string_view(bytes).substr(0, size), '\\', '"'), size);
  }
}

}  // namespace
}  // namespace verdant
