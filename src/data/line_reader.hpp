// The field reader of the data files: reads text and integer fields front to
// back, with one byte of look-ahead, through a large buffer. The data ends at
// the physical end or at the first byte 26, whichever comes first; nothing
// after a byte 26 is ever taken as data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace verdant {

inline constexpr std::string_view kInputPastEndMessage = "Input past end of file";
inline constexpr std::string_view kOverflowMessage = "Overflow";

// Large enough that a read() call costs little next to parsing its bytes,
// small enough to stay in the second-level cache and below the allocator's
// mmap threshold (128 KiB in glibc): a buffer in a fresh mapping made the
// first search of a process markedly slower than the later ones.
inline constexpr std::size_t kReadBufferSize = std::size_t{1} << 16;

// A file this many times larger than the buffer is read ahead on a thread
// of its own, after the reader's first few reads; a smaller one is read in
// the reader's own steps.
inline constexpr std::size_t kReadAheadFromBuffers = 64;
inline constexpr int kOwnReadsBeforeReadAhead = 4;

class ReadAhead;

class LineReader {
 public:
  // kAlways reads ahead from the first read on, for tests.
  enum class ReadAheadUse { kForLargeFiles, kAlways, kNever };

  // Reads the open file descriptor from its current position; the caller
  // keeps the descriptor open for the reader's life and closes it after. Tests
  // pass tiny buffers to put every byte at a buffer boundary, and choose
  // whether the file is read ahead. between_reads is called before every
  // read of the file and now and then while a read is kept waiting, so a
  // long scan can keep the screen and the keyboard going; it may throw to
  // end the scan.
  explicit LineReader(int fd, std::size_t buffer_size = kReadBufferSize,
                      ReadAheadUse read_ahead = ReadAheadUse::kForLargeFiles,
                      std::function<void()> between_reads = {});
  ~LineReader();
  // Reads the given bytes as if they were a file.
  explicit LineReader(std::string bytes);

  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Yes when no byte is left before the end of data; consumes nothing.
  bool AtEndOfData();

  // The next field as a text. The value's storage is reused.
  void ReadTextField(std::string& value);
  std::string ReadTextField();

  // The next field as a 16-bit signed integer.
  std::int16_t ReadIntegerField();

  // The written forms of a record's fields, in file order, for ReadInPlace.
  enum class FieldForm { kText, kInteger };

  // Reads the fields at the read position where they lie in the buffer,
  // without a copy, when every one is in its usual written form: a quoted
  // text with no NUL, followed by a comma or CR LF; an integer of at most
  // five digits after an optional minus, followed by a comma. Each then
  // reads exactly as ReadTextField or ReadIntegerField would read it.
  // True: the fields are consumed; texts receives the text fields in order,
  // valid until the next read, and integers the integer fields. False:
  // nothing is consumed, and the fields are to be read by ReadTextField and
  // ReadIntegerField. Fields that run past the bytes read so far are tried
  // again once more of the file is in the buffer behind them.
  bool ReadInPlace(std::span<const FieldForm> forms, std::string_view* texts,
                   std::int16_t* integers);

 private:
  // What ends an unquoted field, and whether LF bytes are kept in it.
  struct UnquotedRules {
    bool blank_ends_field;
    bool keeps_line_feeds;
  };

  bool HasByte() { return next_ != end_ || Refill(); }
  bool Refill();
  void StartReadAhead();
  void StartReadAheadWhenDue();
  bool TakeStretch(const char* keep);
  bool RefillBehindUnread();
  std::size_t ReadOwn(char* into, std::size_t size);
  enum class InPlaceResult { kRead, kOtherForm, kRanOut };
  InPlaceResult TryInPlace(std::span<const FieldForm> forms, std::string_view* texts,
                           std::int16_t* integers);
  void SetWindow(const char* begin, const char* end);

  void SkipBlanks();
  void SkipBlanksOrReportEnd();
  void ConsumeLineFeedAfterCarriageReturn();
  void ConsumeFieldEnd();

  bool ReadNearbyQuotedText(std::string& value);
  void ReadQuotedText(std::string& value);
  void CollectUnquoted(std::string& value, UnquotedRules rules);
  static void ShapeUnquotedText(std::string& value);

  void BetweenReads() const {
    if (between_reads_) between_reads_();
  }

  int fd_ = -1;
  std::function<void()> between_reads_;
  std::size_t buffer_size_ = 0;
  std::unique_ptr<char[]> buffer_;         // for the reader's own reads
  std::unique_ptr<ReadAhead> read_ahead_;  // once a thread reads the file ahead
  bool read_ahead_later_ = false;
  int own_reads_ = 0;
  std::string bytes_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  // Whether the window holds a NUL, which only the general reads handle.
  bool window_has_nul_ = false;
  bool source_exhausted_ = false;
  std::string integer_text_;
};

}  // namespace verdant
