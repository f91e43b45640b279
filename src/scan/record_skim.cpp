#include "scan/record_skim.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <tuple>

#include "base/byte_kernels.hpp"
#include "format/in_place_reader.hpp"
#include "format/line_format.hpp"

// VERDANT_PORTABLE_KERNELS builds the word-at-a-time steps on a processor
// with SSE2 too, so that their tests run on every machine.
#if defined(__SSE2__) && !defined(VERDANT_PORTABLE_KERNELS)
#define VERDANT_SKIM_SSE2 1
#include <emmintrin.h>
#endif

// The steps of a skim are compiled into each of its entries below, with the
// instructions that entry may use: none stays a call of its own.
#define VERDANT_SKIM_STEP [[gnu::always_inline]] inline

// On x86-64 the skim has two more entries, chosen when it first runs: for
// processors with AVX2, PCLMUL, POPCNT and BMI, whose blocks are classified
// 32 bytes a step and the quotes' parity taken by a carry-less product; and
// for those with AVX-512BW and a fast PEXT besides, which proves whole
// blocks (see WidestSkim). VERDANT_BASELINE_KERNELS leaves both out, so that
// the SSE2 entry's tests run on every machine.
#if defined(VERDANT_SKIM_SSE2) && defined(__x86_64__) && !defined(VERDANT_BASELINE_KERNELS)
#define VERDANT_SKIM_WIDE 1
#define VERDANT_SKIM_WIDE_TARGET [[gnu::target("avx2,pclmul,popcnt,bmi,bmi2")]]
#include <immintrin.h>
#endif

namespace verdant {
namespace {

using line_format::kCarriageReturn;
using line_format::kEndOfDataMark;
using line_format::kFieldSeparator;
using line_format::kLineEnd;
using line_format::kLineFeed;
using line_format::kQuote;

// The skim's bytes end at the first NUL or byte 26, which only the general
// reads read.
constexpr char kNul = '\0';

// Bit i of a block's bits tells of the block's byte i.
using Bits = std::uint64_t;
constexpr int kBlockBits = static_cast<int>(kKernelBlockBytes);
static_assert(kBlockBits == 64, "a block's bits are one 64-bit word");
constexpr Bits kAllBits = ~Bits{0};

constexpr char kMinus = '-';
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
  for (int shift = 1; shift < kBlockBits; shift *= 2) bits ^= bits << shift;
  return bits;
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

VERDANT_SKIM_STEP Lanes Either(Lanes matches, Lanes more_matches) {
  return _mm_or_si128(matches, more_matches);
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

VERDANT_SKIM_STEP Lanes Either(Lanes matches, Lanes more_matches) { return matches | more_matches; }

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
  Bits key_starts;    // where the key's first byte, and its second after it, stand
  Bits ends_of_data;  // NULs and bytes 26, where the skim's bytes end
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
    bits.ends_of_data |= BitsOf(Either(Matching(bytes, kEndOfDataMark), Matching(bytes, kNul)))
                         << lane;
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
  Bits field_starts;
  Bits bare;
  Bits carriage_returns;  // the bare bytes after closing quotes, each a record's CR
};

// quote_parity is PrefixParity(bytes.quotes), which each entry takes in its
// own way.
VERDANT_SKIM_STEP BlockForm FormOf(const BlockBytes& bytes, Bits quote_parity, Carries& carries) {
  // Bits of opening quotes and of the texts after them.
  const Bits inside = quote_parity ^ carries.inside;
  carries.inside = 0 - (inside >> (kBlockBits - 1));
  const Bits closing = bytes.quotes & ~inside;
  const Bits outside = ~(inside | bytes.quotes);
  const Bits commas = bytes.commas & outside;
  const Bits line_feeds = bytes.line_feeds & outside;
  const Bits bare = outside & ~(commas | line_feeds);
  const Bits separators = commas | line_feeds;
  const Bits field_starts = Following(separators, carries.separator);
  const Bits after_closing = Following(closing, carries.closing);
  const Bits after_carriage_return = Following(bare & after_closing, carries.before_line_feed);
  // After a separator, outside texts, a quote can only open one: a field
  // start that is no opening quote and no bare byte is a separator.
  const Bits faults = (field_starts & separators) | (after_closing & ~(commas | bare)) |
                      (after_carriage_return & ~line_feeds) | bytes.ends_of_data;
  return {commas,       line_feeds, field_starts & bare, faults,
          field_starts, bare,       bare & after_closing};
}

// ---------------------------------------------------------------------------
// The wide entry's steps: 32 bytes at a time, and the quotes' parity by a
// carry-less product with all ones, which adds every lower bit into each.

#if defined(VERDANT_SKIM_WIDE)

VERDANT_SKIM_WIDE_TARGET inline __m256i LoadWide(const char* bytes) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

VERDANT_SKIM_WIDE_TARGET inline Bits WideBits(__m256i bytes, char byte) {
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(byte))));
}

VERDANT_SKIM_WIDE_TARGET inline __m256i EveryWideLane(std::uint64_t word) {
  return _mm256_set1_epi64x(static_cast<long long>(word));
}

VERDANT_SKIM_WIDE_TARGET inline __m256i WideMatching(__m256i bytes, const FoldedByte& sought) {
  return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, EveryWideLane(sought.case_bits)),
                           EveryWideLane(sought.wanted));
}

template <KeyUse kKey>
VERDANT_SKIM_WIDE_TARGET inline BlockBytes WideBytesOf(const char* block, const Key& key) {
  constexpr int kWideBytes = 32;
  BlockBytes bits{};
  for (int lane = 0; lane < kBlockBits; lane += kWideBytes) {
    const __m256i bytes = LoadWide(block + lane);
    bits.quotes |= WideBits(bytes, kQuote) << lane;
    bits.commas |= WideBits(bytes, kFieldSeparator) << lane;
    bits.line_feeds |= WideBits(bytes, kLineFeed) << lane;
    bits.ends_of_data |= (WideBits(bytes, kEndOfDataMark) | WideBits(bytes, kNul)) << lane;
    if constexpr (kKey != KeyUse::kNone) {
      __m256i starts = WideMatching(bytes, key.first);
      if constexpr (kKey != KeyUse::kFirstByte) {
        starts = _mm256_and_si256(starts, WideMatching(LoadWide(block + lane + 1), key.second));
      }
      bits.key_starts |= Bits{static_cast<std::uint32_t>(_mm256_movemask_epi8(starts))} << lane;
    }
  }
  return bits;
}

VERDANT_SKIM_WIDE_TARGET inline Bits CarrylessParity(Bits bits) {
  const __m128i product =
      _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(bits)), _mm_set1_epi8(-1), 0);
  return static_cast<Bits>(_mm_cvtsi128_si64(product));
}

#endif

// ---------------------------------------------------------------------------
// The skim takes its bytes a batch of blocks at a time, in two passes: the
// first finds in each block the bits above and notes where the line feeds,
// the integer fields and the key's candidates stand, with no test that
// depends on the bytes; the second takes the records one line feed after
// another. So a search pays few branches the processor could not foresee.

constexpr int kBatchBlocks = 16;
constexpr std::size_t kBatchBytes = kBatchBlocks * kKernelBlockBytes;
// The places of a block noted without a test; more take a loop.
constexpr int kPlacesWithoutTest = 2;
// Places are offsets within a batch, and comma counts are of the whole skim,
// as 32 bits: a skim takes less than this many bytes and stops before more.
constexpr std::size_t kMostSkimBytes = std::size_t{1} << 31;

// Offsets in a batch of the bytes of one kind, in order.
struct Places {
  // Room for every byte, and for the places written past the last.
  std::array<std::uint32_t, kBatchBytes + kPlacesWithoutTest> at;
  std::uint32_t count = 0;

  // Notes the set bits of a block whose first byte is at offset, after the
  // count places noted before, and counts them in.
  VERDANT_SKIM_STEP void Note(Bits bits, std::uint32_t offset, std::uint32_t& noted) {
    const auto total = static_cast<std::uint32_t>(std::popcount(bits));
    std::uint32_t* const next = at.data() + noted;
    for (int place = 0; place < kPlacesWithoutTest; ++place) {
      next[place] = offset + static_cast<std::uint32_t>(std::countr_zero(bits));
      bits &= bits - 1;
    }
    for (std::uint32_t place = kPlacesWithoutTest; place < total; ++place) {
      next[place] = offset + static_cast<std::uint32_t>(std::countr_zero(bits));
      bits &= bits - 1;
    }
    noted += total;
  }
};

// What the first pass finds in a batch.
struct BatchIndex {
  // Of each block: its commas outside texts, and the commas of the skim
  // before it.
  std::array<Bits, kBatchBlocks> commas;
  std::array<std::uint32_t, kBatchBlocks> commas_before;
  Places line_feeds;
  Places integer_starts;
  Places key_starts;
  // The bytes from the batch's first before its first fault and before the
  // skim's end.
  std::uint32_t proved = 0;

  // The commas of the skim before the byte at offset, which is proved.
  VERDANT_SKIM_STEP std::uint32_t CommasBefore(std::uint32_t offset) const {
    const std::uint32_t block = offset / kBlockBits;
    const Bits before = commas[block] & ((Bits{1} << (offset % kBlockBits)) - 1);
    return commas_before[block] + static_cast<std::uint32_t>(std::popcount(before));
  }
};

// What the first pass carries from a batch to the next.
struct IndexState {
  Carries carries;
  std::uint32_t commas = 0;  // outside texts, from the skim's start
};

// Where the first pass works: the batch, its blocks, and the skim's end.
struct BatchPlace {
  const char* batch;
  int blocks;
  const char* end;
};

// The first pass over a batch as it goes: kept apart from the index it
// writes, so that it stays in registers from one block to the next.
struct IndexCursor {
  IndexState state;
  std::uint32_t line_feeds = 0;
  std::uint32_t integer_starts = 0;
  std::uint32_t key_starts = 0;
};

// Notes what the block numbered number of the batch holds; false after the
// first fault or at the skim's end, where the batch's index ends.
template <KeyUse kKey>
VERDANT_SKIM_STEP bool IndexBlock(const BatchPlace& place, int number, const BlockBytes& bytes,
                                  Bits quote_parity, std::size_t key_size, IndexCursor& cursor,
                                  BatchIndex& index) {
  const char* const block = place.batch + number * kBlockBits;
  const BlockForm form = FormOf(bytes, quote_parity, cursor.state.carries);
  const std::ptrdiff_t before_end = place.end - block;
  // Most blocks lie whole before end and hold no fault.
  const Bits proved =
      form.faults == 0 && before_end >= kBlockBits
          ? kAllBits
          : BitsBelow(std::min<std::ptrdiff_t>(std::countr_zero(form.faults), before_end));
  const auto offset = static_cast<std::uint32_t>(number * kBlockBits);
  const Bits commas = form.commas & proved;
  index.commas[number] = commas;
  index.commas_before[number] = cursor.state.commas;
  cursor.state.commas += static_cast<std::uint32_t>(std::popcount(commas));
  index.line_feeds.Note(form.line_feeds & proved, offset, cursor.line_feeds);
  index.integer_starts.Note(form.integer_starts & proved, offset, cursor.integer_starts);
  if constexpr (kKey != KeyUse::kNone) {
    if (const Bits starts = bytes.key_starts & proved; starts != 0) {
      // A key that would run past end stands in no record the skim takes.
      const auto key_reach = before_end - static_cast<std::ptrdiff_t>(key_size - 1);
      index.key_starts.Note(starts & BitsBelow(key_reach), offset, cursor.key_starts);
    }
  }
  if (proved == kAllBits) return true;
  index.proved = offset + static_cast<std::uint32_t>(std::countr_one(proved));
  return false;
}

VERDANT_SKIM_STEP IndexCursor StartIndex(const BatchPlace& place, const IndexState& state,
                                         BatchIndex& index) {
  index.proved = static_cast<std::uint32_t>(place.blocks * kBlockBits);
  return {state};
}

VERDANT_SKIM_STEP void EndIndex(const IndexCursor& cursor, IndexState& state, BatchIndex& index) {
  state = cursor.state;
  index.line_feeds.count = cursor.line_feeds;
  index.integer_starts.count = cursor.integer_starts;
  index.key_starts.count = cursor.key_starts;
}

template <KeyUse kKey>
VERDANT_SKIM_STEP void IndexBatch(const BatchPlace& place, const Key& key, IndexState& state,
                                  BatchIndex& index) {
  IndexCursor cursor = StartIndex(place, state, index);
  for (int number = 0; number < place.blocks; ++number) {
    const BlockBytes bytes = BytesOf<kKey>(place.batch + number * kBlockBits, key);
    if (!IndexBlock<kKey>(place, number, bytes, PrefixParity(bytes.quotes), key.text.size(), cursor,
                          index)) {
      break;
    }
  }
  EndIndex(cursor, state, index);
}

#if defined(VERDANT_SKIM_WIDE)
template <KeyUse kKey>
VERDANT_SKIM_WIDE_TARGET void IndexBatchWide(const BatchPlace& place, const Key& key,
                                             IndexState& state, BatchIndex& index) {
  IndexCursor cursor = StartIndex(place, state, index);
  for (int number = 0; number < place.blocks; ++number) {
    const BlockBytes bytes = WideBytesOf<kKey>(place.batch + number * kBlockBits, key);
    if (!IndexBlock<kKey>(place, number, bytes, CarrylessParity(bytes.quotes), key.text.size(),
                          cursor, index)) {
      break;
    }
  }
  EndIndex(cursor, state, index);
}
#endif

// ---------------------------------------------------------------------------
// The second pass: records, from the places of a batch.

// What the forms make of a record in its usual form, and of the filter.
struct RecordLayout {
  std::uint32_t commas;  // between its fields
  Bits integer_fields;   // bit i set when field i is an integer
  bool filters_integer;
  // The range as its lowest value and how far the others lie above it, for
  // a test without a branch.
  int lowest;
  std::uint32_t span;

  VERDANT_SKIM_STEP bool RangeHolds(int value) const {
    return static_cast<std::uint32_t>(value - lowest) <= span;
  }
};

// The range's values that an integer in its usual form takes; none when it
// takes none.
constexpr int kNoInt16 = INT16_MAX + 1;
std::pair<int, std::uint32_t> Int16RangeOf(std::pair<int, int> range) {
  const int lowest = std::max(range.first, static_cast<int>(INT16_MIN));
  const int highest = std::min(range.second, static_cast<int>(INT16_MAX));
  if (lowest > highest) return {kNoInt16, 0};
  return {lowest, static_cast<std::uint32_t>(highest - lowest)};
}

std::optional<RecordLayout> LayoutOf(std::span<const FieldKind> kinds, const SkimFilter& filter) {
  if (kinds.empty() || kinds.size() > kMostFields || kinds.back() != FieldKind::kText) {
    return std::nullopt;
  }
  RecordLayout layout{static_cast<std::uint32_t>(kinds.size() - 1), 0, false, 0, 0};
  for (std::size_t field = 0; field < kinds.size(); ++field) {
    if (kinds[field] == FieldKind::kInteger) layout.integer_fields |= Bits{1} << field;
  }
  if (filter.integer_range && std::popcount(layout.integer_fields) == 1) {
    layout.filters_integer = true;
    std::tie(layout.lowest, layout.span) = Int16RangeOf(*filter.integer_range);
  }
  return layout;
}

// The record being skimmed, as far as its bytes have been looked at.
struct OpenRecord {
  const char* start;
  std::uint32_t commas_before;  // of the skim, before its start
  bool key_passes;
  Bits integer_fields = 0;
  bool integer_passes = true;
};

template <KeyUse kKey, bool kWide>
class Skim {
 public:
  VERDANT_SKIM_STEP Skim(const char* start, const char* cut, const char* end,
                         const RecordLayout& layout, std::string_view key, SkimCandidate candidate,
                         std::uint32_t first_number)
      : cut_(cut),
        end_(end - start > static_cast<std::ptrdiff_t>(kMostSkimBytes) ? start + kMostSkimBytes
                                                                       : end),
        layout_(layout),
        key_(KeyOf(key)),
        candidate_(candidate),
        record_{start, 0, kKey == KeyUse::kNone},
        records_(first_number) {}

  VERDANT_SKIM_STEP SkimResult Run() {
    for (const char* batch = record_.start; batch < end_; batch += kBatchBytes) {
      const auto blocks =
          std::min<std::ptrdiff_t>(kBatchBlocks, (end_ - batch + kBlockBits - 1) / kBlockBits);
      const BatchPlace place{batch, static_cast<int>(blocks), end_};
#if defined(VERDANT_SKIM_WIDE)
      if constexpr (kWide) {
        IndexBatchWide<kKey>(place, key_, state_, index_);
      } else {
        IndexBatch<kKey>(place, key_, state_, index_);
      }
#else
      IndexBatch<kKey>(place, key_, state_, index_);
#endif
      if (!TakeRecords(batch) || index_.proved < blocks * kBlockBits) break;
    }
    return {record_.start, records_};
  }

 private:
  // Takes the records whose line feeds the batch holds, and what the rest
  // of it tells of the one that goes on; false where the skim stops.
  VERDANT_SKIM_STEP bool TakeRecords(const char* batch) {
    integers_taken_ = 0;
    keys_taken_ = 0;
    const Places& line_feeds = index_.line_feeds;
    for (std::uint32_t number = 0; number < line_feeds.count; ++number) {
      const std::uint32_t line_feed = line_feeds.at[number];
      if (!TakeIntegersBefore(batch, line_feed)) return false;
      if constexpr (kKey != KeyUse::kNone) TakeKeysBefore(batch, line_feed + 1);
      if (!EndRecord(batch, line_feed)) return false;
      if (record_.start >= cut_ || record_.start >= end_) return false;
    }
    if (!TakeIntegersBefore(batch, index_.proved)) return false;
    if constexpr (kKey != KeyUse::kNone) TakeKeysBefore(batch, index_.proved);
    return true;
  }

  // Takes the integer fields that begin before offset.
  VERDANT_SKIM_STEP bool TakeIntegersBefore(const char* batch, std::uint32_t offset) {
    const Places& starts = index_.integer_starts;
    for (; integers_taken_ < starts.count && starts.at[integers_taken_] < offset;
         ++integers_taken_) {
      const std::uint32_t start = starts.at[integers_taken_];
      const std::uint32_t field = index_.CommasBefore(start) - record_.commas_before;
      if (!TakeInteger(batch + start, field)) return false;
    }
    return true;
  }

  // The integer at field_start, field number field of its record, read as
  // ReadPlainInteger reads one. Whether the kinds have an integer there is
  // told once the record ends.
  VERDANT_SKIM_STEP bool TakeInteger(const char* field_start, std::uint32_t field) {
    if (field >= kMostFields) return false;
    const bool negative = *field_start == kMinus;
    const char* const digits = field_start + (negative ? 1 : 0);
    const DigitRun run = LeadingDigitsOf8(digits);
    if (run.count == 0 || run.count > kMostPlainIntegerDigits ||
        digits[run.count] != kFieldSeparator) {
      return false;
    }
    const auto magnitude = static_cast<int>(run.value);
    const int value = negative ? -magnitude : magnitude;
    if (value < INT16_MIN || value > INT16_MAX) return false;
    record_.integer_fields |= Bits{1} << field;
    if (layout_.filters_integer) {
      record_.integer_passes = layout_.RangeHolds(value);
    }
    return true;
  }

  // Takes the key's candidates that begin before offset.
  VERDANT_SKIM_STEP void TakeKeysBefore(const char* batch, std::uint32_t offset) {
    const Places& starts = index_.key_starts;
    for (; keys_taken_ < starts.count && starts.at[keys_taken_] < offset; ++keys_taken_) {
      if (!record_.key_passes) record_.key_passes = RestOfKeyAt(batch + starts.at[keys_taken_]);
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
  VERDANT_SKIM_STEP bool EndRecord(const char* batch, std::uint32_t line_feed_offset) {
    const char* const line_feed = batch + line_feed_offset;
    const std::uint32_t commas_before = index_.CommasBefore(line_feed_offset);
    if (commas_before - record_.commas_before != layout_.commas ||
        record_.integer_fields != layout_.integer_fields || line_feed[-1] != kCarriageReturn) {
      return false;
    }
    if (record_.key_passes && record_.integer_passes) candidate_(record_.start, records_);
    ++records_;
    record_ = OpenRecord{line_feed + 1, commas_before, kKey == KeyUse::kNone};
    return true;
  }

  const char* const cut_;
  const char* const end_;
  const RecordLayout& layout_;
  const Key key_;
  const SkimCandidate candidate_;
  OpenRecord record_;
  std::uint32_t records_;
  IndexState state_;
  std::uint32_t integers_taken_ = 0;
  std::uint32_t keys_taken_ = 0;
  BatchIndex index_;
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
  return Skim<kKey, false>(a.start, a.cut, a.end, a.layout, a.key, a.candidate, 0).Run();
}

#if defined(VERDANT_SKIM_WIDE)
template <KeyUse kKey>
VERDANT_SKIM_WIDE_TARGET SkimResult SkimWide(const SkimArguments& a) {
  return Skim<kKey, true>(a.start, a.cut, a.end, a.layout, a.key, a.candidate, 0).Run();
}

bool ProcessorIsWide() {
  static const bool wide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") &&
           __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
  }();
  return wide;
}
#endif

// ---------------------------------------------------------------------------
// The widest entry, for processors with AVX-512BW, VBMI and a fast PEXT:
// each block proved whole, its records included, with no step per record
// but for those it reports.
//
// Outside texts, a record in its usual form is told by each byte and the
// one after it alone: a closing quote is followed by a comma or the CR, a
// comma and the line feed by a field's first byte (a quote, a digit or a
// minus), the CR by the line feed, a digit by a digit or a comma, a minus
// by a digit, and no other byte stands there. What precedes a byte is then
// told too: whatever stands before a comma, say, allows a comma after it.
// So two table lookups, of each byte and of the byte after it, prove every
// byte of a block but for the texts, which the quotes' parity leaves out.
// What is left is the order of the fields, which PEXT takes out of the
// block's bits: every n-th separator must be a line feed, and the
// separators after which an integer begins must fall where the kinds put
// them, n being the kinds' fields; and integers of five digits, whose value
// is to be looked at. A block it cannot prove so is left to the two passes
// above, from the start of the record open there to the first record after
// the block, where it goes on unless they stopped; so are the bytes near
// the end and the cut. With an integer range, each record of a proved block
// that may pass otherwise has its integer read where its texts before it
// end.

#if defined(VERDANT_SKIM_WIDE)

#define VERDANT_SKIM_WIDEST_TARGET \
  [[gnu::target("avx512f,avx512bw,avx512vbmi,avx2,pclmul,popcnt,bmi,bmi2,lzcnt")]]

// What a byte below 64 is to a record outside texts, as bits; bytes from 64
// up are none of these, and stand in no record outside texts.
using ByteClass = std::uint8_t;
constexpr ByteClass kCommaClass = 1;
constexpr ByteClass kCarriageReturnClass = 2;
constexpr ByteClass kQuoteClass = 4;
constexpr ByteClass kDigitClass = 8;
constexpr ByteClass kMinusClass = 16;
constexpr ByteClass kLineFeedClass = 32;
constexpr ByteClass kEndOfDataClass = 64;  // anywhere, inside texts too

constexpr ByteClass kFieldStartClasses = kQuoteClass | kDigitClass | kMinusClass;
constexpr ByteClass kSeparatorClasses = kCommaClass | kLineFeedClass;
constexpr ByteClass kIntegerStartClasses = kDigitClass | kMinusClass;
// The bytes the table lookups take: those below this.
constexpr int kTableBytes = 64;
constexpr char kLastTableByte = '?';
static_assert(kLastTableByte == kTableBytes - 1);

struct ByteTables {
  std::array<ByteClass, kTableBytes> classes;
  // The classes of the bytes that may follow a byte outside texts.
  std::array<ByteClass, kTableBytes> allowed_after;
};

constexpr ByteTables MakeByteTables() {
  ByteTables tables{};
  const auto set = [&](char byte, ByteClass byte_class, ByteClass allowed_after) {
    tables.classes[static_cast<unsigned char>(byte)] = byte_class;
    tables.allowed_after[static_cast<unsigned char>(byte)] = allowed_after;
  };
  // The only quotes outside texts are the closing ones.
  set(kQuote, kQuoteClass, kCommaClass | kCarriageReturnClass);
  set(kFieldSeparator, kCommaClass, kFieldStartClasses);
  set(kLineFeed, kLineFeedClass, kFieldStartClasses);
  set(kCarriageReturn, kCarriageReturnClass, kLineFeedClass);
  set(kMinus, kMinusClass, kDigitClass);
  for (char digit = '0'; digit <= '9'; ++digit) set(digit, kDigitClass, kDigitClass | kCommaClass);
  set(kNul, kEndOfDataClass, 0);
  set(kEndOfDataMark, kEndOfDataClass, 0);
  return tables;
}

alignas(kBlockBits) constexpr ByteTables kByteTables = MakeByteTables();
static_assert(kByteTables.classes[kLastTableByte] == 0 &&
              kByteTables.allowed_after[kLastTableByte] == 0);

// The most digits of an integer in a block the widest entry proves: one
// more faults it.
constexpr int kMostWidestDigits = kMostPlainIntegerDigits - 1;

// The bytes of a block as the widest entry takes them.
struct WidestBlockBytes {
  Bits quotes;
  Bits line_feeds;
  Bits separators;     // commas and line feeds
  Bits integer_after;  // separators followed by a digit or a minus
  Bits digits;
  Bits broken_pairs;  // bytes that, outside texts, break the usual form with the next
  Bits ends_of_data;  // NULs and bytes 26
  Bits key_starts;    // the key's first byte and its last where they stand
  // With a Height range alone: bit i of entry n - 1 set when an integer of
  // n digits whose first is byte i may lie in the range.
  std::array<Bits, kMostWidestDigits> first_digits;
  Bits digits_after;  // bit i: byte i + 1 is a digit, inside a text or not
};

// Keys of at most this many bytes are told where they stand at every start
// a block marks at once, a step for each byte.
constexpr std::size_t kLongestKeyToldAtOnce = 16;

// The key's first and last bytes, and how far the last lies from the first;
// a short key's every byte.
struct WidestKey {
  FoldedByte first;
  FoldedByte last;
  std::size_t last_offset;
  FoldedByte second;     // of a key of three bytes or more
  std::size_t size = 0;  // when told at once, else 0
  std::array<FoldedByte, kLongestKeyToldAtOnce> bytes;
};

// Keys longer than this are looked for by their first two bytes: the last
// is read from a block's bytes and the padding after them.
constexpr std::size_t kLongestKeyByEnds = kKernelBlockBytes;

WidestKey WidestKeyOf(std::string_view text) {
  if (text.empty()) return {};
  const std::size_t last = text.size() - 1 <= kLongestKeyByEnds ? text.size() - 1 : 1;
  WidestKey key{FoldedByte(text[0]),
                FoldedByte(text[last]),
                last,
                FoldedByte(text[std::min<std::size_t>(1, text.size() - 1)]),
                0,
                {}};
  if (text.size() <= kLongestKeyToldAtOnce) {
    key.size = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) key.bytes[i] = FoldedByte(text[i]);
  }
  return key;
}

VERDANT_SKIM_WIDEST_TARGET inline Bits BitsOfMatching(__m512i bytes, const FoldedByte& sought) {
  const __m512i case_bits = _mm512_set1_epi64(static_cast<long long>(sought.case_bits));
  return _mm512_cmpeq_epi8_mask(_mm512_or_si512(bytes, case_bits),
                                _mm512_set1_epi64(static_cast<long long>(sought.wanted)));
}

// For a Height range alone, the digits an integer in it may start with, by
// its length: bit n - 1 of a digit's entry set when an integer of n digits
// that starts with it may lie in the range (a leading zero included). A
// test of the first digit alone, which passes on few integers of a narrow
// range and never fails one in it.
using FirstDigitsTable = std::array<ByteClass, kTableBytes>;

FirstDigitsTable FirstDigitsOf(const RecordLayout& layout) {
  FirstDigitsTable table{};
  const int highest = layout.lowest + static_cast<int>(layout.span);
  int place = 1;  // of the first digit
  for (int length = 1; length <= kMostWidestDigits; ++length, place *= 10) {
    for (int digit = 0; digit <= 9; ++digit) {
      const int least = digit * place;
      const int most = least + place - 1;
      if (least <= highest && most >= layout.lowest) {
        table[static_cast<unsigned char>('0' + digit)] |= static_cast<ByteClass>(1 << (length - 1));
      }
    }
  }
  return table;
}

// The tables as the lookups take them.
struct WidestTables {
  __m512i classes;
  __m512i allowed_after;
  __m512i first_digits;
};

VERDANT_SKIM_WIDEST_TARGET inline WidestTables LoadTables(const FirstDigitsTable& first_digits) {
  return {_mm512_load_si512(kByteTables.classes.data()),
          _mm512_load_si512(kByteTables.allowed_after.data()),
          _mm512_loadu_si512(first_digits.data())};
}

// The classes of 64 bytes; those from 63 up are taken as 63, a question
// mark, which is of none.
VERDANT_SKIM_WIDEST_TARGET inline __m512i ClassesOf(__m512i bytes, __m512i table) {
  // Masked, with every byte taken: GCC 12 warns of the unmasked form's
  // undefined lanes.
  return _mm512_maskz_permutexvar_epi8(
      kAllBits, _mm512_min_epu8(bytes, _mm512_set1_epi8(kLastTableByte)), table);
}

VERDANT_SKIM_WIDEST_TARGET inline Bits BitsOfClasses(__m512i classes, ByteClass wanted) {
  return _mm512_test_epi8_mask(classes, _mm512_set1_epi8(static_cast<char>(wanted)));
}

// Reads the 64 bytes from block, the byte after them and, for a key of two
// bytes or more, the key's size less one after them.
template <KeyUse kKey, bool kByRange, bool kSecondByte>
VERDANT_SKIM_WIDEST_TARGET inline WidestBlockBytes WidestBytesOf(const char* block,
                                                                 const WidestTables& tables,
                                                                 const WidestKey& key) {
  const __m512i bytes = _mm512_loadu_si512(block);
  const __m512i next_bytes = _mm512_loadu_si512(block + 1);
  const __m512i classes = ClassesOf(bytes, tables.classes);
  const __m512i allowed_after = ClassesOf(bytes, tables.allowed_after);
  const __m512i next_classes = ClassesOf(next_bytes, tables.classes);
  WidestBlockBytes bits{};
  bits.quotes = BitsOfClasses(classes, kQuoteClass);
  bits.line_feeds = BitsOfClasses(classes, kLineFeedClass);
  bits.separators = BitsOfClasses(classes, kSeparatorClasses);
  bits.integer_after = _mm512_mask_test_epi8_mask(
      bits.separators, next_classes, _mm512_set1_epi8(static_cast<char>(kIntegerStartClasses)));
  bits.digits = BitsOfClasses(classes, kDigitClass);
  bits.broken_pairs = _mm512_testn_epi8_mask(allowed_after, next_classes);
  bits.ends_of_data = BitsOfClasses(classes, kEndOfDataClass);
  if constexpr (kByRange) {
    bits.digits_after = BitsOfClasses(next_classes, kDigitClass);
    const __m512i first_digits = ClassesOf(bytes, tables.first_digits);
    for (int length = 1; length <= kMostWidestDigits; ++length) {
      bits.first_digits[length - 1] =
          BitsOfClasses(first_digits, static_cast<ByteClass>(1 << (length - 1)));
    }
  }
  if constexpr (kKey != KeyUse::kNone) {
    bits.key_starts = BitsOfMatching(bytes, key.first);
    if constexpr (kKey != KeyUse::kFirstByte) {
      bits.key_starts &= BitsOfMatching(_mm512_loadu_si512(block + key.last_offset), key.last);
    }
    if constexpr (kSecondByte) bits.key_starts &= BitsOfMatching(next_bytes, key.second);
  }
  return bits;
}

// Bit i set when bit i - shift of bits is, the bits below shift taken from
// the top of the block before, which becomes this block's.
VERDANT_SKIM_STEP Bits ShiftedIn(Bits bits, Bits before, int shift) {
  return bits << shift | before >> (kBlockBits - shift);
}

// An integer field of a record proved in its usual form: its value, and the
// separator after its digits.
struct ProvedInteger {
  int value;
  const char* separator;
};

VERDANT_SKIM_STEP ProvedInteger ProvedIntegerAt(const char* field) {
  const bool negative = *field == kMinus;
  const char* const digits = field + (negative ? 1 : 0);
  const DigitRun run = LeadingDigitsOf8(digits);
  const auto magnitude = static_cast<int>(run.value);
  return {negative ? -magnitude : magnitude, digits + run.count};
}

// The widest entry notes the fields of a record as bits of one word.
constexpr std::size_t kMostWidestFields = kMostFields - 1;

// The order of a record kind's fields, repeated from record to record, as
// bits of a word for each phase, the place in a record of a block's first
// separator: bit j tells of the j-th separator from there on.
struct FieldOrder {
  bool first_is_integer;
  std::array<Bits, kMostWidestFields> line_feeds_from;     // the separator ends a record
  std::array<Bits, kMostWidestFields> integer_after_from;  // an integer field follows it
  // phase_after[i]: i modulo the fields, for i up to fields - 1 + 64.
  std::array<std::uint8_t, kMostFields + kBlockBits> phase_after;
};

// A bit of the order for each of the separators of two blocks from a
// record's start on: the order from any phase, for a block's separators,
// lies within them.
struct TwoBlocksOfOrder {
  Bits low = 0;
  Bits high = 0;

  void Set(std::size_t separator) {
    (separator < kBlockBits ? low : high) |= Bits{1} << (separator % kBlockBits);
  }
  Bits From(std::size_t phase) const {
    return phase == 0 ? low : low >> phase | high << (kBlockBits - phase);
  }
};

FieldOrder FieldOrderOf(std::span<const FieldKind> kinds) {
  FieldOrder order{kinds.front() == FieldKind::kInteger, {}, {}, {}};
  TwoBlocksOfOrder line_feeds;
  TwoBlocksOfOrder integer_after;
  std::size_t field = 0;
  for (std::size_t separator = 0; separator < 2 * kBlockBits; ++separator) {
    if (separator < order.phase_after.size()) {
      order.phase_after[separator] = static_cast<std::uint8_t>(field);
    }
    const std::size_t next_field = field + 1 == kinds.size() ? 0 : field + 1;
    if (next_field == 0) line_feeds.Set(separator);
    if (kinds[next_field] == FieldKind::kInteger) integer_after.Set(separator);
    field = next_field;
  }
  for (std::size_t phase = 0; phase < kinds.size(); ++phase) {
    order.line_feeds_from[phase] = line_feeds.From(phase);
    order.integer_after_from[phase] = integer_after.From(phase);
  }
  return order;
}

// What the widest entry carries from one block to the next.
struct WidestCarries {
  Bits inside = 0;          // all ones when a text runs on into the block
  Bits digits_outside = 0;  // of the block before
  int separator_phase = 0;  // of the block's first separator, in the repeated order
};

// Bits as a general register holds them, where the tests of bits that
// follow run on many ports: the compiler would fold a test with the bits
// inside texts into a masked vector test, which takes the mask registers'
// few, and lengthens the path from a block's bytes to its proof.
VERDANT_SKIM_STEP Bits InGeneralRegister(Bits bits) {
  __asm__("" : "+r"(bits));
  return bits;
}

// What a proved block holds outside texts: its line feeds, the separators
// an integer follows and the digits.
struct WidestMarks {
  Bits line_feeds;
  Bits integer_separators;
  Bits digits;
};

// The bits of a block's bytes that break the usual form or stop its proof,
// none when it is proved, every record in it included; its marks.
VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP Bits WidestFaults(const WidestBlockBytes& bits,
                                                               const FieldOrder& order,
                                                               WidestCarries& carries,
                                                               WidestMarks& marks) {
  // Bits of opening quotes and of the texts after them.
  const Bits inside = InGeneralRegister(CarrylessParity(bits.quotes) ^ carries.inside);
  carries.inside = 0 - (inside >> (kBlockBits - 1));
  // The fifth digit of an integer: its value is for the two passes to look at.
  const Bits digits = InGeneralRegister(bits.digits) & ~inside;
  Bits digit_fives = digits;
  for (int before = 1; before < kMostPlainIntegerDigits; ++before) {
    digit_fives &= ShiftedIn(digits, carries.digits_outside, before);
  }
  carries.digits_outside = digits;
  const Bits separators = InGeneralRegister(bits.separators) & ~inside;
  const Bits line_feeds = InGeneralRegister(bits.line_feeds) & ~inside;
  marks = {line_feeds, bits.integer_after & ~inside, digits};
  const int separator_count = std::popcount(separators);
  const int phase = carries.separator_phase;
  const Bits order_faults =
      _bzhi_u64((_pext_u64(line_feeds, separators) ^ order.line_feeds_from[phase]) |
                    (_pext_u64(bits.integer_after, separators) ^ order.integer_after_from[phase]),
                static_cast<unsigned>(separator_count));
  carries.separator_phase = order.phase_after[phase + separator_count];
  return (InGeneralRegister(bits.broken_pairs) & ~inside) | bits.ends_of_data | digit_fives |
         order_faults;
}

// What the widest entry knows as it goes from block to block.
struct WidestProgress {
  WidestCarries carries;
  const char* record_start;  // of the record open
  std::uint32_t records;
  bool open_holds_key = false;  // the record open holds the key, as far as it goes
  // With a Height range alone: an integer starts at the next block's first
  // byte (bit 0), its separator the block's last.
  Bits integer_start_next = 0;
};

// How far ahead of the block looked at its bytes are asked for: the
// dependencies from block to block keep the processor from asking for them
// early enough by itself.
constexpr std::ptrdiff_t kPrefetchAhead = 1024;

// With no key and a Height range (kByRange), the integers are looked for
// as a key is: those that may lie in the range by their first digit and
// length, each then read, and the records that hold one in the range.
template <KeyUse kKey, bool kByRange>
class WidestSkim {
  static_assert(!kByRange || kKey == KeyUse::kNone);
  // Whether the blocks are looked at for places where a record may pass,
  // the key's or the integers', rather than for every record.
  static constexpr bool kLooksForStarts = kKey != KeyUse::kNone || kByRange;

 public:
  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP WidestSkim(const SkimArguments& arguments,
                                                          const FieldOrder& order)
      : arguments_(arguments), order_(order), key_(WidestKeyOf(arguments.key)) {
    if constexpr (kByRange) first_digits_ = FirstDigitsOf(arguments.layout);
  }

  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP SkimResult Run() const {
    const char* const reach = std::min(arguments_.cut, arguments_.end);
    const WidestTables tables = LoadTables(first_digits_);
    WidestProgress progress{{}, arguments_.start, 0};
    if (!StartsAField(arguments_.start)) return TwoPasses(progress, arguments_.cut);
    Reports reports;
    // Whether the blocks are looked at for the key's second byte as well,
    // and whether the first records that may pass are still to tell it.
    bool second_byte = false;
    bool telling = kKey == KeyUse::kFirstTwoThenRest;
    for (const char* block = arguments_.start; reach - block >= kBlockBits;) {
      const ProvedBlocks proved =
          second_byte ? ProveBlocks<true>(block, reach, tables, progress, reports, telling)
                      : ProveBlocks<false>(block, reach, tables, progress, reports, telling);
      second_byte = second_byte || proved.many_marked;
      Report(reports);
      block = proved.end;
      if (!proved.fault) continue;
      // The block's records, from the one open where it begins, as the two
      // passes take them; on from the first record after it, unless they
      // stop before.
      const char* const after_block = block + kBlockBits;
      const SkimResult taken = TwoPasses(progress, after_block);
      if (taken.stop < after_block) return taken;
      progress = {{}, taken.stop, taken.records};
      if (!StartsAField(taken.stop)) return TwoPasses(progress, arguments_.cut);
      block = taken.stop;
    }
    return TwoPasses(progress, arguments_.cut);
  }

 private:
  // A key of three bytes or more is looked for by its first, second and
  // last bytes once the first blocks its first and last bytes mark, which
  // are taken apart, are at least one for each few blocks: a step more for
  // each block, which keeps most of those blocks from being taken apart
  // where they are many, whether the key stands in them or not. Where they
  // are few, nothing is told, and the blocks cost no more.
  static constexpr std::uint32_t kMarkedBlocksTelling = 8;
  static constexpr std::uint32_t kBlocksForEachMarked = 16;

  // The records that may pass the filter, kept to be reported after the
  // loop over blocks, which then calls nothing and keeps what it carries
  // in registers.
  static constexpr std::uint32_t kMostReports = 4 * kBlockBits;
  struct Reports {
    std::array<const char*, kMostReports> starts;
    std::array<std::uint32_t, kMostReports> numbers;
    std::uint32_t count = 0;

    VERDANT_SKIM_STEP bool HasRoomForABlock() const { return count <= kMostReports - kBlockBits; }
  };

  VERDANT_SKIM_STEP void Report(Reports& reports) const {
    for (std::uint32_t i = 0; i < reports.count; ++i) {
      arguments_.candidate(reports.starts[i], reports.numbers[i]);
    }
    reports.count = 0;
  }

  struct ProvedBlocks {
    const char* end;           // the first block not taken
    bool fault;                // it is not proved; else it ends past reach, or reports have no room
    bool many_marked = false;  // or the key's second byte is to be looked for from it on
  };

  // Takes the blocks from block on that are proved, and notes their
  // records that may pass the filter in reports; while telling, stops once
  // the blocks marked are many.
  template <bool kSecondByte>
  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP ProvedBlocks
  ProveBlocks(const char* block, const char* reach, const WidestTables& tables,
              WidestProgress& progress, Reports& reports, bool& telling) const {
    const char* const first = block;
    std::uint32_t marked = 0;  // blocks taken apart
    WidestProgress taken = progress;
    while (reports.HasRoomForABlock()) {
      const QuietBlocks quiet = ProveQuietBlocks<kSecondByte>(block, reach, tables, taken);
      block = quiet.end;
      if (quiet.fault || reach - block < kBlockBits) {
        progress = taken;
        return {block, quiet.fault};
      }
      TakeRecords<kSecondByte>(block, quiet.starts, quiet.line_feeds, taken, reports);
      block += kBlockBits;
      if (telling && ++marked >= kMarkedBlocksTelling) {
        telling = false;
        if (marked * kBlocksForEachMarked >= (block - first) / kBlockBits) {
          progress = taken;
          return {block, false, true};
        }
      }
    }
    progress = taken;
    return {block, false};
  }

  // Where a run of quiet blocks ends: at reach, at a block that is not
  // proved, or at one with records that may pass the filter, its bits given:
  // where the key or an integer that may pass starts, and the line feeds.
  struct QuietBlocks {
    const char* end;
    bool fault;
    Bits starts;
    Bits line_feeds;
  };

  // Takes the blocks from block on that are proved and end no record that
  // may pass the filter, only counting their records. The loop calls
  // nothing, so that what it carries and the tables stay in registers.
  template <bool kSecondByte>
  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP QuietBlocks
  ProveQuietBlocks(const char* block, const char* reach, const WidestTables& tables,
                   WidestProgress& taken) const {
    for (; reach - block >= kBlockBits; block += kBlockBits) {
      __builtin_prefetch(block + kPrefetchAhead);
      const WidestBlockBytes bits = WidestBytesOf<kKey, kByRange, kSecondByte>(block, tables, key_);
      WidestCarries after = taken.carries;
      WidestMarks marks;
      if (WidestFaults(bits, order_, after, marks) != 0) return {block, true, 0, 0};
      taken.carries = after;
      const Bits starts = kByRange ? RangeStarts(bits, marks, taken) : bits.key_starts;
      const Bits line_feeds = marks.line_feeds;
      if (MayReport(starts, line_feeds, taken)) return {block, false, starts, line_feeds};
      CountRecords(block, line_feeds, taken);
    }
    return {block, false, 0, 0};
  }

  // Whether a block may end a record that passes the filter: one in which
  // the key or an integer that may pass starts, or the record open holds
  // one; looking for neither, any that ends a record.
  VERDANT_SKIM_STEP static bool MayReport(Bits starts, Bits line_feeds,
                                          const WidestProgress& progress) {
    if constexpr (kLooksForStarts) {
      return starts != 0 || progress.open_holds_key;
    } else {
      return line_feeds != 0;
    }
  }

  // Where the integers start that may lie in the range, by their first
  // digit and their length; every one with a minus, and every one whose
  // digits run on past the bytes looked at, so that its length is not told.
  // After an integer's start in the usual form come its digits and a
  // separator, so the digits after it are its own, outside texts.
  VERDANT_SKIM_STEP static Bits RangeStarts(const WidestBlockBytes& bits, const WidestMarks& marks,
                                            WidestProgress& progress) {
    const Bits starts = marks.integer_separators << 1 | progress.integer_start_next;
    progress.integer_start_next = marks.integer_separators >> (kBlockBits - 1);
    Bits may_pass = ~marks.digits;
    Bits runs = marks.digits;  // digit i and those up to i + length - 1
    for (int length = 1; length <= kMostWidestDigits; ++length) {
      // Byte i + length, looked at for i up to 64 - length.
      const Bits next_is_digit = bits.digits_after >> (length - 1);
      if (length < kMostWidestDigits) {
        const Bits next_unseen = length == 1 ? 0 : ~Bits{0} << (kBlockBits + 1 - length);
        may_pass |= runs & (next_unseen | (~next_is_digit & bits.first_digits[length - 1]));
      } else {
        // A fifth digit keeps the record from its proof, in this block or the next.
        may_pass |= runs & bits.first_digits[length - 1];
      }
      runs &= next_is_digit;
    }
    return starts & may_pass;
  }

  // Whether the byte at record_start begins the first field of a record, a
  // text or an integer as the kinds have it: what no byte before tells.
  VERDANT_SKIM_STEP bool StartsAField(const char* record_start) const {
    const auto byte = static_cast<unsigned char>(*record_start);
    const ByteClass byte_class = byte < kTableBytes ? kByteTables.classes[byte] : 0;
    return (byte_class & (order_.first_is_integer ? kIntegerStartClasses : kQuoteClass)) != 0;
  }

  // The records from the one open, as the two passes take them, up to the
  // first that begins at or after cut.
  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP SkimResult TwoPasses(const WidestProgress& progress,
                                                                    const char* cut) const {
    if (progress.record_start >= cut) return {progress.record_start, progress.records};
    return Skim<kKey, true>(progress.record_start, cut, arguments_.end, arguments_.layout,
                            arguments_.key, arguments_.candidate, progress.records)
        .Run();
  }

  // Counts the records that end in the block, all proved, and notes those
  // that may pass the filter.
  template <bool kSecondByte>
  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP void TakeRecords(const char* block, Bits key_starts,
                                                                Bits line_feeds,
                                                                WidestProgress& progress,
                                                                Reports& reports) const {
    Bits reported = 0;  // the line feeds of the records reported
    if constexpr (!kLooksForStarts) {
      reported = line_feeds;
    } else {
      bool holds_key_after = false;  // the record open after the block's last line feed
      if (key_starts != 0) {
        reported = LineFeedsAfterKeys<kSecondByte>(block, key_starts, line_feeds, holds_key_after);
      }
      if (progress.open_holds_key) reported |= line_feeds & (0 - line_feeds);
      progress.open_holds_key = (line_feeds == 0 && progress.open_holds_key) || holds_key_after;
    }
    for (; reported != 0; reported &= reported - 1) {
      const Bits before = line_feeds & BitsBelow(std::countr_zero(reported));
      const char* const start =
          before == 0 ? progress.record_start : block + (kBlockBits - std::countl_zero(before));
      if (!kByRange && arguments_.layout.filters_integer && !IntegerPasses(start)) continue;
      reports.starts[reports.count] = start;
      reports.numbers[reports.count] =
          progress.records + static_cast<std::uint32_t>(std::popcount(before));
      ++reports.count;
    }
    CountRecords(block, line_feeds, progress);
  }

  VERDANT_SKIM_STEP static void CountRecords(const char* block, Bits line_feeds,
                                             WidestProgress& progress) {
    if (line_feeds == 0) return;
    progress.records += static_cast<std::uint32_t>(std::popcount(line_feeds));
    progress.record_start = block + (kBlockBits - std::countl_zero(line_feeds));
  }

  // The line feeds of the records in which the key stands at one of
  // key_starts; whether it stands in the record that goes on past the block.
  template <bool kSecondByte>
  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP Bits LineFeedsAfterKeys(
      const char* block, Bits key_starts, Bits line_feeds, bool& holds_key_after) const {
    if constexpr (!kByRange) {
      // A key that would run past end stands in no record the skim takes.
      key_starts &= BitsBelow(arguments_.end - block -
                              static_cast<std::ptrdiff_t>(arguments_.key.size() - 1));
      if (key_.size != 0) {
        return LineFeedsAfterKeysAtOnce(block, key_starts, line_feeds, holds_key_after,
                                        kSecondByte ? 2 : 1);
      }
    }
    Bits found = 0;
    for (; key_starts != 0; key_starts &= key_starts - 1) {
      const int at = std::countr_zero(key_starts);
      if (kByRange ? !IntegerAtPasses(block + at) : !KeyStandsAt(block + at)) continue;
      const Bits after = line_feeds & ~BitsBelow(at);
      if (after == 0) {
        holds_key_after = true;
      } else {
        found |= after & (0 - after);
      }
    }
    return found;
  }

  // As LineFeedsAfterKeys, for a key told at once, without a branch by the
  // bytes: the starts at which the key stands, and for each run of bytes up
  // to a line feed in which one does, that line feed. A start added to the
  // bits of the bytes that are no line feed carries up to the next one; a
  // key that starts with a line feed may start at a record's own, which
  // ends the record it stands in. The starts have the key's bytes before
  // told_from and its last already.
  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP Bits
  LineFeedsAfterKeysAtOnce(const char* block, Bits key_starts, Bits line_feeds,
                           bool& holds_key_after, std::size_t told_from) const {
    Bits standing = key_starts;
    for (std::size_t at = told_from; at + 1 < key_.size; ++at) {
      standing &= BitsOfMatching(_mm512_loadu_si512(block + at), key_.bytes[at]);
    }
    const int after_last_line_feed =
        line_feeds == 0 ? 0 : kBlockBits - std::countl_zero(line_feeds);
    holds_key_after = holds_key_after || (standing & ~BitsBelow(after_last_line_feed)) != 0;
    const Bits no_line_feeds = ~line_feeds;
    const Bits carried = (no_line_feeds + (standing & no_line_feeds)) ^ no_line_feeds;
    return (carried | standing) & line_feeds;
  }

  // Whether the integer of a record proved whole and in its usual form lies
  // in the filter's range. The fields before it are texts, which hold no
  // quote: each ends at the quote after its opening one, and a comma follows.
  // The integer has at most four digits, or the block would not be proved.
  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP bool IntegerPasses(const char* record_start) const {
    const char* field = record_start;
    for (int texts = 0; texts < integer_field_; ++texts) {
      const char* const inside = field + 1;
      const auto closing = static_cast<const char*>(
          std::memchr(inside, kQuote, static_cast<std::size_t>(arguments_.end - inside)));
      field = closing + 2;
    }
    return IntegerAtPasses(field);
  }

  // Whether the integer at field, of at most four digits, lies in the range.
  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP bool IntegerAtPasses(const char* field) const {
    return arguments_.layout.RangeHolds(ProvedIntegerAt(field).value);
  }

  VERDANT_SKIM_WIDEST_TARGET VERDANT_SKIM_STEP bool KeyStandsAt(const char* key_start) const {
    const std::string_view key = arguments_.key;
    for (std::size_t at = 1; at < key.size(); ++at) {
      if (FoldByte(key_start[at]) != FoldByte(key[at])) return false;
    }
    return true;
  }

  const SkimArguments arguments_;
  const FieldOrder& order_;
  const WidestKey key_;
  FirstDigitsTable first_digits_{};
  // The integer's field, the record's only one when the filter takes it.
  const int integer_field_ = std::countr_zero(arguments_.layout.integer_fields);
};

template <KeyUse kKey, bool kByRange = false>
VERDANT_SKIM_WIDEST_TARGET SkimResult SkimWidest(const SkimArguments& arguments,
                                                 const FieldOrder& order) {
  return WidestSkim<kKey, kByRange>(arguments, order).Run();
}

bool ProcessorIsWidest() {
  static const bool widest = [] {
    __builtin_cpu_init();
    // The first Zen cores take PEXT in microcode, hundreds of times slower.
    const bool slow_pext = __builtin_cpu_is("znver1") || __builtin_cpu_is("znver2");
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx2") &&
           __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("popcnt") &&
           __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && !slow_pext;
  }();
  return widest;
}

VERDANT_SKIM_WIDEST_TARGET inline Bits QuotesOf(const char* block) {
  return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(block), _mm512_set1_epi8(kQuote));
}

// The fields of a record the skim reported, as ReadFieldsInPlace reads them:
// its form is proved, so each text ends at the quote after its opening one
// and each field is followed by a comma, the last by CR LF. The quotes are
// found from the bits of 64 bytes at a time.
VERDANT_SKIM_WIDEST_TARGET void ReadSkimmedWidest(const char*& next_field,
                                                  std::span<const FieldKind> kinds,
                                                  std::string_view* texts, std::int16_t* integers) {
  const char* next = next_field;
  const char* block = next;
  Bits quotes = QuotesOf(block);
  const FieldKind* const last = &kinds.back();
  for (const FieldKind& kind : kinds) {
    if (kind == FieldKind::kInteger) {
      const ProvedInteger integer = ProvedIntegerAt(next);
      *integers++ = static_cast<std::int16_t>(integer.value);
      next = integer.separator + 1;
      continue;
    }
    const char* from = next + 1;
    Bits after = 0;
    while (true) {
      const auto offset = from - block;
      if (offset < kBlockBits) {
        after = quotes >> offset;
        if (after != 0) break;
        from = block + kBlockBits;
      }
      block = from;
      quotes = QuotesOf(block);
    }
    const char* const close = from + std::countr_zero(after);
    *texts++ = {next + 1, close};
    next = close + (&kind == last ? 1 + kLineEnd.size() : 2);
  }
  next_field = next;
}

#endif

template <KeyUse kKey>
SkimResult SkimWith(const SkimArguments& arguments, std::span<const FieldKind> kinds) {
#if defined(VERDANT_SKIM_WIDE)
  if (kinds.size() <= kMostWidestFields && ProcessorIsWidest()) {
    // A range alone is looked for as a key is, unless the integer is the
    // first field, whose start no separator marks.
    if constexpr (kKey == KeyUse::kNone) {
      if (arguments.layout.filters_integer && (arguments.layout.integer_fields & 1) == 0) {
        return SkimWidest<kKey, true>(arguments, FieldOrderOf(kinds));
      }
    }
    return SkimWidest<kKey>(arguments, FieldOrderOf(kinds));
  }
  if (ProcessorIsWide()) return SkimWide<kKey>(arguments);
#else
  static_cast<void>(kinds);
#endif
  return SkimWithBaseline<kKey>(arguments);
}

// A key that holds a NUL or a byte 26 stands in no record skimmed, whose
// bytes hold neither; so does a NUL alone, which the skim finds only where
// it ends.
std::string_view KeyWithinData(std::string_view key) {
  constexpr std::string_view kEndsOfData("\0\x1a", 2);
  if (key.find_first_of(kEndsOfData) == std::string_view::npos) return key;
  return kEndsOfData.substr(0, 1);
}

}  // namespace

SkimResult SkimRecords(const char* start, const char* cut, const char* end,
                       std::span<const FieldKind> kinds, const SkimFilter& filter,
                       SkimCandidate candidate) {
  const std::optional<RecordLayout> layout = LayoutOf(kinds, filter);
  if (!layout || start >= cut) return {start, 0};
  const std::string_view key = KeyWithinData(filter.folded_key);
  const SkimArguments arguments{start, cut, end, *layout, key, candidate};
  switch (KeyUseOf(key)) {
    case KeyUse::kNone:
      return SkimWith<KeyUse::kNone>(arguments, kinds);
    case KeyUse::kFirstByte:
      return SkimWith<KeyUse::kFirstByte>(arguments, kinds);
    case KeyUse::kFirstTwoBytes:
      return SkimWith<KeyUse::kFirstTwoBytes>(arguments, kinds);
    case KeyUse::kFirstTwoThenRest:
      break;
  }
  return SkimWith<KeyUse::kFirstTwoThenRest>(arguments, kinds);
}

void ReadSkimmedRecord(const char*& next, const char* end, std::span<const FieldKind> kinds,
                       std::string_view* texts, std::int16_t* integers) {
#if defined(VERDANT_SKIM_WIDE)
  if (ProcessorIsWidest()) return ReadSkimmedWidest(next, kinds, texts, integers);
#endif
  ReadFieldsInPlace(next, end, kinds, texts, integers);
}

}  // namespace verdant
