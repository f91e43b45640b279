#include "commands/usual_line_row.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "format/line_format.hpp"

// On x86-64 the rows are made with AVX-512, whose VBMI2 drops the quotes of
// 64 bytes in one step; the quotes' parity is taken by a carry-less product.
#if defined(__x86_64__)
#define VERDANT_ROW_KERNEL 1
#define VERDANT_ROW_TARGET [[gnu::target("avx512f,avx512bw,avx512vbmi2,pclmul,popcnt")]]
#include <immintrin.h>
#endif

namespace verdant {
namespace {

using line_format::kFieldSeparator;
using line_format::kLineEnd;
using line_format::kLineFeed;
using line_format::kQuote;

#if defined(VERDANT_ROW_KERNEL)

using Bits = std::uint64_t;
constexpr std::size_t kStepBytes = 64;

constexpr char kTab = '\t';
constexpr char kBackslash = '\\';
constexpr char kMinus = '-';
constexpr char kZero = '0';
constexpr char kFirstPrintable = ' ';
constexpr char kDelete = '\x7f';
constexpr char kDigits = 10;

// The bits of the first count bytes of a step (beyond 64: all).
VERDANT_ROW_TARGET inline Bits BitsBelow(std::size_t count) {
  return count >= kStepBytes ? ~Bits{0} : (Bits{1} << count) - 1;
}

VERDANT_ROW_TARGET inline Bits Matching(__m512i bytes, char byte) {
  return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(byte));
}

VERDANT_ROW_TARGET inline Bits Digits(__m512i bytes) {
  return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8(kZero)),
                                _mm512_set1_epi8(kDigits));
}

// Bit i set when an odd number of the bits up to i are: from a text's
// opening quote to the byte before its closing one.
VERDANT_ROW_TARGET inline Bits PrefixParity(Bits bits) {
  const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(bits)),
                                               _mm_set1_epi8(static_cast<char>(0xFF)), 0);
  return static_cast<Bits>(_mm_cvtsi128_si64(product));
}

// The bytes tsv would not write as they stand: all but printable ASCII, and
// the backslash, which it escapes.
VERDANT_ROW_TARGET inline Bits NotPlain(__m512i bytes) {
  const Bits printable =
      _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8(kFirstPrintable)),
                             _mm512_set1_epi8(kDelete - kFirstPrintable));
  return ~printable | Matching(bytes, kBackslash);
}

// The row of the fields of body, a line without its CR LF, 64 bytes a step:
// each step's bytes but the quotes are stored at once, the separators made
// tabs; a text opened in one step may close in the next.
VERDANT_ROW_TARGET bool AppendRowInSteps(std::string_view body, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + body.size() + kStepBytes);  // each step stores 64 bytes
  char* to = out.data() + start;
  Bits odd = 0;               // bytes or integers the row is not made of here
  Bits open_text = 0;         // all ones when a text runs on into the step
  Bits field_start_next = 1;  // the line's first byte starts its first field
  for (std::size_t at = 0; at < body.size(); at += kStepBytes) {
    const std::size_t left = body.size() - at;
    const Bits held = BitsBelow(left);
    const __m512i bytes = _mm512_maskz_loadu_epi8(held, body.data() + at);
    // Each byte's next, none after the last.
    const __m512i next = _mm512_maskz_loadu_epi8(BitsBelow(left - 1), body.data() + at + 1);
    const Bits quotes = Matching(bytes, kQuote) & held;
    const Bits inside = PrefixParity(quotes) ^ open_text;
    open_text = 0 - (inside >> (kStepBytes - 1));
    const Bits separators = Matching(bytes, kFieldSeparator) & ~inside & held;
    const Bits field_starts = (separators << 1 | field_start_next) & held;
    field_start_next = separators >> (kStepBytes - 1);
    // An integer that does not print as written: 0 before a digit, or a
    // minus before 0 (-0 prints as 0).
    const Bits leading_zeros = Matching(bytes, kZero) & Digits(next);
    const Bits minus_zeros = Matching(bytes, kMinus) & Matching(next, kZero);
    odd |= (NotPlain(bytes) & held) | (field_starts & (leading_zeros | minus_zeros));
    const __m512i row = _mm512_mask_blend_epi8(separators, bytes, _mm512_set1_epi8(kTab));
    const Bits kept = held & ~quotes;
    _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(kept, row));
    to += std::popcount(kept);
  }
  if (odd != 0) {
    out.resize(start);
    return false;
  }
  *to++ = kLineFeed;
  out.resize(static_cast<std::size_t>(to - out.data()));
  return true;
}

#endif

}  // namespace

bool MakesRowsOfUsualLines() {
#if defined(VERDANT_ROW_KERNEL)
  static const bool makes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("pclmul") &&
           __builtin_cpu_supports("popcnt");
  }();
  return makes;
#else
  return false;
#endif
}

bool AppendTsvRowOfUsualLine(std::string_view line, std::string& out) {
  if (!line.ends_with(kLineEnd) || !MakesRowsOfUsualLines()) return false;
#if defined(VERDANT_ROW_KERNEL)
  return AppendRowInSteps(line.substr(0, line.size() - kLineEnd.size()), out);
#else
  return false;
#endif
}

}  // namespace verdant
