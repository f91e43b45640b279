// The report reads as a compiler's does, one line per finding, so that
// editors and grep take it as it is:
//   bulbs2.dat:84: byte 5549: Input past end of file in record 84, which starts here: ...
//   bulbs2.dat:12: byte 1043: note: record 12 runs over 2 lines
// and one summary line per file:
//   bulbs2.dat: 83 records, 1 fault (mendable by check --fix), 1 note
// No byte of the file is ever quoted: the lines say where, not what.
#include "commands/file_check.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/exit_status.hpp"
#include "commands/file_mend.hpp"
#include "commands/file_survey.hpp"
#include "commands/stop_signals.hpp"
#include "format/records.hpp"

namespace verdant {
namespace {

// What check's statuses mean: the files read to their end, or not.
constexpr int kExitClean = kExitDone;
constexpr int kExitReported = kExitFatal;

// A data file: its name, its records' fields, and the program's read loop
// and mend over it.
struct DataFileKind {
  std::string_view name;
  std::span<const std::string_view> field_names;
  Survey (*survey)(const std::filesystem::path& folder);
  MendOutcome (*mend)(const std::filesystem::path& folder, const Survey& survey);
};

constexpr std::array<DataFileKind, 2> kDataFiles{{
    {SortRecord::kFileName, kFieldNames<SortRecord>, &SurveyFile<SortRecordView>,
     &MendDataFile<SortRecord>},
    {CulturalRecord::kFileName, kFieldNames<CulturalRecord>, &SurveyFile<CulturalRecordView>,
     &MendDataFile<CulturalRecord>},
}};

std::string Plural(std::uint64_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

std::string RecordNumbered(std::uint64_t number) { return "record " + std::to_string(number); }

std::string NoteText(const Note& note) {
  switch (note.kind) {
    case NoteKind::kOverSeveralLines:
      return RecordNumbered(note.record) + " runs over " + std::to_string(note.count) + " lines";
    case NoteKind::kSharesLine:
      return RecordNumbered(note.record) + " begins on the line the record before it ends on";
    case NoteKind::kNoFinalLineEnd:
      return "no line end after the last record, " + RecordNumbered(note.record);
    case NoteKind::kOpenText:
      return "the last text of " + RecordNumbered(note.record) +
             " opens a quote that is never closed: it runs to the end of the data";
    case NoteKind::kHiddenAfterEndMark:
      return "byte 26 ends the data here: the " + Plural(note.count, "byte", "bytes") +
             " after it are never read";
  }
  return {};
}

std::string FaultText(const Fault& fault, const DataFileKind& file) {
  const std::string stop =
      fault.message + " in " + RecordNumbered(fault.record) + ", which starts here: ";
  if (fault.shape.kind == RecordShape::Kind::kOverflow) {
    return stop + "field " + std::to_string(fault.shape.fields + 1) + ", " +
           std::string(file.field_names[fault.shape.fields]) + ", is outside -32768 to 32767";
  }
  if (fault.holds_nothing) {
    return stop +
           "after the last record there are only empty lines or blanks, which the reader takes "
           "as one more record (mendable)";
  }
  std::string text = stop + "the data ends after " + std::to_string(fault.shape.fields) +
                     " of its " + std::to_string(file.field_names.size()) + " fields";
  if (fault.shape.ending == FieldEnd::kOpenText)
    text += ", inside a text whose quote is never closed";
  return text;
}

// "bulbs2.dat:12: byte 1043: "
std::string PlacePrefix(std::string_view file, std::uint64_t line, std::uint64_t byte) {
  return std::string(file) + ":" + std::to_string(line) + ": byte " + std::to_string(byte) + ": ";
}

// One file's report: its listed notes and its fault in file order, each at
// its line, then the summary. True when the file does not read to its end.
bool ReportFile(const std::filesystem::path& folder, const DataFileKind& file, const Survey& survey,
                std::ostream& out) {
  if (!survey.opened || survey.unreadable) {
    out << file.name << ": " << survey.unreadable.value_or("not read") << "\n";
    out << file.name << ": not read\n";
    return true;
  }
  std::vector<std::uint64_t> places;
  for (const Note& note : survey.listed) places.push_back(note.byte);
  if (survey.fault) places.push_back(survey.fault->shape.start);
  const std::vector<std::uint64_t> lines = LinesOf(folder / file.name, places);
  const auto line_of = [&](std::size_t index) { return index < lines.size() ? lines[index] : 0; };
  for (std::size_t i = 0; i < survey.listed.size(); ++i) {
    const Note& note = survey.listed[i];
    out << PlacePrefix(file.name, line_of(i), note.byte) << "note: " << NoteText(note) << "\n";
  }
  if (survey.fault) {
    out << PlacePrefix(file.name, line_of(survey.listed.size()), survey.fault->shape.start)
        << FaultText(*survey.fault, file) << "\n";
  }
  std::uint64_t notes = 0;
  for (const std::uint64_t count : survey.notes) notes += count;
  out << file.name << ": " << Plural(survey.records, "record", "records");
  if (!survey.fault && notes == 0) out << ", no findings";
  if (survey.fault) {
    out << ", 1 fault" << (survey.fault->holds_nothing ? " (mendable by check --fix)" : "");
  }
  if (notes > 0) out << ", " << Plural(notes, "note", "notes");
  if (notes > survey.listed.size())
    out << ", " << notes - survey.listed.size() << " not listed above";
  out << "\n";
  return !survey.ReadsToTheEnd();
}

// A copy that a mend cut off left: named, as the one thing to clean up.
bool ReportLeftover(const std::filesystem::path& folder, const DataFileKind& file,
                    std::ostream& out) {
  const auto leftover = FindLeftover(folder / file.name);
  if (!leftover) return false;
  out << file.name << ": " << leftover->named << ", " << Plural(leftover->size, "byte", "bytes");
  if (leftover->being_written) {
    out << ", is the copy a check --fix is making now\n";
    return false;
  }
  out << ", was left by a check --fix that was cut off; the file reads as before that mend or "
         "as mended: check --fix removes it\n";
  return true;
}

// "bulbs2.dat: mended: the 3 bytes of no data after the last record
// removed, and a CR LF put after it; the original is kept as bulbs2.dat.bak"
void ReportTheMend(const DataFileKind& file, const MendOutcome& outcome, std::ostream& out) {
  if (!outcome.leftover_removed.empty()) {
    out << file.name << ": removed " << outcome.leftover_removed
        << ", left by a check --fix that was cut off\n";
  }
  switch (outcome.status) {
    case MendOutcome::Status::kNothingToMend:
      out << file.name << ": nothing to mend\n";
      return;
    case MendOutcome::Status::kNoSoundMend:
      out << file.name << ": not mended: what stops the reading has no one sound mend\n";
      return;
    case MendOutcome::Status::kFailed:
      return;
    case MendOutcome::Status::kMended:
      break;
  }
  out << file.name << ": mended: the " << Plural(outcome.removed, "byte", "bytes")
      << " of no data after the last record removed";
  if (outcome.line_end_added) out << ", and a CR LF put after it";
  out << "; the original is kept as " << outcome.backup;
  if (!outcome.taken_backup.empty()) {
    out << " (" << outcome.taken_backup << " was taken: earlier backups are left as they are)";
  }
  out << "\n";
}

// "not mended, left as it was: cannot keep the original: Disk full"
std::string FailureLine(const MendOutcome& outcome) {
  if (outcome.backup.empty()) return "not mended, left as it was: " + outcome.failure;
  return "not mended: " + outcome.failure + "; it could not be put back as it was either, and " +
         "the original is kept as " + outcome.backup;
}

// Checks one file, after mending it if asked; true when anything stops
// the program or was left to clean up.
bool CheckFile(const std::filesystem::path& folder, const DataFileKind& file, bool fix,
               std::ostream& out, std::ostream& err) {
  Survey survey = file.survey(folder);
  bool failed = false;
  if (fix && survey.opened && !survey.unreadable) {
    // A signal that comes during the mend ends the program once the mend is
    // over and told; one that comes after acts at once again.
    MendOutcome outcome;
    {
      StopSignals stops;
      outcome = file.mend(folder, survey);
      ReportTheMend(file, outcome, out);
      if (outcome.status == MendOutcome::Status::kFailed) {
        out.flush();
        err << "verdant: " << file.name << ": " << FailureLine(outcome) << "\n";
        failed = true;
      }
      out.flush();
      stops.EndIfPending();
    }
    if (outcome.status == MendOutcome::Status::kMended) survey = file.survey(folder);
  }
  const bool left = ReportLeftover(folder, file, out);
  const bool stops_the_program = ReportFile(folder, file, survey, out);
  return failed || left || stops_the_program;
}

}  // namespace

int CheckDataFiles(const std::filesystem::path& folder, bool fix, std::ostream& out,
                   std::ostream& err) {
  bool anything = false;
  for (const DataFileKind& file : kDataFiles) {
    if (CheckFile(folder, file, fix, out, err)) anything = true;
  }
  out.flush();
  return anything ? kExitReported : kExitClean;
}

}  // namespace verdant
