#include "data/line_reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/fatal.hpp"
#include "console/number_parse.hpp"
#include "data/end_of_file.hpp"
#include "data/file_errors.hpp"
#include "data/line_format.hpp"
#include "data/read_ahead.hpp"

namespace verdant {
namespace {

using line_format::kCarriageReturn;
using line_format::kEndOfDataMark;
using line_format::kFieldSeparator;
using line_format::kLineFeed;
using line_format::kQuote;
constexpr char kBlank = ' ';
constexpr char kNul = '\0';

// The bytes dropped from the start of an unquoted text.
constexpr std::string_view kLeadingFiller{" \t\n"};

// The bytes allocated after every window, so that a 64-byte look from any
// byte in it, or from its end, stays within the allocation.
constexpr std::size_t kWindowPadding = 64;

// Most quoted texts close within this many bytes of their opening quote.
constexpr std::size_t kNearbyBlockSize = 64;

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kEveryHighBit = 0x8080808080808080ULL;

// The high bit of the lowest zero byte of word is set, and none below it.
constexpr std::uint64_t LowestZeroByte(std::uint64_t word) {
  return (word - kEveryByte) & ~word & kEveryHighBit;
}

#if defined(__SSE2__)
// One bit per byte of the sixteen at next: set for a double quote or a NUL.
unsigned QuoteOrNulBitsOf16(const char* next) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
  const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(kQuote)),
                                    _mm_cmpeq_epi8(chunk, _mm_setzero_si128()));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// One bit per byte of the nearby block at next: set for a double quote or a
// NUL.
std::uint64_t NearbyQuoteOrNulBits(const char* next) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  for (std::size_t part = 0; part < kNearbyBlockSize / 16; ++part) {
    bits |= std::uint64_t{QuoteOrNulBitsOf16(next + 16 * part)} << (16 * part);
  }
#else
  for (std::size_t i = 0; i < kNearbyBlockSize; ++i) {
    if (next[i] == kQuote || next[i] == kNul) bits |= std::uint64_t{1} << i;
  }
#endif
  return bits;
}

// The first double quote of the nearby block at text when no NUL comes
// before it; null otherwise, and for a block that does not fit before end.
// Looking at the whole block at once spares a branch per sixteen bytes that
// the processor could not foresee.
const char* FindNearbyQuoteBeforeAnyNul(const char* text, const char* end) {
  if (static_cast<std::size_t>(end - text) < kNearbyBlockSize) return nullptr;
  const std::uint64_t bits = NearbyQuoteOrNulBits(text);
  if (bits == 0) return nullptr;
  const char* const stop = text + std::countr_zero(bits);
  return *stop == kQuote ? stop : nullptr;
}

// Finds the first double quote or NUL, eight bytes at a time: a call to
// memchr per field would cost more than the scan.
const char* FindQuoteOrNul(const char* next, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kQuotes = kEveryByte * static_cast<unsigned char>(kQuote);
    while (end - next >= 8) {
      std::uint64_t word;
      std::memcpy(&word, next, sizeof word);
      if (const auto hits = LowestZeroByte(word) | LowestZeroByte(word ^ kQuotes)) {
        return next + std::countr_zero(hits) / 8;
      }
      next += 8;
    }
  }
  while (next != end && *next != kQuote && *next != kNul) ++next;
  return next;
}

// The bits of the double quotes among the 64 bytes at next, bit i for byte i.
std::uint64_t QuoteBitsOf64(const char* next) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i quotes = _mm_set1_epi8(kQuote);
  for (std::size_t part = 0; part < 4; ++part) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + 16 * part));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, quotes)));
    bits |= std::uint64_t{hits} << (16 * part);
  }
#else
  for (std::size_t i = 0; i < 64; ++i) {
    if (next[i] == kQuote) bits |= std::uint64_t{1} << i;
  }
#endif
  return bits;
}

// Finds the double quotes of a record front to back, from the bits of 64
// bytes at a time: most fields then take one test of bits already at hand,
// instead of a scan whose length changes from field to field, which the
// processor could not foresee. The window is followed by kWindowPadding
// readable bytes, so a look may reach past its end; what lies there is
// ignored.
class QuoteFinder {
 public:
  static constexpr std::size_t kBlockBytes = 64;

  QuoteFinder(const char* from, const char* end)
      : block_(from), bits_(QuoteBitsOf64(from)), end_(end) {}

  // The first double quote from from on, before the end; null if none. Each
  // from is at or after the last one.
  const char* Find(const char* from) {
    while (true) {
      const auto offset = static_cast<std::size_t>(from - block_);
      if (offset < kBlockBytes) {
        if (const std::uint64_t bits = bits_ >> offset) {
          const char* const quote = from + std::countr_zero(bits);
          return quote < end_ ? quote : nullptr;
        }
        from = block_ + kBlockBytes;
      }
      if (from >= end_) return nullptr;
      block_ = from;
      bits_ = QuoteBitsOf64(from);
    }
  }

 private:
  const char* block_;
  std::uint64_t bits_;
  const char* end_;
};

// The value of a field of up to five plain digits, with an optional minus,
// that ends in a comma: the usual Height. Empty for anything else, which the
// general rules then read. The digits are found and valued in one 8-byte
// word, without a loop per digit; the window's padding makes the look safe.
struct PlainInteger {
  std::int16_t value;
  const char* after_comma;
};

constexpr std::uint64_t kZeroDigits = kEveryByte * '0';

// How many of the word's bytes, from its first in memory, are digits.
int LeadingDigits(std::uint64_t word) {
  const std::uint64_t low_bits = word & ~kEveryHighBit;
  const std::uint64_t from_zero = (low_bits + kEveryByte * (0x80 - '0')) & kEveryHighBit;
  const std::uint64_t past_nine = (low_bits + kEveryByte * (0x80 - '9' - 1)) & kEveryHighBit;
  const std::uint64_t digits = from_zero & ~past_nine & ~word;
  return std::countr_zero(~digits & kEveryHighBit) / 8;
}

// The value of the first count digits of the word, count 1 to 8.
std::uint32_t ValueOfDigits(std::uint64_t word, int count) {
  // The digits move to the word's end, behind zeros, and are summed in
  // pairs, fours and eights.
  std::uint64_t value = (word - kZeroDigits) << (8 * (8 - count));
  value = value * 10 + (value >> 8);
  constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
  value = ((value & kPairs) * (100 + (1000000ULL << 32)) +
           ((value >> 16) & kPairs) * (1 + (10000ULL << 32))) >>
          32;
  return static_cast<std::uint32_t>(value);
}

constexpr int kMostDigits = 5;
// The most bytes a plain integer field takes: a minus, the digits, a comma.
constexpr std::ptrdiff_t kLongestPlainInteger = 1 + kMostDigits + 1;

std::optional<PlainInteger> ReadPlainInteger(const char* next, const char* end) {
  if (next == end) return std::nullopt;
  const bool negative = *next == '-';
  const char* const digits = next + (negative ? 1 : 0);
  std::uint64_t word = 0;
  std::memcpy(&word, digits, sizeof word);
  if constexpr (std::endian::native != std::endian::little) word = __builtin_bswap64(word);
  const int count = LeadingDigits(word);
  if (count == 0 || count > kMostDigits) return std::nullopt;
  const char* const after = digits + count;
  if (after >= end || *after != kFieldSeparator) return std::nullopt;
  const auto magnitude = static_cast<std::int32_t>(ValueOfDigits(word, count));
  const std::int32_t value = negative ? -magnitude : magnitude;
  if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
  return PlainInteger{static_cast<std::int16_t>(value), after + 1};
}

bool IsLargeFile(int fd, std::size_t buffer_size) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 &&
         static_cast<std::uintmax_t>(status.st_size) > kReadAheadFromBuffers * buffer_size;
}

}  // namespace

LineReader::LineReader(int fd, std::size_t buffer_size, ReadAheadUse read_ahead,
                       std::function<void()> between_reads)
    : fd_(fd),
      between_reads_(std::move(between_reads)),
      buffer_size_(buffer_size),
      buffer_(std::make_unique<char[]>(buffer_size + kWindowPadding)) {
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  switch (read_ahead) {
    case ReadAheadUse::kAlways:
      StartReadAhead();
      break;
    case ReadAheadUse::kForLargeFiles:
      read_ahead_later_ = IsLargeFile(fd, buffer_size);
      break;
    case ReadAheadUse::kNever:
      break;
  }
}

LineReader::~LineReader() = default;

LineReader::LineReader(std::string bytes) : bytes_(std::move(bytes)) {
  const std::size_t size = bytes_.size();
  bytes_.append(kWindowPadding, '\0');
  SetWindow(bytes_.data(), bytes_.data() + size);
  source_exhausted_ = true;
}

bool LineReader::AtEndOfData() { return !HasByte(); }

void LineReader::ReadTextField(std::string& value) {
  if (ReadNearbyQuotedText(value)) {
    ConsumeFieldEnd();
    return;
  }
  value.clear();
  SkipBlanksOrReportEnd();
  if (*next_ == kQuote) {
    ++next_;
    ReadQuotedText(value);
    ConsumeFieldEnd();
    return;
  }
  CollectUnquoted(value, {.blank_ends_field = false, .keeps_line_feeds = false});
  ShapeUnquotedText(value);
}

std::string LineReader::ReadTextField() {
  std::string value;
  ReadTextField(value);
  return value;
}

std::int16_t LineReader::ReadIntegerField() {
  SkipBlanksOrReportEnd();
  if (const auto plain = ReadPlainInteger(next_, end_)) {
    next_ = plain->after_comma;
    return plain->value;
  }
  integer_text_.clear();
  // LF bytes stay in the text: the number notation reads them as blanks.
  CollectUnquoted(integer_text_, {.blank_ends_field = true, .keeps_line_feeds = true});
  const auto value = RoundToInteger(ParseNumber(integer_text_));
  if (!value) FatalReport(kOverflowMessage);
  return *value;
}

bool LineReader::ReadInPlace(std::span<const FieldForm> forms, std::string_view* texts,
                             std::int16_t* integers) {
  while (!window_has_nul_) {
    switch (TryInPlace(forms, texts, integers)) {
      case InPlaceResult::kRead:
        return true;
      case InPlaceResult::kOtherForm:
        return false;
      case InPlaceResult::kRanOut:
        if (!RefillBehindUnread()) return false;
        break;
    }
  }
  return false;
}

LineReader::InPlaceResult LineReader::TryInPlace(std::span<const FieldForm> forms,
                                                 std::string_view* texts, std::int16_t* integers) {
  const char* next = next_;
  const char* const end = end_;
  QuoteFinder quotes(next, end);
  for (const FieldForm form : forms) {
    if (form == FieldForm::kInteger) {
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
    if (close == nullptr) return InPlaceResult::kRanOut;
    const char* after = close + 1;
    if (after == end) return InPlaceResult::kRanOut;
    if (*after == kFieldSeparator) {
      ++after;
    } else if (*after == kCarriageReturn) {
      if (++after == end) return InPlaceResult::kRanOut;
      if (*after++ != kLineFeed) return InPlaceResult::kOtherForm;
    } else {
      return InPlaceResult::kOtherForm;
    }
    *texts++ = {next + 1, close};
    next = after;
  }
  next_ = next;
  return InPlaceResult::kRead;
}

void LineReader::StartReadAhead() {
  try {
    // Half a buffer carried over is room enough for any usual record.
    read_ahead_ = std::make_unique<ReadAhead>(fd_, buffer_size_, buffer_size_ / 2, kWindowPadding,
                                              between_reads_);
  } catch (const std::system_error&) {
    // No thread to be had: the reader goes on reading the file itself.
  }
}

// A large file is read ahead once the reader has read its first stretches
// itself: what shows first, such as a first page of results, never waits
// for a thread to start.
void LineReader::StartReadAheadWhenDue() {
  if (!read_ahead_later_ || own_reads_ < kOwnReadsBeforeReadAhead) return;
  read_ahead_later_ = false;
  StartReadAhead();
}

bool LineReader::Refill() {
  while (!source_exhausted_) {
    StartReadAheadWhenDue();
    if (read_ahead_) {
      TakeStretch(end_);
      if (next_ != end_) return true;
      continue;
    }
    const std::size_t count = ReadOwn(buffer_.get(), buffer_size_);
    if (count == 0) {
      source_exhausted_ = true;
      break;
    }
    SetWindow(buffer_.get(), buffer_.get() + count);
    if (next_ != end_) return true;
  }
  return false;
}

// Moves the unread bytes to the buffer's front and reads more of the file
// behind them. False when there is no more to read, or the unread bytes
// already fill the buffer.
bool LineReader::RefillBehindUnread() {
  if (source_exhausted_) return false;
  const auto unread = static_cast<std::size_t>(end_ - next_);
  StartReadAheadWhenDue();
  if (read_ahead_) {
    if (unread > read_ahead_->CarryRoom()) return false;
    return TakeStretch(next_);
  }
  if (unread >= buffer_size_) return false;
  std::memmove(buffer_.get(), next_, unread);
  const std::size_t count = ReadOwn(buffer_.get() + unread, buffer_size_ - unread);
  if (count == 0) source_exhausted_ = true;
  SetWindow(buffer_.get(), buffer_.get() + unread + count);
  return count > 0;
}

// One read of the file by the reader itself; 0 at its end.
std::size_t LineReader::ReadOwn(char* into, std::size_t size) {
  BetweenReads();
  const ssize_t count = ReadUpToWholeLines(fd_, into, size, [this](int attempt) {
    BetweenReads();
    ::usleep(static_cast<useconds_t>(LockWaitMilliseconds(attempt)) * 1000);
    return true;
  });
  if (count < 0) ReportFileError(errno);
  ++own_reads_;
  return static_cast<std::size_t>(count);
}

// The next stretch read ahead becomes the window, with the bytes from keep
// on carried in front of it. False at the end of the file.
bool LineReader::TakeStretch(const char* keep) {
  BetweenReads();
  const ReadAhead::Stretch stretch = read_ahead_->Next(keep, end_);
  if (stretch.file_ended) source_exhausted_ = true;
  SetWindow(stretch.begin, stretch.end);
  return !stretch.file_ended;
}

// Cuts the window at the first byte 26, after which the source is done.
void LineReader::SetWindow(const char* begin, const char* end) {
  if (const auto* mark = std::memchr(begin, kEndOfDataMark, end - begin)) {
    end = static_cast<const char*>(mark);
    source_exhausted_ = true;
  }
  next_ = begin;
  end_ = end;
  window_has_nul_ = std::memchr(begin, kNul, end - begin) != nullptr;
}

void LineReader::SkipBlanks() {
  while (HasByte() && *next_ == kBlank) ++next_;
}

void LineReader::SkipBlanksOrReportEnd() {
  if (next_ != end_ && *next_ != kBlank) return;  // the usual case: the field starts here
  SkipBlanks();
  if (!HasByte()) FatalReport(kInputPastEndMessage);
}

void LineReader::ConsumeLineFeedAfterCarriageReturn() {
  if (HasByte() && *next_ == kLineFeed) ++next_;
}

// After a closing quote, or the blank that ends an integer: a comma or a line
// end belongs to this field; any other byte starts the next one.
void LineReader::ConsumeFieldEnd() {
  // The usual cases, a comma or a whole CR LF in the window, without the
  // general steps.
  if (next_ != end_ && *next_ == kFieldSeparator) {
    ++next_;
    return;
  }
  if (end_ - next_ >= 2 && next_[0] == kCarriageReturn && next_[1] == kLineFeed) {
    next_ += 2;
    return;
  }
  SkipBlanks();
  if (!HasByte()) return;
  if (*next_ == kFieldSeparator) {
    ++next_;
  } else if (*next_ == kCarriageReturn) {
    ++next_;
    ConsumeLineFeedAfterCarriageReturn();
  }
}

// The usual quoted field: opened at the read position, closed nearby, with
// no NUL inside. Takes its text in one copy and leaves the read position
// after the closing quote; any other field is left untouched to the general
// rules.
bool LineReader::ReadNearbyQuotedText(std::string& value) {
  if (next_ == end_ || *next_ != kQuote) return false;
  const char* const text = next_ + 1;
  const char* const close = FindNearbyQuoteBeforeAnyNul(text, end_);
  if (close == nullptr) return false;
  value.assign(text, close);
  next_ = close + 1;
  return true;
}

// Everything up to the next double quote, or to the end of data if none comes.
void LineReader::ReadQuotedText(std::string& value) {
  while (HasByte()) {
    const char* stop = FindQuoteOrNul(next_, end_);
    value.append(next_, stop);
    next_ = stop;
    if (stop == end_) continue;
    ++next_;
    if (*stop == kQuote) return;
  }
}

// Collects up to a comma or a CR (consumed with its LF). A CR right after LF
// bytes continues the field: the line end was the LF's.
void LineReader::CollectUnquoted(std::string& value, UnquotedRules rules) {
  bool after_line_feed = false;
  while (HasByte()) {
    const char c = *next_++;
    if (c == kFieldSeparator) return;
    if (c == kCarriageReturn) {
      if (!after_line_feed) {
        ConsumeLineFeedAfterCarriageReturn();
        return;
      }
      after_line_feed = false;
      continue;
    }
    if (c == kBlank && rules.blank_ends_field) {
      ConsumeFieldEnd();
      return;
    }
    if (c == kNul) continue;
    if (c == kLineFeed) {
      after_line_feed = true;
      if (rules.keeps_line_feeds) value.push_back(c);
      continue;
    }
    after_line_feed = false;
    value.push_back(c);
  }
}

// An unquoted text loses its leading filler; if a double quote then opens it,
// the value is what that quote encloses, else the text less trailing blanks.
void LineReader::ShapeUnquotedText(std::string& value) {
  const auto start = value.find_first_not_of(kLeadingFiller);
  if (start == std::string::npos) {
    value.clear();
    return;
  }
  if (value[start] == kQuote) {
    const auto close = value.find(kQuote, start + 1);
    if (close != std::string::npos) value.erase(close);
    value.erase(0, start + 1);
    return;
  }
  value.erase(value.find_last_not_of(kBlank) + 1);
  value.erase(0, start);
}

}  // namespace verdant
