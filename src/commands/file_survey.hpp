// What the program's read loop makes of a data file, as the check tells it:
// how many records it reads, the fault that stops it if one does, and the
// records that read but are not in the usual form of one record a line.
// Found by the read loop itself, so that the check sees each file exactly as
// the screens and the commands read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.hpp"
#include "format/record_shape.hpp"

namespace verdant {

// What reads, but not as one record a line: a note, which stops nothing.
enum class NoteKind {
  kOverSeveralLines,    // count: the lines the record's fields are on
  kSharesLine,          // the record begins on the line the one before it ends on
  kNoFinalLineEnd,      // the last record has no line end after it
  kOpenText,            // the last record's last text has no closing quote
  kHiddenAfterEndMark,  // a byte 26 ends the data; count: the bytes after it
};
inline constexpr std::size_t kNoteKinds = 5;

// How many notes of one kind a report lists with their places; the rest it
// counts.
inline constexpr std::size_t kListedPerKind = 20;

struct Note {
  NoteKind kind;
  std::uint64_t record;  // from 1; 0 for a note of the data's end
  std::uint64_t byte;    // where it is, from 0
  std::uint64_t count = 0;
};

// The record that stops the read loop, and how.
struct Fault {
  RecordShape shape;     // start, fields read, how the record before it ended
  std::uint64_t record;  // from 1
  std::string message;   // what the program ends with
  bool holds_nothing;    // an ended-early record of blanks, tabs, line ends and NULs alone
};

struct Survey {
  // Why the file could not be read, if it could not: the message the
  // program would end with, when opening or reading it failed.
  std::optional<std::string> unreadable;
  bool opened = false;
  std::uint64_t records = 0;  // read whole
  std::optional<Fault> fault;
  std::vector<Note> listed;  // the first kListedPerKind of each kind, in file order
  std::array<std::uint64_t, kNoteKinds> notes{};  // how many of each kind
  std::uint64_t end_of_data = 0;                  // after a read to the end: where the data ends

  bool ReadsToTheEnd() const { return opened && !unreadable && !fault; }
};

// The read loop over the data file of this name in folder, as a survey.
template <typename View>
Survey SurveyFile(const std::filesystem::path& folder);

// The line (from 1, as editors number them: one more than the LF bytes
// before) of each of the places, given in ascending order, in the file at
// path; empty when the file cannot be read.
std::vector<std::uint64_t> LinesOf(const std::filesystem::path& path,
                                   const std::vector<std::uint64_t>& places);

// True when the bytes are nothing but what a line of no data holds: blanks,
// tabs, CR, LF and NUL.
bool HoldsNoData(std::string_view bytes);

}  // namespace verdant
