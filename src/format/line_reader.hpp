// The field reader of the data files: reads text and integer fields front to
// back through a large buffer, by rules that look one byte ahead; a record
// whose fields are all in their usual written forms may be taken whole
// instead, where it lies. The data ends at the physical end or at the first
// byte 26, whichever comes first; nothing after a byte 26 is ever taken as
// data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "format/byte_source.hpp"
#include "format/field_kind.hpp"

namespace verdant {

inline constexpr std::string_view kInputPastEndMessage = "Input past end of file";
inline constexpr std::string_view kOverflowMessage = "Overflow";

// How the field read last ended: at a comma; at a line end (a CR, with the
// LF after it); at an LF alone, left unread for the next field, which skips
// it; at another byte left unread, which starts the next field; at the end
// of the data; or at the end of the data inside a quoted text that was
// never closed.
enum class FieldEnd { kSeparator, kLineEnd, kLineFeed, kNextField, kEndOfData, kOpenText };

class LineReader {
 public:
  // Reads the bytes of the source (see ReaderOfFile for a file's).
  explicit LineReader(std::unique_ptr<ByteSource> source);
  // Reads the given bytes as if they were a file.
  explicit LineReader(std::string bytes);
  ~LineReader();

  LineReader(LineReader&&) = default;
  LineReader& operator=(LineReader&&) = default;

  // True when no byte is left before the end of data; consumes nothing.
  bool AtEndOfData();

  // Where in the file the next field starts (or its blanks), counted from
  // the start of what the reader was given.
  std::uint64_t Offset() const { return window_.Offset(); }

  // Goes on reading at offset, a place in the file counted as Offset
  // counts. Not after the end of the data. The
  // places a reader goes on at follow a record read in place, which ends at
  // a line end.
  void RestartAt(std::uint64_t offset) {
    source_->RestartAt(window_, offset);
    last_end_ = FieldEnd::kLineEnd;
  }

  // How the field read last ended; a line end before the first.
  FieldEnd LastFieldEnd() const { return last_end_; }
  // The line ends the reader has passed outside quoted texts: each CR that
  // ended a field, with or without its LF, and each LF skipped as filler.
  std::uint64_t LineEndsPassed() const { return line_ends_; }

  // The next field as a text, into value, reusing its storage.
  void ReadTextField(std::string& value);

  // The next field as a 16-bit signed integer.
  std::int16_t ReadIntegerField();

  // Reads the fields at the read position where they lie in the buffer,
  // without a copy, when every one is in its usual written form: a quoted
  // text, or an integer of at most five digits after an optional minus,
  // within 16 bits; each followed by a comma, the last by CR LF. Each then
  // reads exactly as ReadTextField or ReadIntegerField would read it. Never
  // while a NUL byte lies in the bytes the buffer holds, since the general
  // reads drop it. True: the fields are consumed; texts receives the text
  // fields in order, valid until the next read, and integers the integer
  // fields. False: nothing is consumed, and the fields are to be read by
  // ReadTextField and ReadIntegerField. Fields that run past the bytes read
  // so far are tried again once more of the file is in the buffer behind
  // them.
  bool ReadInPlace(std::span<const FieldKind> kinds, std::string_view* texts,
                   std::int16_t* integers);

 private:
  // What ends an unquoted field, and whether LF bytes are kept in it.
  struct UnquotedRules {
    bool blank_ends_field;
    bool keeps_line_feeds;
  };

  bool HasByte() { return window_.next != window_.end || Refill(); }
  bool Refill();

  void SkipBlanks();
  void SkipBlanksOrReportEnd();
  void ConsumeLineFeedAfterCarriageReturn();
  void ConsumeFieldEnd();
  void EndAtLineEnd();

  bool ReadUsualQuotedText(std::string& value);
  bool ReadQuotedText(std::string& value);
  void CollectUnquoted(std::string& value, UnquotedRules rules);
  static void ShapeUnquotedText(std::string& value);

  std::unique_ptr<ByteSource> source_;
  Window window_;  // the bytes of the source not read yet
  std::string integer_text_;
  FieldEnd last_end_ = FieldEnd::kLineEnd;
  std::uint64_t line_ends_ = 0;
};

}  // namespace verdant
