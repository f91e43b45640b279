// Records read back in the form the commands print them: tsv or csv with
// the header row of field names, or json's array of objects keyed by them;
// texts in UTF-8 as the output writes each code page 437 byte's glyph. What
// is read is what choice 7 could store: every text in the code page, no
// longer than a form's field, Height a 16-bit whole number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/record_output.hpp"
#include "format/records.hpp"

namespace verdant {

// The most characters a field of the entry forms takes, and so the longest
// text a record may hold.
inline constexpr std::size_t kLongestText = 255;
// The most bytes an input row (tsv, csv) or element (json) may take: more
// than the longest text of every field could be printed as in any format.
inline constexpr std::size_t kLongestRow = std::size_t{64} * 1024;

// What is wrong with an input, and where: the line it was found on, from
// 1, and for json the element, from 1 (0 outside every element).
struct InputProblem {
  std::uint64_t line;
  std::uint64_t element;
  std::string what;
};

// The bytes of an input, read a block at a time; a line count kept as they
// are taken.
class InputBytes {
 public:
  static constexpr int kEnd = -1;
  // Fills into with up to most bytes and says how many; 0 at the end. It may
  // throw to end the reading.
  using Read = std::function<std::size_t(char* into, std::size_t most)>;

  explicit InputBytes(Read read);
  explicit InputBytes(std::string_view bytes);

  int Peek() {
    if (next_ == end_ && !Refill()) return kEnd;
    return static_cast<unsigned char>(*next_);
  }
  int Take();
  // Appends to out the bytes before the first one stops holds, or before
  // the end, but no more than most of them.
  void TakeRun(const std::array<bool, 256>& stops, std::string& out, std::size_t most);
  // The same for the bytes before a line feed, which need no table.
  void TakeLine(std::string& out, std::size_t most);
  std::uint64_t Line() const { return line_; }
  std::uint64_t Taken() const { return taken_ + static_cast<std::uint64_t>(next_ - begin_); }

 private:
  bool Refill();

  Read read_;
  std::vector<char> buffer_;
  const char* begin_ = nullptr;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t taken_ = 0;  // before begin_
  std::uint64_t line_ = 1;
};

// Reads records of one kind from bytes. Next throws InputProblem for the
// first thing it cannot take; nothing before it is taken back, so a caller
// that wants all or nothing keeps what it read until the end.
// Whether the bytes begin with tsv's or csv's header row, or json's
// opening bracket; a part of a tsv input after its first line has none.
enum class InputStart { kWithHeader, kInRows };

template <typename Record>
class RecordInput {
 public:
  RecordInput(InputBytes& bytes, OutputFormat format, InputStart start = InputStart::kWithHeader);
  // The next record, texts in code page 437; false after the last.
  bool Next(Record& record);
  // Where the record Next returned last began.
  std::uint64_t Line() const { return line_; }

 private:
  bool NextTsvRow();
  char TsvEscaped(std::string_view line, std::size_t at) const;
  bool NextCsvRow();
  void TakeCsvField(std::string& field);
  bool NextJsonElement();
  bool StartJsonElement();
  void TakeJsonMember();
  void TakeJsonText(std::string& text);
  char32_t TakeJsonCodePoint();
  char32_t TakeHexQuad();
  void SkipJsonBlanks();
  void ExpectJson(char wanted, std::string_view where);
  std::size_t Budget() const;
  void ReadHeader();
  void Store(Record& record) const;
  [[noreturn]] void Fail(std::string what) const;

  InputBytes& bytes_;
  OutputFormat format_;
  InputStart start_;
  bool started_ = false;
  bool ended_ = false;
  std::uint64_t line_ = 1;
  std::uint64_t row_start_ = 0;  // where the row or element being read began, in bytes
  std::uint64_t element_ = 0;
  bool in_element_ = false;          // json: inside element_, whose fields Store reads
  std::vector<std::string> fields_;  // the row's, in file order, unescaped UTF-8
  std::vector<bool> given_;          // json: which fields the element gave
  std::string scratch_;
};

}  // namespace verdant
