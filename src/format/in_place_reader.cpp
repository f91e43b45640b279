#include "format/in_place_reader.hpp"

#include <cstring>

#include "base/byte_kernels.hpp"
#include "format/line_format.hpp"

namespace verdant {
namespace {

using line_format::kCarriageReturn;
using line_format::kFieldSeparator;
using line_format::kLineFeed;
using line_format::kQuote;

constexpr char kMinus = '-';
// The most bytes a plain integer field takes: a minus, the digits, a comma.
constexpr std::ptrdiff_t kLongestPlainInteger = 1 + kMostPlainIntegerDigits + 1;

}  // namespace

// The digits are found and valued in one 8-byte look, without a step per
// digit; the window's padding keeps the look within reach.
std::optional<PlainInteger> ReadPlainInteger(const char* next, const char* end) {
  if (next == end) return std::nullopt;
  const bool negative = *next == kMinus;
  const char* const digits = next + (negative ? 1 : 0);
  const DigitRun run = LeadingDigitsOf8(digits);
  if (run.count == 0 || run.count > kMostPlainIntegerDigits) return std::nullopt;
  const char* const after = digits + run.count;
  if (after >= end || *after != kFieldSeparator) return std::nullopt;
  const auto magnitude = static_cast<std::int32_t>(run.value);
  const std::int32_t value = negative ? -magnitude : magnitude;
  if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
  return PlainInteger{static_cast<std::int16_t>(value), after + 1};
}

// The closing quotes of a record are found from the bits of 64 bytes at a
// time: most fields then take one test of bits already at hand.
InPlaceResult ReadFieldsInPlace(const char*& next_field, const char* end,
                                std::span<const FieldKind> kinds, std::string_view* texts,
                                std::int16_t* integers) {
  const char* next = next_field;
  ByteFinder quotes(next, end, OneByte{kQuote});
  const FieldKind* const last = &kinds.back();
  for (const FieldKind& kind : kinds) {
    if (kind == FieldKind::kInteger) {
      const auto plain = ReadPlainInteger(next, end);
      if (!plain) {
        return end - next < kLongestPlainInteger ? InPlaceResult::kRanOut
                                                 : InPlaceResult::kOtherForm;
      }
      *integers++ = plain->value;
      next = plain->after_comma;
      continue;
    }
    if (next == end) return InPlaceResult::kRanOut;
    if (*next != kQuote) return InPlaceResult::kOtherForm;
    const char* const close = quotes.Find(next + 1);
    if (close == end) return InPlaceResult::kRanOut;
    const char* after = close + 1;
    if (after == end) return InPlaceResult::kRanOut;
    // A record in place is one whole line: its fields end in commas, its
    // last in CR LF.
    if (&kind != last) {
      if (*after++ != kFieldSeparator) return InPlaceResult::kOtherForm;
    } else {
      if (*after != kCarriageReturn) return InPlaceResult::kOtherForm;
      if (++after == end) return InPlaceResult::kRanOut;
      if (*after++ != kLineFeed) return InPlaceResult::kOtherForm;
    }
    *texts++ = {next + 1, close};
    next = after;
  }
  next_field = next;
  return InPlaceResult::kRead;
}

const char* FindLikelyRecordStart(const char* from, const char* end) {
  // Line feeds are rarer than quotes: each one found is a line's end.
  for (const char* line_feed = from - 1; line_feed + 1 < end; ++line_feed) {
    line_feed = static_cast<const char*>(
        std::memchr(line_feed, kLineFeed, static_cast<std::size_t>(end - 1 - line_feed)));
    if (line_feed == nullptr) break;
    if (line_feed[-1] == kCarriageReturn && line_feed[1] == kQuote) return line_feed + 1;
  }
  return end;
}

}  // namespace verdant
