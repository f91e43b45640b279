// Mending a data file whose read ends in a fault with one sound reading: a
// file that ends in lines of no data (blank lines, blanks, an LF alone
// after the last record), which the reader takes as one more record and
// runs out of data in. The mend ends the data after the last record, with a
// line end where that record has none, and changes no byte before it.
//
// It is made in place, under the exclusive lock the appenders take, so the
// lock an appender waits on is always the file's own: the original is first
// copied to FILE.bak beside it and synced; then the few bytes at the file's
// end are rewritten in an order in which every state the file passes through
// reads as the original or as the whole mend. A copy being made is named
// .FILE.mending until the mend is done; one left by a mend that was cut off
// is what the next check names and check --fix removes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commands/file_survey.hpp"
#include "format/line_reader.hpp"

namespace verdant {

// What the backup's name is made of: FILE.bak, or FILE.bak.1, FILE.bak.2
// and so on when the names before are taken.
inline constexpr std::string_view kBackupSuffix = ".bak";

// The name the backup of a file of this name takes when the names before
// it are taken: FILE.bak for 0, FILE.bak.N for N.
std::string BackupName(std::string_view file_name, int number);

// How the tail of a file, from the start of a record on, is mended: the
// data ends at cut, with line_end written there, and what a byte 26 hid
// after the data is kept after it.
struct TailMend {
  enum class Kind { kReadsToTheEnd, kNoSoundMend, kMend };
  Kind kind = Kind::kNoSoundMend;
  std::uint64_t cut = 0;       // where the record of no data starts
  std::uint64_t data_end = 0;  // where the data ends: a byte 26, or the tail's end
  std::string_view line_end;   // "" or CR LF

  // The mended bytes of the tail.
  std::string Apply(std::string_view tail) const;
};

// The mend of a tail, which starts where a record starts; before: how the
// record before it ended (a line end at the file's start). A mend is given
// only when the mended tail reads, record for record and field for field,
// as the tail's records before the cut, and then to its end.
template <typename Record>
TailMend PlanTailMend(std::string_view tail, FieldEnd before, bool at_file_start);

// A copy that a mend cut off left beside the data file at path.
struct Leftover {
  std::filesystem::path path;
  std::string named;  // as the messages name it
  std::uint64_t size = 0;
  bool being_written = false;  // by a mend that is running now
};
std::optional<Leftover> FindLeftover(const std::filesystem::path& data_file);

// The file a data file's name leads to: itself, or a symbolic link's target.
std::filesystem::path WhereItLeads(const std::filesystem::path& data_file);

struct MendOutcome {
  enum class Status {
    kNothingToMend,  // it reads to its end: not touched
    kNoSoundMend,    // its fault has more than one reading, or none: not touched
    kMended,
    kFailed,  // not mended, left as it was
  };
  Status status = Status::kNothingToMend;
  std::uint64_t removed = 0;     // bytes of no data taken away after the last record
  bool line_end_added = false;   // a CR LF put after the last record
  std::string backup;            // the backup as the messages name it
  std::string taken_backup;      // FILE.bak, when it was there already and so another name taken
  std::string leftover_removed;  // a copy a cut-off mend left, as named
  std::string failure;           // what went wrong, when failed
};

// Mends the data file of the record kind in folder, whose survey says what
// its read ends in. The caller notes the signals that ask the program to
// stop (StopSignals) for as long as the mend lasts: before the rewrite one
// ends the mend with nothing changed; during it, it waits for the file to
// be whole; the caller then ends the program by it.
template <typename Record>
MendOutcome MendDataFile(const std::filesystem::path& folder, const Survey& survey);

}  // namespace verdant
