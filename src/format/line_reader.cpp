// The field grammar of the data files. Where the bytes come from is the
// byte source's; how fields in their usual written forms are taken without
// a copy is the in-place reader's.
#include "format/line_reader.hpp"

#include <utility>

#include "base/byte_kernels.hpp"
#include "base/fatal.hpp"
#include "base/number_parse.hpp"
#include "format/in_place_reader.hpp"
#include "format/line_format.hpp"

namespace verdant {
namespace {

using line_format::kCarriageReturn;
using line_format::kFieldSeparator;
using line_format::kLineFeed;
using line_format::kQuote;
constexpr char kBlank = ' ';
constexpr char kNul = '\0';

// The bytes dropped from the start of an unquoted text.
constexpr std::string_view kLeadingFiller{" \t\n"};

}  // namespace

LineReader::LineReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

LineReader::LineReader(std::string bytes)
    : source_(std::make_unique<BytesInMemory>(std::move(bytes))) {}

LineReader::~LineReader() = default;

bool LineReader::AtEndOfData() { return !HasByte(); }

// Blanks first; then a double quote opens a quoted text, and any other byte
// an unquoted one. The usual field, a quoted text right at the read
// position, is tried first.
void LineReader::ReadTextField(std::string& value) {
  if (ReadUsualQuotedText(value)) {
    ConsumeFieldEnd();
    return;
  }
  value.clear();
  SkipBlanksOrReportEnd();
  if (*window_.next == kQuote) {
    ++window_.next;
    if (ReadQuotedText(value)) {
      ConsumeFieldEnd();
    } else {
      last_end_ = FieldEnd::kOpenText;
    }
    return;
  }
  CollectUnquoted(value, {.blank_ends_field = false, .keeps_line_feeds = false});
  ShapeUnquotedText(value);
}

// The bytes up to a comma, CR or blank, read in the number notation.
std::int16_t LineReader::ReadIntegerField() {
  SkipBlanksOrReportEnd();
  // The usual written form reads the same without collecting its bytes.
  if (const auto plain = ReadPlainInteger(window_.next, window_.end)) {
    window_.next = plain->after_comma;
    last_end_ = FieldEnd::kSeparator;
    return plain->value;
  }
  integer_text_.clear();
  // LF bytes stay in the text: the number notation reads them as blanks.
  CollectUnquoted(integer_text_, {.blank_ends_field = true, .keeps_line_feeds = true});
  const auto value = RoundToInteger(ParseNumber(integer_text_));
  if (!value) FatalReport(FaultKind::kOverflow, kOverflowMessage);
  return *value;
}

// Kept out of line: a step that may refill then keeps no register for the
// window's address, which it would pay for on every call, refill or not.
[[gnu::noinline]] bool LineReader::Refill() { return source_->Refill(window_); }

void LineReader::SkipBlanks() {
  while (HasByte() && *window_.next == kBlank) ++window_.next;
}

void LineReader::SkipBlanksOrReportEnd() {
  if (window_.next != window_.end && *window_.next != kBlank) return;  // the field starts here
  SkipBlanks();
  if (!HasByte()) FatalReport(FaultKind::kInputPastEnd, kInputPastEndMessage);
}

void LineReader::ConsumeLineFeedAfterCarriageReturn() {
  if (HasByte() && *window_.next == kLineFeed) ++window_.next;
}

// After a closing quote, or the blank that ends an integer: a comma or a line
// end belongs to this field; any other byte starts the next one.
void LineReader::ConsumeFieldEnd() {
  // The usual cases, a comma or a whole CR LF in the window, without the
  // general steps.
  if (window_.next != window_.end && *window_.next == kFieldSeparator) {
    ++window_.next;
    last_end_ = FieldEnd::kSeparator;
    return;
  }
  if (window_.end - window_.next >= 2 && window_.next[0] == kCarriageReturn &&
      window_.next[1] == kLineFeed) {
    window_.next += 2;
    EndAtLineEnd();
    return;
  }
  SkipBlanks();
  if (!HasByte()) {
    last_end_ = FieldEnd::kEndOfData;
  } else if (*window_.next == kFieldSeparator) {
    ++window_.next;
    last_end_ = FieldEnd::kSeparator;
  } else if (*window_.next == kCarriageReturn) {
    ++window_.next;
    ConsumeLineFeedAfterCarriageReturn();
    EndAtLineEnd();
  } else {
    last_end_ = *window_.next == kLineFeed ? FieldEnd::kLineFeed : FieldEnd::kNextField;
  }
}

void LineReader::EndAtLineEnd() {
  last_end_ = FieldEnd::kLineEnd;
  ++line_ends_;
}

// The usual quoted text: opened at the read position and closed in the
// window, with no NUL inside. It is taken in one copy, and the read position
// left after its closing quote; any other field is left untouched to the
// general steps, which read this one the same way in more of them.
bool LineReader::ReadUsualQuotedText(std::string& value) {
  if (window_.next == window_.end || *window_.next != kQuote) return false;
  const char* const text = window_.next + 1;
  const char* const stop = FindEitherByte(text, window_.end, kQuote, kNul);
  if (stop == window_.end || *stop != kQuote) return false;
  value.assign(text, stop);
  window_.next = stop + 1;
  return true;
}

// Everything up to the next double quote, which is consumed, or to the end of
// data if none comes (false then); NUL bytes are dropped.
bool LineReader::ReadQuotedText(std::string& value) {
  while (HasByte()) {
    const char* const stop = FindEitherByte(window_.next, window_.end, kQuote, kNul);
    value.append(window_.next, stop);
    window_.next = stop;
    if (stop == window_.end) continue;
    ++window_.next;
    if (*stop == kQuote) return true;
  }
  return false;
}

// Collects up to a comma or a CR (consumed with its LF). A CR right after LF
// bytes continues the field: the line end was the LF's.
void LineReader::CollectUnquoted(std::string& value, UnquotedRules rules) {
  bool after_line_feed = false;
  while (HasByte()) {
    const char c = *window_.next++;
    if (c == kFieldSeparator) {
      last_end_ = FieldEnd::kSeparator;
      return;
    }
    if (c == kCarriageReturn) {
      if (!after_line_feed) {
        ConsumeLineFeedAfterCarriageReturn();
        EndAtLineEnd();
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
      ++line_ends_;
      if (rules.keeps_line_feeds) value.push_back(c);
      continue;
    }
    after_line_feed = false;
    value.push_back(c);
  }
  last_end_ = FieldEnd::kEndOfData;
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

// A window holding a NUL is left whole to the general reads, which drop it.
bool LineReader::ReadInPlace(std::span<const FieldKind> kinds, std::string_view* texts,
                             std::int16_t* integers) {
  while (!window_.has_nul) {
    switch (ReadFieldsInPlace(window_.next, window_.end, kinds, texts, integers)) {
      case InPlaceResult::kRead:
        EndAtLineEnd();  // a record in place ends in CR LF
        return true;
      case InPlaceResult::kOtherForm:
        return false;
      case InPlaceResult::kRanOut:
        if (!source_->RefillBehindUnread(window_)) return false;
        break;
    }
  }
  return false;
}

}  // namespace verdant
