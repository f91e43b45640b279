// The line structure of a data file, as the check sees it: the bytes split
// into lines, each line read by the program's own field reader to tell
// whether it holds exactly one record, and what follows the last record.
// The scan streams: it holds the line it is in, and of a run of empty lines
// the places it lists, and nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/field_form.hpp"

namespace verdant {

enum class FindingKind {
  kFewerFields,         // count: the fields the line holds
  kMoreFields,          // count: the fields the line holds
  kOverflow,            // count: the index of the field out of range, from 0
  kEmptyLine,           // amid the records; count: its blanks and tabs (0: empty)
  kLineEndInLfAlone,    // a line end outside quotes that is LF without CR
  kBlankAfterRecords,   // after the last record; count as for kEmptyLine
  kNoFinalLineEnd,      // the last record has no CR LF after it
  kHiddenAfterEndMark,  // byte: the byte 26; count: the bytes after it
  kOpenQuote,           // byte: the double quote that is never closed
};
inline constexpr std::size_t kFindingKinds = 9;

// How many findings of one kind a file's report lists with their places;
// the rest it counts.
inline constexpr std::size_t kListedPerKind = 20;

// A place in a file: its line as editors and grep -n number them (one more
// than the LF bytes before it) and its byte offset from 0.
struct FilePlace {
  std::uint64_t line = 1;
  std::uint64_t byte = 0;
  bool operator==(const FilePlace&) const = default;
};

// One thing the check reports. The place is the line's start, except where
// the kind says otherwise.
struct Finding {
  FindingKind kind;
  FilePlace place;
  std::uint64_t count = 0;
  bool mendable = false;
  bool operator==(const Finding&) const = default;
};

// Where the findings go, in file order.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual void Found(const Finding& finding) = 0;
  // Findings of a kind past those a long run of empty lines keeps for the
  // list: counted, without their places.
  virtual void FoundUnlisted(FindingKind kind, bool mendable, std::uint64_t count) = 0;
};

// Where the mended bytes go: the file's bytes with what is mendable mended.
// A run of empty lines is written as it comes and cut off again when it
// turns out to follow the last record.
class MendedBytes {
 public:
  virtual ~MendedBytes() = default;
  virtual void Write(std::string_view bytes) = 0;
  virtual std::uint64_t Size() const = 0;
  virtual void CutBackTo(std::uint64_t size) = 0;
};

// How a line reads when the field reader reads one record from it.
struct LineReading {
  enum class Shape { kOneRecord, kFewerFields, kMoreFields, kOverflow };
  Shape shape;
  std::size_t fields;  // read; for kOverflow, those before the one out of range
  bool operator==(const LineReading&) const = default;
};

// Reads one record of the given field forms from the line's bytes, with the
// program's field reader, and tells whether that takes the bytes exactly.
LineReading ReadLineAsRecord(std::string bytes, std::span<const FieldForm> forms);

class LineScanner {
 public:
  // located_record: a record, counted from 1, whose starting place is wanted
  // when every line before it holds exactly one record (0: none).
  LineScanner(std::span<const FieldForm> forms, FindingSink& findings,
              MendedBytes* mended = nullptr, std::uint64_t located_record = 0);

  // The file's bytes, in order, in pieces of any size.
  void Feed(std::string_view bytes);
  // After the last byte: reports what the end shows.
  void Finish();

  // After Finish: where the data ends (the physical end or the first byte
  // 26), with the line of the data's last byte.
  FilePlace EndOfData() const { return end_of_data_; }
  // After Finish: where the located record starts, if that can be told.
  std::optional<FilePlace> LocatedRecord() const { return located_place_; }

 private:
  enum class LineEnd { kCrLf, kCr, kLf, kNone };
  enum class Place { kFieldStart, kUnquoted, kQuoted };

  // A run of empty lines, kept until a line with data or the end of the data
  // says whether the run follows the last record.
  struct EmptyLine {
    FilePlace place;
    std::uint64_t blanks;
    bool ends_in_lf_alone;
  };
  struct EmptyRun {
    bool open = false;
    std::uint64_t mended_start = 0;  // the size of the mended bytes before it
    std::vector<EmptyLine> listed;   // the first lines of the run
    std::uint64_t unlisted = 0;
    std::uint64_t unlisted_lf_alone = 0;
  };

  void Take(char byte);
  void Count(char byte);
  void EndData();
  void EndLine(LineEnd end);
  void EndEmptyLine(LineEnd end);
  void EndLineWithData(LineEnd end);
  void CloseEmptyRun(bool after_last_record);
  void Write(std::string_view bytes);
  void WriteLineEnd(LineEnd end, bool one_record);

  std::span<const FieldForm> forms_;
  FindingSink& findings_;
  MendedBytes* mended_;
  std::uint64_t located_record_;
  std::optional<FilePlace> located_place_;

  Place place_ = Place::kFieldStart;
  std::string line_;  // the current line's bytes up to its line end
  FilePlace line_start_;
  FilePlace quote_;  // the last double quote that opened a text
  std::uint64_t offset_ = 0;
  std::uint64_t line_feeds_ = 0;
  std::uint64_t last_byte_line_ = 1;
  bool carriage_return_pending_ = false;
  std::uint64_t lines_ = 0;
  bool lines_aligned_ = true;         // every line so far one record, CR-ended
  bool last_line_one_record_ = true;  // or no line with data yet
  EmptyRun empty_run_;
  bool data_ended_ = false;  // at a byte 26
  std::uint64_t hidden_bytes_ = 0;
  FilePlace end_mark_;
  FilePlace end_of_data_;
};

}  // namespace verdant
