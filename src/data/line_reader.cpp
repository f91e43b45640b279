#include "data/line_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/fatal.hpp"
#include "console/number_parse.hpp"
#include "data/file_errors.hpp"

namespace verdant {
namespace {

// Large enough that a read() call costs little next to parsing its bytes,
// small enough to stay in the second-level cache.
constexpr std::size_t kBufferSize = std::size_t{1} << 18;

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kBlank = ' ';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kNul = '\0';

// The bytes dropped from the start of an unquoted text.
constexpr std::string_view kLeadingFiller{" \t\n"};

void AppendWithoutNul(std::string& value, const char* begin, const char* end) {
  while (begin != end) {
    const auto* nul = static_cast<const char*>(std::memchr(begin, kNul, end - begin));
    const char* stop = nul ? nul : end;
    value.append(begin, stop);
    begin = nul ? nul + 1 : end;
  }
}

// Most integer fields are a few plain digits; those need no general parse.
bool IsPlainWholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

double NumberValue(std::string_view text) {
  if (!IsPlainWholeNumber(text)) return ParseNumber(text).value;
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  long whole = 0;
  for (const char c : text) whole = whole * 10 + (c - '0');
  return static_cast<double>(negative ? -whole : whole);
}

}  // namespace

LineReader::LineReader(int fd) : fd_(fd), buffer_(std::make_unique<char[]>(kBufferSize)) {
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

LineReader::LineReader(std::string bytes) : bytes_(std::move(bytes)) {
  SetWindow(bytes_.data(), bytes_.data() + bytes_.size());
  source_exhausted_ = true;
}

bool LineReader::AtEndOfData() { return !HasByte(); }

void LineReader::ReadTextField(std::string& value) {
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
  integer_text_.clear();
  // LF bytes stay in the text: the number notation reads them as blanks.
  CollectUnquoted(integer_text_, {.blank_ends_field = true, .keeps_line_feeds = true});
  const auto value = RoundToInteger(NumberValue(integer_text_));
  if (!value) FatalReport(kOverflowMessage);
  return *value;
}

bool LineReader::Refill() {
  while (!source_exhausted_) {
    const ssize_t count = ::read(fd_, buffer_.get(), kBufferSize);
    if (count < 0) {
      if (errno == EINTR) continue;
      ReportFileError(errno);
    }
    if (count == 0) {
      source_exhausted_ = true;
      break;
    }
    SetWindow(buffer_.get(), buffer_.get() + count);
    if (next_ != end_) return true;
  }
  return false;
}

// Cuts the window at the first byte 26, after which the source is done.
void LineReader::SetWindow(const char* begin, const char* end) {
  if (const auto* mark = std::memchr(begin, kEndOfDataMark, end - begin)) {
    end = static_cast<const char*>(mark);
    source_exhausted_ = true;
  }
  next_ = begin;
  end_ = end;
}

void LineReader::SkipBlanks() {
  while (HasByte() && *next_ == kBlank) ++next_;
}

void LineReader::SkipBlanksOrReportEnd() {
  SkipBlanks();
  if (!HasByte()) FatalReport(kInputPastEndMessage);
}

void LineReader::ConsumeLineFeedAfterCarriageReturn() {
  if (HasByte() && *next_ == kLineFeed) ++next_;
}

// After a closing quote, or the blank that ends an integer: a comma or a line
// end belongs to this field; any other byte starts the next one.
void LineReader::ConsumeFieldEnd() {
  SkipBlanks();
  if (!HasByte()) return;
  if (*next_ == kComma) {
    ++next_;
  } else if (*next_ == kCarriageReturn) {
    ++next_;
    ConsumeLineFeedAfterCarriageReturn();
  }
}

// Everything up to the next double quote, or to the end of data if none comes.
void LineReader::ReadQuotedText(std::string& value) {
  while (HasByte()) {
    const auto* quote = static_cast<const char*>(std::memchr(next_, kQuote, end_ - next_));
    const char* stop = quote ? quote : end_;
    AppendWithoutNul(value, next_, stop);
    next_ = stop;
    if (quote) {
      ++next_;
      return;
    }
  }
}

// Collects up to a comma or a CR (consumed with its LF). A CR right after LF
// bytes continues the field: the line end was the LF's.
void LineReader::CollectUnquoted(std::string& value, UnquotedRules rules) {
  bool after_line_feed = false;
  while (HasByte()) {
    const char c = *next_++;
    if (c == kComma) return;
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
