#include "data/record_skim.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "base/byte_kernels.hpp"
#include "data/line_format.hpp"

// VERDANT_PORTABLE_KERNELS builds the word-at-a-time steps on a processor
// with SSE2 too, so that their tests run on every machine.
#if defined(__SSE2__) && !defined(VERDANT_PORTABLE_KERNELS)
#define VERDANT_SKIM_SSE2 1
#include <emmintrin.h>
#if defined(__PCLMUL__)
#define VERDANT_SKIM_CLMUL 1
#include <wmmintrin.h>
#endif
#endif

// The steps of a skim are compiled into each of its entries below, with the
// instructions that entry may use: none stays a call of its own.
#define VERDANT_SKIM_STEP [[gnu::always_inline]] inline

// On x86-64 the skim has a second entry for processors with the bit
// instructions POPCNT, TZCNT and the VEX encodings of AVX2, chosen when it
// starts; VERDANT_BASELINE_KERNELS leaves it out, so that the first entry's
// tests run on every machine.
#if defined(VERDANT_SKIM_SSE2) && defined(__x86_64__) && !defined(VERDANT_BASELINE_KERNELS)
#define VERDANT_SKIM_BIT_INSTRUCTIONS 1
#endif

namespace verdant {
namespace {

using line_format::kCarriageReturn;
using line_format::kFieldSeparator;
using line_format::kLineFeed;
using line_format::kQuote;

// Bit i of a block's bits tells of the block's byte i.
using Bits = std::uint64_t;
constexpr int kBlockBits = static_cast<int>(kKernelBlockBytes);
static_assert(kBlockBits == 64, "a block's bits are one 64-bit word");
constexpr Bits kAllBits = ~Bits{0};

constexpr char kMinus = '-';
// As ReadPlainInteger: a longer number is not in the usual form.
constexpr int kMostDigits = 5;
// A record's integer fields are noted as bits of one word.
constexpr std::size_t kMostFields = 64;

// The bits of the first count bytes, count from 0 up (beyond 64: all).
VERDANT_SKIM_STEP Bits BitsBelow(std::ptrdiff_t count) {
  if (count <= 0) return 0;
  if (count >= kBlockBits) return kAllBits;
  return (Bits{1} << count) - 1;
}

// Bit i set when bit i - 1 of bits is; bit 0 is the carry, the top bit of
// the block before, which becomes this block's top bit for the next.
VERDANT_SKIM_STEP Bits Following(Bits bits, Bits& carry) {
  const Bits following = bits << 1 | carry;
  carry = bits >> (kBlockBits - 1);
  return following;
}

// Bit i set when an odd number of bits 0 to i are: inside a text, for the
// bits of its quotes.
VERDANT_SKIM_STEP Bits PrefixParity(Bits bits) {
#if defined(VERDANT_SKIM_CLMUL)
  // A carry-less product with all ones adds every lower bit into each bit.
  const __m128i product =
      _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
  return static_cast<Bits>(_mm_cvtsi128_si64(product));
#else
  for (int shift = 1; shift < kBlockBits; shift *= 2) bits ^= bits << shift;
  return bits;
#endif
}

VERDANT_SKIM_STEP char FoldByte(char byte) {
  const auto code = static_cast<unsigned char>(byte);
  const bool lower_letter = static_cast<unsigned char>(code - 'a') < 26;
  return static_cast<char>(code - (lower_letter ? 'a' - 'A' : 0));
}

// ---------------------------------------------------------------------------
// A block's bytes as bits, sixteen bytes a step with SSE2 and eight to a
// 64-bit word elsewhere.

#if defined(VERDANT_SKIM_SSE2)

using Lanes = __m128i;  // a lane that matches is all ones
constexpr int kLaneBytes = 16;

VERDANT_SKIM_STEP Lanes LoadLanes(const char* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

VERDANT_SKIM_STEP Lanes EveryLane(std::uint64_t word) {
  return _mm_set1_epi64x(static_cast<long long>(word));
}

VERDANT_SKIM_STEP Lanes Matching(Lanes bytes, char byte) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
}

VERDANT_SKIM_STEP Lanes Matching(Lanes bytes, const FoldedByte& sought) {
  return _mm_cmpeq_epi8(_mm_or_si128(bytes, EveryLane(sought.case_bits)), EveryLane(sought.wanted));
}

VERDANT_SKIM_STEP Lanes Both(Lanes matches, Lanes more_matches) {
  return _mm_and_si128(matches, more_matches);
}

VERDANT_SKIM_STEP Bits BitsOf(Lanes matches) {
  return static_cast<unsigned>(_mm_movemask_epi8(matches));
}

#else

using Word = std::uint64_t;
using Lanes = Word;  // the high bit of a lane's byte is set when it matches
constexpr int kLaneBytes = 8;
constexpr Word kEveryByte = 0x0101010101010101ULL;
constexpr Word kHighBits = 0x8080808080808080ULL;
constexpr Word kLowBits = ~kHighBits;

// The 8 bytes from bytes, the first in memory lowest, on either byte order.
VERDANT_SKIM_STEP Lanes LoadLanes(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The high bit of every byte of word that is zero, and of no other: the
// low seven bits of a byte carry into its high bit unless all are zero.
VERDANT_SKIM_STEP Word ZeroBytes(Word word) {
  return ~(((word & kLowBits) + kLowBits) | word) & kHighBits;
}

VERDANT_SKIM_STEP Lanes Matching(Lanes bytes, char byte) {
  return ZeroBytes(bytes ^ kEveryByte * static_cast<unsigned char>(byte));
}

VERDANT_SKIM_STEP Lanes Matching(Lanes bytes, const FoldedByte& sought) {
  return ZeroBytes((bytes | sought.case_bits) ^ sought.wanted);
}

VERDANT_SKIM_STEP Lanes Both(Lanes matches, Lanes more_matches) { return matches & more_matches; }

// The product puts byte i's high bit at bit 56 + i, and no two terms meet.
VERDANT_SKIM_STEP Bits BitsOf(Lanes matches) {
  return ((matches >> 7) * 0x0102040810204080ULL) >> 56;
}

#endif

// How much of the key a block's bits mark, by its size: its first byte, its
// first two, or its first two to be followed by the rest, looked at where
// they stand.
enum class KeyUse { kNone, kFirstByte, kFirstTwoBytes, kFirstTwoThenRest };

KeyUse KeyUseOf(std::string_view key) {
  if (key.empty()) return KeyUse::kNone;
  if (key.size() == 1) return KeyUse::kFirstByte;
  if (key.size() == 2) return KeyUse::kFirstTwoBytes;
  return KeyUse::kFirstTwoThenRest;
}

struct Key {
  std::string_view text;
  FoldedByte first;
  FoldedByte second;
};

VERDANT_SKIM_STEP Key KeyOf(std::string_view text) {
  Key key{text, {}, {}};
  if (!text.empty()) key.first = FoldedByte(text[0]);
  if (text.size() > 1) key.second = FoldedByte(text[1]);
  return key;
}

struct BlockBytes {
  Bits quotes;
  Bits commas;
  Bits line_feeds;
  Bits key_starts;  // where the key's first byte, and its second after it, stand
};

// Reads the 64 bytes from block, and the byte after them for a key of two
// bytes or more.
template <KeyUse kKey>
VERDANT_SKIM_STEP BlockBytes BytesOf(const char* block, const Key& key) {
  BlockBytes bits{};
  for (int lane = 0; lane < kBlockBits; lane += kLaneBytes) {
    const Lanes bytes = LoadLanes(block + lane);
    bits.quotes |= BitsOf(Matching(bytes, kQuote)) << lane;
    bits.commas |= BitsOf(Matching(bytes, kFieldSeparator)) << lane;
    bits.line_feeds |= BitsOf(Matching(bytes, kLineFeed)) << lane;
    if constexpr (kKey != KeyUse::kNone) {
      Lanes starts = Matching(bytes, key.first);
      if constexpr (kKey != KeyUse::kFirstByte) {
        starts = Both(starts, Matching(LoadLanes(block + lane + 1), key.second));
      }
      bits.key_starts |= BitsOf(starts) << lane;
    }
  }
  return bits;
}

// ---------------------------------------------------------------------------
// The usual form, tested for all the bytes of a block at once.
//
// Outside texts a record in its usual form holds only the commas between
// its fields, its integers and its CR LF. So a byte outside texts that is no
// comma and no line feed, a bare byte, is an integer's or the CR; then:
// - every field begins after a comma or a line feed, as an opening quote or
//   a bare byte;
// - every closing quote is followed by a comma or by a bare byte, the CR,
//   which the line feed must follow;
// - every run of bare bytes at a field's start is read as an integer, by
//   itself: a minus, digits and the comma after them, which ends the run.
// Nothing else is left that a record could hold: the bare bytes after a
// closing quote lead to the record's line feed, whose byte before is looked
// at once a record, and those at a field's start are read; a quote after a
// bare byte fails either reading. What is left per record is to count its
// commas and to place its integer fields.

// What the skim carries from one block to the next: of the last byte before
// it, as bit 0 of the block's bits.
struct Carries {
  Bits inside = 0;            // all ones when a text runs on into the block
  Bits separator = 1;         // a field starts at bit 0: the first record starts the skim
  Bits closing = 0;           // the byte before is a closing quote
  Bits before_line_feed = 0;  // the byte before is a record's CR
};

struct BlockForm {
  Bits commas;          // outside texts
  Bits line_feeds;      // outside texts: each ends a record
  Bits integer_starts;  // the fields that are no texts
  Bits faults;          // bytes that break the usual form
};

VERDANT_SKIM_STEP BlockForm FormOf(const BlockBytes& bytes, Carries& carries) {
  // Bits of opening quotes and of the texts after them.
  const Bits inside = PrefixParity(bytes.quotes) ^ carries.inside;
  carries.inside = 0 - (inside >> (kBlockBits - 1));
  const Bits opening = bytes.quotes & inside;
  const Bits closing = bytes.quotes & ~inside;
  const Bits outside = ~(inside | bytes.quotes);
  const Bits commas = bytes.commas & outside;
  const Bits line_feeds = bytes.line_feeds & outside;
  const Bits bare = outside & ~(commas | line_feeds);
  const Bits field_starts = Following(commas | line_feeds, carries.separator);
  const Bits after_closing = Following(closing, carries.closing);
  const Bits after_carriage_return = Following(bare & after_closing, carries.before_line_feed);
  const Bits faults = (field_starts & ~(opening | bare)) | (after_closing & ~(commas | bare)) |
                      (after_carriage_return & ~line_feeds);
  return {commas, line_feeds, field_starts & bare, faults};
}

// ---------------------------------------------------------------------------
// Records, from the bits of the blocks they lie in.

// What the forms make of a record in its usual form, and of the filter.
struct RecordLayout {
  std::uint32_t commas;  // between its fields
  Bits integer_fields;   // bit i set when field i is an integer
  bool filters_integer;
  int lowest;
  int highest;
};

std::optional<RecordLayout> LayoutOf(std::span<const FieldForm> forms, const SkimFilter& filter) {
  if (forms.empty() || forms.size() > kMostFields || forms.back() != FieldForm::kText) {
    return std::nullopt;
  }
  RecordLayout layout{static_cast<std::uint32_t>(forms.size() - 1), 0, false, 0, 0};
  for (std::size_t field = 0; field < forms.size(); ++field) {
    if (forms[field] == FieldForm::kInteger) layout.integer_fields |= Bits{1} << field;
  }
  if (filter.integer_range && std::popcount(layout.integer_fields) == 1) {
    layout.filters_integer = true;
    layout.lowest = filter.integer_range->first;
    layout.highest = filter.integer_range->second;
  }
  return layout;
}

// The record being skimmed, as far as its bytes have been looked at.
struct OpenRecord {
  const char* start;
  bool key_passes;
  std::uint32_t commas = 0;
  Bits integer_fields = 0;
  bool integer_passes = true;
};

template <KeyUse kKey>
class Skim {
 public:
  VERDANT_SKIM_STEP Skim(const char* start, const char* cut, const char* end,
                         const RecordLayout& layout, std::string_view key, SkimCandidate candidate)
      : cut_(cut),
        end_(end),
        layout_(layout),
        key_(KeyOf(key)),
        candidate_(candidate),
        record_{start, kKey == KeyUse::kNone} {}

  VERDANT_SKIM_STEP SkimResult Run() {
    for (const char* block = record_.start; block < end_; block += kBlockBits) {
      const BlockBytes bytes = BytesOf<kKey>(block, key_);
      const BlockForm form = FormOf(bytes, carries_);
      // The bytes before the first fault and before end.
      const Bits proved =
          BitsBelow(std::min<std::ptrdiff_t>(std::countr_zero(form.faults), end_ - block));
      if (!TakeRecords(block, bytes, form, proved) || proved != kAllBits) break;
    }
    return {record_.start, records_};
  }

 private:
  // Takes the records that end in the block's proved bytes, and what the
  // rest of them tell of the one that goes on; false where the skim stops.
  VERDANT_SKIM_STEP bool TakeRecords(const char* block, const BlockBytes& bytes,
                                     const BlockForm& form, Bits proved) {
    Bits ends = form.line_feeds & proved;
    Bits taken = 0;  // the bits of records ended
    while (true) {
      const Bits through = ends != 0 ? ((ends & (0 - ends)) << 1) - 1 : proved;
      const Bits part = through & ~taken;  // of the open record
      if (!TakeIntegers(block, form.integer_starts & part, form.commas & part)) return false;
      record_.commas += static_cast<std::uint32_t>(std::popcount(form.commas & part));
      if constexpr (kKey != KeyUse::kNone) {
        if (!record_.key_passes) record_.key_passes = HoldsKey(block, bytes.key_starts & part);
      }
      if (ends == 0) return true;
      if (!EndRecord(block + std::countr_zero(ends))) return false;
      if (record_.start >= cut_ || record_.start >= end_) return false;
      taken = through;
      ends &= ends - 1;
    }
  }

  VERDANT_SKIM_STEP bool TakeIntegers(const char* block, Bits starts, Bits commas) {
    for (; starts != 0; starts &= starts - 1) {
      const int at = std::countr_zero(starts);
      const auto before = static_cast<std::uint32_t>(std::popcount(commas & BitsBelow(at)));
      if (!TakeInteger(block + at, record_.commas + before)) return false;
    }
    return true;
  }

  // The integer at field_start, field number field of its record, read as
  // ReadPlainInteger reads one. Whether the forms have an integer there is
  // told once the record ends.
  VERDANT_SKIM_STEP bool TakeInteger(const char* field_start, std::uint32_t field) {
    if (field >= kMostFields) return false;
    const bool negative = *field_start == kMinus;
    const char* const digits = field_start + (negative ? 1 : 0);
    const DigitRun run = LeadingDigitsOf8(digits);
    if (run.count == 0 || run.count > kMostDigits || digits[run.count] != kFieldSeparator) {
      return false;
    }
    const auto magnitude = static_cast<int>(run.value);
    const int value = negative ? -magnitude : magnitude;
    if (value < INT16_MIN || value > INT16_MAX) return false;
    record_.integer_fields |= Bits{1} << field;
    if (layout_.filters_integer) {
      record_.integer_passes = value >= layout_.lowest && value <= layout_.highest;
    }
    return true;
  }

  // Whether the key stands at one of starts, within the bytes before end.
  VERDANT_SKIM_STEP bool HoldsKey(const char* block, Bits starts) const {
    if (starts == 0) return false;
    starts &= BitsBelow(end_ - block - static_cast<std::ptrdiff_t>(key_.text.size() - 1));
    if constexpr (kKey != KeyUse::kFirstTwoThenRest) {
      return starts != 0;
    } else {
      for (; starts != 0; starts &= starts - 1) {
        if (RestOfKeyAt(block + std::countr_zero(starts))) return true;
      }
      return false;
    }
  }

  VERDANT_SKIM_STEP bool RestOfKeyAt(const char* key_start) const {
    for (std::size_t at = 2; at < key_.text.size(); ++at) {
      if (FoldByte(key_start[at]) != FoldByte(key_.text[at])) return false;
    }
    return true;
  }

  // Ends the open record at its line feed: false when it is not in its
  // usual form after all.
  VERDANT_SKIM_STEP bool EndRecord(const char* line_feed) {
    if (record_.commas != layout_.commas || record_.integer_fields != layout_.integer_fields ||
        line_feed[-1] != kCarriageReturn) {
      return false;
    }
    if (record_.key_passes && record_.integer_passes) candidate_(record_.start, records_);
    ++records_;
    record_ = OpenRecord{line_feed + 1, kKey == KeyUse::kNone};
    return true;
  }

  const char* const cut_;
  const char* const end_;
  const RecordLayout& layout_;
  const Key key_;
  const SkimCandidate candidate_;
  Carries carries_;
  OpenRecord record_;
  std::uint32_t records_ = 0;
};

struct SkimArguments {
  const char* start;
  const char* cut;
  const char* end;
  const RecordLayout& layout;
  std::string_view key;
  SkimCandidate candidate;
};

template <KeyUse kKey>
SkimResult SkimWithBaseline(const SkimArguments& a) {
  return Skim<kKey>(a.start, a.cut, a.end, a.layout, a.key, a.candidate).Run();
}

#if defined(VERDANT_SKIM_BIT_INSTRUCTIONS)
template <KeyUse kKey>
[[gnu::target("popcnt,bmi,bmi2,avx2")]] SkimResult SkimWithBitInstructions(const SkimArguments& a) {
  return Skim<kKey>(a.start, a.cut, a.end, a.layout, a.key, a.candidate).Run();
}

bool HasBitInstructions() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx2");
  }();
  return has;
}
#endif

template <KeyUse kKey>
SkimResult SkimWith(const SkimArguments& arguments) {
#if defined(VERDANT_SKIM_BIT_INSTRUCTIONS)
  if (HasBitInstructions()) return SkimWithBitInstructions<kKey>(arguments);
#endif
  return SkimWithBaseline<kKey>(arguments);
}

}  // namespace

SkimResult SkimRecords(const char* start, const char* cut, const char* end,
                       std::span<const FieldForm> forms, const SkimFilter& filter,
                       SkimCandidate candidate) {
  const std::optional<RecordLayout> layout = LayoutOf(forms, filter);
  if (!layout || start >= cut) return {start, 0};
  const SkimArguments arguments{start, cut, end, *layout, filter.folded_key, candidate};
  switch (KeyUseOf(filter.folded_key)) {
    case KeyUse::kNone:
      return SkimWith<KeyUse::kNone>(arguments);
    case KeyUse::kFirstByte:
      return SkimWith<KeyUse::kFirstByte>(arguments);
    case KeyUse::kFirstTwoBytes:
      return SkimWith<KeyUse::kFirstTwoBytes>(arguments);
    case KeyUse::kFirstTwoThenRest:
      break;
  }
  return SkimWith<KeyUse::kFirstTwoThenRest>(arguments);
}

}  // namespace verdant
