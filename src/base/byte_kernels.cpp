#include "base/byte_kernels.hpp"

#include <cstring>

// VERDANT_PORTABLE_KERNELS builds the word-at-a-time kernels on a processor
// with SSE2 too, so that their tests run on every machine.
#if defined(__SSE2__) && !defined(VERDANT_PORTABLE_KERNELS)
#define VERDANT_SSE2_KERNELS 1
#include <emmintrin.h>
#endif

namespace verdant {
namespace {

using Word = std::uint64_t;
constexpr Word kEveryByte = 0x0101010101010101ULL;
constexpr Word kHighBits = 0x8080808080808080ULL;
constexpr Word kLowBits = ~kHighBits;

constexpr Word EveryByteIs(char byte) { return kEveryByte * static_cast<unsigned char>(byte); }

// Printable ASCII: from the blank up to the byte before the delete.
constexpr char kFirstPrintable = 0x20;
constexpr char kDelete = 0x7F;

constexpr bool IsPrintable(char byte) { return byte >= kFirstPrintable && byte < kDelete; }

// The 8 bytes from bytes as a word whose lowest byte is the first in memory,
// on either byte order.
Word LoadWord(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The steps every kernel but the digit run is made of, over 16 bytes at a
// time, the lanes: a lane matches when its byte, with the bits of set_bits
// set, equals wanted; matches of two kinds join in one; and bit i of the
// result of a step tells whether lane i matched.
#if defined(VERDANT_SSE2_KERNELS)

using Lanes = __m128i;  // a lane that matches is all ones

__m128i EveryLane(Word word) { return _mm_set1_epi64x(static_cast<long long>(word)); }

Lanes Load16(const char* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

// The upper eight lanes are zeros.
Lanes Load8(const char* bytes) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)); }

Lanes Matching(Lanes bytes, Word set_bits, Word wanted) {
  return _mm_cmpeq_epi8(_mm_or_si128(bytes, EveryLane(set_bits)), EveryLane(wanted));
}

Lanes Either(Lanes matches, Lanes more_matches) { return _mm_or_si128(matches, more_matches); }

unsigned BitsOf(Lanes matches) { return static_cast<unsigned>(_mm_movemask_epi8(matches)); }

// Bytes from 128 up are below the blank as signed bytes.
Lanes NotPrintable(Lanes bytes) {
  return Either(_mm_cmplt_epi8(bytes, _mm_set1_epi8(kFirstPrintable)),
                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kDelete)));
}

#else

// Two words; the high bit of a lane's byte is set when it matches.
struct Lanes {
  Word low;
  Word high;
};

Lanes Load16(const char* bytes) { return {LoadWord(bytes), LoadWord(bytes + 8)}; }

// The upper eight lanes are zeros.
Lanes Load8(const char* bytes) { return {LoadWord(bytes), 0}; }

// The high bit of every byte of word that is zero, and of no other: the
// low seven bits of a byte carry into its high bit unless all are zero.
Word ZeroBytes(Word word) { return ~(((word & kLowBits) + kLowBits) | word) & kHighBits; }

Lanes Matching(Lanes bytes, Word set_bits, Word wanted) {
  return {ZeroBytes((bytes.low | set_bits) ^ wanted), ZeroBytes((bytes.high | set_bits) ^ wanted)};
}

Lanes Either(Lanes matches, Lanes more_matches) {
  return {matches.low | more_matches.low, matches.high | more_matches.high};
}

// The high bits of the eight bytes, gathered into the eight lowest bits:
// the product puts byte i's bit at 56 + i, and no two of its terms meet.
unsigned GatherHighBits(Word high_bits) {
  return static_cast<unsigned>(((high_bits >> 7) * 0x0102040810204080ULL) >> 56);
}

unsigned BitsOf(Lanes matches) {
  return GatherHighBits(matches.low) | GatherHighBits(matches.high) << 8;
}

// The high bit of every byte of word from 128 up, below the blank, or the
// delete: adding to a byte's low seven bits carries into its high bit from
// the blank on, and from the delete's on.
Word NotPrintableBytes(Word word) {
  const Word low_bits = word & kLowBits;
  const Word from_blank = low_bits + EveryByteIs(static_cast<char>(0x80 - kFirstPrintable));
  const Word from_delete = low_bits + EveryByteIs(static_cast<char>(0x80 - kDelete));
  return (word | ~from_blank | from_delete) & kHighBits;
}

Lanes NotPrintable(Lanes bytes) {
  return {NotPrintableBytes(bytes.low), NotPrintableBytes(bytes.high)};
}

#endif

// The zeros of the upper eight lanes after Load8 may match too.
constexpr unsigned kLowerEightLanes = 0xFF;

constexpr std::size_t kStepBytes = 16;

// The bits of the 64 bytes from block that match, sixteen bytes a step.
template <typename Matches>
std::uint64_t BlockBits(const char* block, Matches matches) {
  std::uint64_t bits = 0;
  for (std::size_t step = 0; step < kKernelBlockBytes / kStepBytes; ++step) {
    const Lanes bytes = Load16(block + step * kStepBytes);
    bits |= std::uint64_t{BitsOf(matches(bytes))} << (step * kStepBytes);
  }
  return bits;
}

// The bit that tells a capital letter from its small one. Setting it in the
// bytes looked at and in the letter sought makes the letter match in either
// case with one operation per step instead of a fold of every byte.
constexpr char kCaseBit = 0x20;

bool IsLetter(char byte) {
  const auto capital = static_cast<unsigned char>(byte & ~kCaseBit);
  return capital >= 'A' && capital <= 'Z';
}

constexpr Word kZeroDigits = EveryByteIs('0');

// How many bytes of the word, from its lowest, are digits: a byte is one when
// adding to its low bits carries into the high bit from '0' on but not from
// '9' + 1 on, and its own high bit is clear.
int CountLeadingDigits(Word word) {
  const Word low_bits = word & kLowBits;
  const Word from_zero = (low_bits + kEveryByte * (0x80 - '0')) & kHighBits;
  const Word past_nine = (low_bits + kEveryByte * (0x80 - '9' - 1)) & kHighBits;
  const Word digits = from_zero & ~past_nine & ~word;
  return std::countr_zero(~digits & kHighBits) / 8;
}

// The value of the lowest count bytes of the word, all digits, count 1 to 8.
std::uint32_t ValueOfDigits(Word word, int count) {
  // The digits move to the word's top, behind zeros, and are summed in
  // pairs, fours and eights.
  Word value = (word - kZeroDigits) << (8 * (8 - count));
  value = value * 10 + (value >> 8);
  constexpr Word kPairs = 0x000000FF000000FFULL;
  value = ((value & kPairs) * (100 + (1000000ULL << 32)) +
           ((value >> 16) & kPairs) * (1 + (10000ULL << 32))) >>
          32;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::uint64_t BitsOfByte(const char* block, char c) {
  return BlockBits(block, [c](Lanes bytes) { return Matching(bytes, 0, EveryByteIs(c)); });
}

std::uint64_t BitsOfEitherByte(const char* block, char a, char b) {
  return BlockBits(block, [a, b](Lanes bytes) {
    return Either(Matching(bytes, 0, EveryByteIs(a)), Matching(bytes, 0, EveryByteIs(b)));
  });
}

DigitRun LeadingDigitsOf8(const char* bytes) {
  const Word word = LoadWord(bytes);
  const int count = CountLeadingDigits(word);
  return {count, count == 0 ? 0 : ValueOfDigits(word, count)};
}

std::size_t PrintableRun(std::string_view text, char stop, char also_stop) {
  const auto odd_lanes = [&](Lanes bytes) {
    const Lanes stops =
        Either(Matching(bytes, 0, EveryByteIs(stop)), Matching(bytes, 0, EveryByteIs(also_stop)));
    return BitsOf(Either(NotPrintable(bytes), stops));
  };
  // The first odd byte from run on, of those whose lanes are odd, the first
  // lane telling of the byte at first: the end when there is none.
  const auto first_odd = [&](unsigned odd, std::size_t first, std::size_t run) {
    odd >>= run - first;
    return odd != 0 ? run + static_cast<std::size_t>(std::countr_zero(odd)) : text.size();
  };
  const std::size_t size = text.size();
  std::size_t run = 0;
  // Whole steps, then one that ends with the text and looks again at bytes
  // before it; a text shorter than a step in halves, the same way.
  if (size >= kStepBytes) {
    for (; size - run > kStepBytes; run += kStepBytes) {
      if (const unsigned odd = odd_lanes(Load16(text.data() + run))) {
        return run + static_cast<std::size_t>(std::countr_zero(odd));
      }
    }
    return first_odd(odd_lanes(Load16(text.data() + size - kStepBytes)), size - kStepBytes, run);
  }
  constexpr std::size_t kHalfStep = kStepBytes / 2;
  if (size >= kHalfStep) {
    if (const unsigned odd = odd_lanes(Load8(text.data())) & kLowerEightLanes) {
      return static_cast<std::size_t>(std::countr_zero(odd));
    }
    const unsigned odd = odd_lanes(Load8(text.data() + size - kHalfStep)) & kLowerEightLanes;
    return first_odd(odd, size - kHalfStep, kHalfStep);
  }
  while (run < size && IsPrintable(text[run]) && text[run] != stop && text[run] != also_stop) {
    ++run;
  }
  return run;
}

FoldedByte::FoldedByte(char byte) {
  const char case_bit = IsLetter(byte) ? kCaseBit : 0;
  case_bits = EveryByteIs(case_bit);
  wanted = EveryByteIs(static_cast<char>(byte | case_bit));
}

std::uint32_t FoldedMatchBits16(const char* bytes, FoldedByte sought) {
  return BitsOf(Matching(Load16(bytes), sought.case_bits, sought.wanted));
}

std::uint32_t FoldedMatchBits8(const char* bytes, FoldedByte sought) {
  return BitsOf(Matching(Load8(bytes), sought.case_bits, sought.wanted)) & kLowerEightLanes;
}

}  // namespace verdant
