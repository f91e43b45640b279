#include "base/search_key.hpp"

#include <algorithm>
#include <bit>

// On x86-64 a field of at most 64 start positions is searched in one step
// of 64 bytes where the processor has AVX-512BW. VERDANT_BASELINE_KERNELS
// leaves that step out, so that the steps of 8 and 16 bytes are tested on
// every machine.
#if defined(__x86_64__) && !defined(VERDANT_BASELINE_KERNELS)
#define VERDANT_KEY_WIDEST 1
#define VERDANT_KEY_WIDEST_TARGET [[gnu::target("avx512f,avx512bw,bmi")]]
#include <immintrin.h>
#endif

namespace verdant {
namespace {

char FoldByte(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  const bool lower_letter = static_cast<unsigned char>(code - 'a') < 26;
  return static_cast<char>(code - (lower_letter ? 32 : 0));
}

// A search reads every record of the file: testing eight or sixteen start
// positions per step keeps the matching small beside the reading, and with
// a short key most of a long field is passed over in a few steps.
constexpr std::size_t kWordStarts = 8;
constexpr std::size_t kBlockStarts = 16;

#if defined(VERDANT_KEY_WIDEST)
constexpr std::size_t kWidestStarts = 64;

bool ProcessorIsWidest() {
  static const bool widest = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("bmi");
  }();
  return widest;
}

VERDANT_KEY_WIDEST_TARGET inline std::uint64_t StartsBelow(std::size_t count) {
  return count >= kWidestStarts ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

VERDANT_KEY_WIDEST_TARGET inline std::uint64_t Matching(std::uint64_t looked_at, const char* bytes,
                                                        const FoldedByte& sought) {
  const __m512i folded =
      _mm512_or_si512(_mm512_maskz_loadu_epi8(looked_at, bytes),
                      _mm512_set1_epi64(static_cast<long long>(sought.case_bits)));
  return _mm512_mask_cmpeq_epi8_mask(looked_at, folded,
                                     _mm512_set1_epi64(static_cast<long long>(sought.wanted)));
}

// Whether the folded key, of at most 64 bytes, stands at start: the small
// letters there are taken as capitals.
VERDANT_KEY_WIDEST_TARGET inline bool WholeKeyAt(const char* start, const std::string& key) {
  const std::uint64_t bytes = StartsBelow(key.size());
  const __m512i there = _mm512_maskz_loadu_epi8(bytes, start);
  const std::uint64_t small_letters = _mm512_mask_cmplt_epu8_mask(
      bytes, _mm512_sub_epi8(there, _mm512_set1_epi8('a')), _mm512_set1_epi8(26));
  const __m512i folded = _mm512_mask_sub_epi8(there, small_letters, there, _mm512_set1_epi8(32));
  return _mm512_mask_cmpneq_epi8_mask(bytes, folded, _mm512_maskz_loadu_epi8(bytes, key.data())) ==
         0;
}

// The starts of a field, at most 64, in one step: the marks where the key's
// first and last bytes stand, each then compared whole. Reads only the
// field's bytes.
VERDANT_KEY_WIDEST_TARGET bool FoundInOneStep(const char* bytes, std::size_t starts,
                                              const std::string& key, const FoldedByte& first,
                                              const FoldedByte& last) {
  const std::uint64_t looked_at = StartsBelow(starts);
  std::uint64_t marks =
      Matching(looked_at, bytes, first) & Matching(looked_at, bytes + key.size() - 1, last);
  for (; marks != 0; marks &= marks - 1) {
    if (WholeKeyAt(bytes + std::countr_zero(marks), key)) return true;
  }
  return false;
}
#endif

}  // namespace

std::string FoldAsciiUpper(std::string_view text) {
  std::string folded(text.size(), '\0');
  std::transform(text.begin(), text.end(), folded.begin(), FoldByte);
  return folded;
}

SearchKey::SearchKey(std::string_view search_text) : key_(FoldAsciiUpper(search_text)) {
  if (key_.empty()) return;
  first_ = FoldedByte(key_.front());
  last_ = FoldedByte(key_.back());
}

bool SearchKey::MatchesAt(const char* start) const {
  for (std::size_t at = 0; at < key_.size(); ++at) {
    if (FoldByte(start[at]) != key_[at]) return false;
  }
  return true;
}

// Tests the first starts positions of bytes, at least kStarts of them, kStarts
// per step; the last step may overlap the one before it. A step marks the
// starts whose first and last bytes are the key's, and compares the whole key
// at each mark.
template <std::size_t kStarts, SearchKey::MatchBits kMatchBits>
bool SearchKey::FoundInSteps(const char* bytes, std::size_t starts) const {
  const std::size_t last_offset = key_.size() - 1;
  const char* const final_start = bytes + starts - kStarts;
  for (const char* start = bytes;; start += kStarts) {
    if (start > final_start) start = final_start;
    std::uint32_t marks = kMatchBits(start, first_) & kMatchBits(start + last_offset, last_);
    for (; marks != 0; marks &= marks - 1) {
      if (MatchesAt(start + std::countr_zero(marks))) return true;
    }
    if (start == final_start) return false;
  }
}

bool SearchKey::FoundIn(std::string_view field) const {
  if (key_.empty()) return true;
  if (field.size() < key_.size()) return false;
  const char* const bytes = field.data();
  const std::size_t starts = field.size() - key_.size() + 1;
#if defined(VERDANT_KEY_WIDEST)
  if (starts <= kWidestStarts && key_.size() <= kWidestStarts && ProcessorIsWidest()) {
    return FoundInOneStep(bytes, starts, key_, first_, last_);
  }
#endif
  if (starts >= kBlockStarts) return FoundInSteps<kBlockStarts, FoldedMatchBits16>(bytes, starts);
  if (starts >= kWordStarts) return FoundInSteps<kWordStarts, FoldedMatchBits8>(bytes, starts);
  for (std::size_t start = 0; start < starts; ++start) {
    if (MatchesAt(bytes + start)) return true;
  }
  return false;
}

}  // namespace verdant
