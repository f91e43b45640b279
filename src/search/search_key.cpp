#include "search/search_key.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace verdant {
namespace {

char FoldByte(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  const bool lower_letter = static_cast<unsigned char>(code - 'a') < 26;
  return static_cast<char>(code - (lower_letter ? 32 : 0));
}

// Eight bytes at a time in one integer: a search reads every record of the
// file, and testing eight start positions per step keeps the matching small
// beside the reading.
using Word = std::uint64_t;
constexpr std::size_t kWordBytes = sizeof(Word);
constexpr Word kOnes = 0x0101010101010101ULL;
constexpr Word kHighBits = 0x8080808080808080ULL;
constexpr Word kLowBits = 0x7f7f7f7f7f7f7f7fULL;

constexpr Word EveryByte(unsigned char byte) { return kOnes * byte; }

Word Load(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// The bit that tells a capital letter from its small one. Setting it in both
// the field and the key byte makes a letter match in either case, with one
// operation per word instead of a fold of every byte.
constexpr unsigned char kCaseBit = 0x20;

bool IsCapitalLetter(char byte) { return byte >= 'A' && byte <= 'Z'; }

// The high bit of every byte that is zero, and of no other.
Word ZeroBytes(Word word) { return ~(((word & kLowBits) + kLowBits) | word) & kHighBits; }

// The offset of the first marked byte in memory order.
std::size_t FirstMarkedByte(Word marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  }
}

// Clears the mark FirstMarkedByte found.
Word WithoutFirstMark(Word marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return marks & (marks - 1);
  } else {
    return marks & ~(kHighBits & (Word{1} << (63 - std::countl_zero(marks))));
  }
}

}  // namespace

std::string FoldAsciiUpper(std::string_view text) {
  std::string folded(text.size(), '\0');
  std::transform(text.begin(), text.end(), folded.begin(), FoldByte);
  return folded;
}

SearchKey::SearchKey(std::string_view search_text) : key_(FoldAsciiUpper(search_text)) {
  if (key_.empty()) return;
  first_ = WordProbe(key_.front());
  last_ = WordProbe(key_.back());
}

// A letter of the key is probed with the case bit set on both sides; any
// other byte exactly. The probe only picks candidates, which MatchesAt then
// compares byte by byte.
SearchKey::WordProbe::WordProbe(char key_byte) {
  const unsigned char case_bit = IsCapitalLetter(key_byte) ? kCaseBit : 0;
  case_bits = EveryByte(case_bit);
  wanted = EveryByte(static_cast<unsigned char>(key_byte) | case_bit);
}

std::uint64_t SearchKey::WordProbe::Marks(const char* bytes) const {
  return ZeroBytes((Load(bytes) | case_bits) ^ wanted);
}

bool SearchKey::MatchesAt(const char* start) const {
  for (std::size_t at = 0; at < key_.size(); ++at) {
    if (FoldByte(start[at]) != key_[at]) return false;
  }
  return true;
}

// Marks the starts among start .. start + 7 whose first and last bytes are
// the key's, then compares the whole key at each mark.
bool SearchKey::FoundInWord(const char* start) const {
  Word marks = first_.Marks(start) & last_.Marks(start + key_.size() - 1);
  for (; marks != 0; marks = WithoutFirstMark(marks)) {
    if (MatchesAt(start + FirstMarkedByte(marks))) return true;
  }
  return false;
}

#if defined(__SSE2__)
// Sixteen starts per step, for fields long enough: with a short key most of
// a long field is passed over in a few steps.
constexpr std::size_t kBlockBytes = 16;

// Tests the first starts positions of bytes, at least sixteen of them; the
// last step may overlap the one before it.
bool SearchKey::FoundInBlocks(const char* bytes, std::size_t starts) const {
  const auto every_byte = [](std::uint64_t word) {
    return _mm_set1_epi64x(static_cast<long long>(word));
  };
  const __m128i first_case = every_byte(first_.case_bits);
  const __m128i first_wanted = every_byte(first_.wanted);
  const __m128i last_case = every_byte(last_.case_bits);
  const __m128i last_wanted = every_byte(last_.wanted);
  const auto probe = [](const char* at, __m128i case_bits, __m128i wanted) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_cmpeq_epi8(_mm_or_si128(chunk, case_bits), wanted);
  };
  const std::size_t last_offset = key_.size() - 1;
  const char* const final_start = bytes + starts - kBlockBytes;
  for (const char* start = bytes;; start += kBlockBytes) {
    if (start > final_start) start = final_start;
    auto marks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(probe(start, first_case, first_wanted),
                                        probe(start + last_offset, last_case, last_wanted))));
    for (; marks != 0; marks &= marks - 1) {
      if (MatchesAt(start + std::countr_zero(marks))) return true;
    }
    if (start == final_start) return false;
  }
}
#endif

bool SearchKey::FoundIn(std::string_view field) const {
  if (key_.empty()) return true;
  if (field.size() < key_.size()) return false;
  const char* const bytes = field.data();
  const std::size_t starts = field.size() - key_.size() + 1;
  if (starts < kWordBytes) {
    for (std::size_t start = 0; start < starts; ++start) {
      if (MatchesAt(bytes + start)) return true;
    }
    return false;
  }
#if defined(__SSE2__)
  if (starts >= kBlockBytes) return FoundInBlocks(bytes, starts);
#endif
  std::size_t start = 0;
  for (; start + kWordBytes <= starts; start += kWordBytes) {
    if (FoundInWord(bytes + start)) return true;
  }
  // The last starts, in one word that may overlap the starts already tested.
  return start < starts && FoundInWord(bytes + starts - kWordBytes);
}

}  // namespace verdant
