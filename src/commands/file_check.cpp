// The report reads as a compiler's does, one line per finding, so that
// editors and grep take it as it is:
//   bulbs2.dat:12: byte 1043: the line ends in LF alone, not CR LF (mendable)
// and one summary line per file:
//   bulbs2.dat: 82 records, 2 findings, 1 of them mendable by check --fix
// No byte of the file is ever quoted: the lines say where, not what.
#include "commands/file_check.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "base/exit_status.hpp"
#include "base/fatal.hpp"
#include "commands/file_mend.hpp"
#include "commands/line_scan.hpp"
#include "data/data_files.hpp"
#include "data/end_of_file.hpp"
#include "data/file_errors.hpp"
#include "data/line_reader.hpp"
#include "data/records.hpp"

namespace verdant {
namespace {

// What check's statuses mean: the files read cleanly, or something is reported.
constexpr int kExitClean = kExitDone;
constexpr int kExitReported = kExitFatal;
constexpr std::size_t kChunkSize = std::size_t{1} << 16;

// How far the program's own read loop gets through a file: the records it
// reads whole, and the message it would end with, if any.
struct ReadThrough {
  bool opened = false;
  std::uint64_t records = 0;
  std::optional<std::string> failure;
};

template <typename View>
ReadThrough ReadToTheEnd(const std::filesystem::path& folder) {
  ReadThrough read;
  DataFiles files(folder);
  try {
    files.OpenForReading(View::kFileName);
    read.opened = true;
    files.ForEach<View>([&](const View&) { ++read.records; });
  } catch (const FatalError& failure) {
    read.failure = failure.Message();
  }
  return read;
}

// A data file: its name, its records' fields, and the program's read loop
// over it.
struct DataFileKind {
  std::string_view name;
  std::span<const FieldForm> forms;
  std::span<const std::string_view> field_names;
  ReadThrough (*read_to_the_end)(const std::filesystem::path& folder);
};

constexpr std::array<DataFileKind, 2> kDataFiles{{
    {SortRecord::kFileName, kFieldForms<SortRecord>, kFieldNames<SortRecord>,
     &ReadToTheEnd<SortRecordView>},
    {CulturalRecord::kFileName, kFieldForms<CulturalRecord>, kFieldNames<CulturalRecord>,
     &ReadToTheEnd<CulturalRecordView>},
}};

std::string Plural(std::uint64_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

std::string EmptyLineText(std::uint64_t blanks) {
  return blanks == 0 ? "an empty line" : "a line of blanks";
}

// What a finding says, after its place.
std::string FindingText(const Finding& finding, const DataFileKind& file) {
  const std::string holds = "the line holds " + Plural(finding.count, "field", "fields") +
                            ", a record has " + std::to_string(file.forms.size()) + ": ";
  switch (finding.kind) {
    case FindingKind::kFewerFields:
      return holds + "the reader takes the rest from the next line";
    case FindingKind::kMoreFields:
      return holds + "the reader takes the " + std::to_string(finding.count - file.forms.size()) +
             " after them as the next record's first";
    case FindingKind::kOverflow:
      return "field " + std::to_string(finding.count + 1) + ", " +
             std::string(file.field_names[finding.count]) +
             ", is outside -32768 to 32767: reading it ends the program with " +
             std::string(kOverflowMessage);
    case FindingKind::kEmptyLine:
      return EmptyLineText(finding.count) + ": the reader takes it as one empty field";
    case FindingKind::kLineEndInLfAlone:
      return finding.mendable ? "the line ends in LF alone, not CR LF (mendable)"
                              : "the line ends in LF alone, not CR LF (left as it is while the "
                                "line does not hold one record)";
    case FindingKind::kBlankAfterRecords:
      return EmptyLineText(finding.count) + " after the last record (mendable)";
    case FindingKind::kNoFinalLineEnd:
      return "no CR LF after the last record (mendable)";
    case FindingKind::kHiddenAfterEndMark:
      return "byte 26 ends the data here: the " + Plural(finding.count, "byte", "bytes") +
             " after it are never read";
    case FindingKind::kOpenQuote:
      return "this double quote opens a text that is never closed: the reader takes the rest of "
             "the data into it";
  }
  return {};
}

// "bulbs2.dat:12: byte 1043: "
std::string PlacePrefix(std::string_view file, FilePlace place) {
  return std::string(file) + ":" + std::to_string(place.line) + ": byte " +
         std::to_string(place.byte) + ": ";
}

// One file's findings on out as they come, each kind's first ones with
// their places, and the summary at the end.
class FileReport : public FindingSink {
 public:
  FileReport(const DataFileKind& file, std::ostream& out) : file_(file), out_(out) {}

  void Found(const Finding& finding) override {
    Count(finding.mendable, 1);
    if (listed_[static_cast<std::size_t>(finding.kind)]++ >= kListedPerKind) {
      ++unlisted_;
      return;
    }
    out_ << PlacePrefix(file_.name, finding.place) << FindingText(finding, file_) << "\n";
  }
  void FoundUnlisted(FindingKind /*kind*/, bool mendable, std::uint64_t count) override {
    Count(mendable, count);
    unlisted_ += count;
  }

  // A finding of the whole file, or one without a known line.
  void FoundInFile(std::string_view text) {
    Count(false, 1);
    out_ << file_.name << ": " << text << "\n";
  }
  void FoundAt(FilePlace place, std::string_view text) {
    Count(false, 1);
    out_ << PlacePrefix(file_.name, place) << text << "\n";
  }

  // "bulbs2.dat: 82 records, 2 findings, 1 of them mendable by check --fix"
  void Summary(const std::optional<std::uint64_t>& records) {
    out_ << file_.name << ": "
         << (records ? Plural(*records, "record", "records") : std::string("not read")) << ", ";
    if (findings_ == 0) {
      out_ << "no findings\n";
      return;
    }
    out_ << Plural(findings_, "finding", "findings");
    if (mendable_ > 0) out_ << ", " << mendable_ << " of them mendable by check --fix";
    if (unlisted_ > 0) out_ << ", " << unlisted_ << " not listed above";
    out_ << "\n";
  }

  bool AnyFinding() const { return findings_ > 0; }

 private:
  void Count(bool mendable, std::uint64_t count) {
    findings_ += count;
    if (mendable) mendable_ += count;
  }

  const DataFileKind& file_;
  std::ostream& out_;
  std::array<std::uint64_t, kFindingKinds> listed_{};
  std::uint64_t findings_ = 0;
  std::uint64_t mendable_ = 0;
  std::uint64_t unlisted_ = 0;
};

// Feeds the file's bytes to the scanner as a reader beside appenders reads
// them: an end of the file is confirmed under a shared lock, so that a line
// being appended is seen whole or not at all. The message for a failure, if
// any.
std::optional<std::string> ScanFile(const std::filesystem::path& path, LineScanner& scanner) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::string(FileErrorMessage(errno));
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return std::string(kAccessErrorMessage);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string chunk(kChunkSize, '\0');
  const LockWait wait = [](int attempt) {
    ::usleep(static_cast<useconds_t>(LockWaitMilliseconds(attempt)) * 1000);
    return true;
  };
  for (;;) {
    const ssize_t count = ReadUpToWholeLines(fd, chunk.data(), chunk.size(), wait);
    if (count < 0) {
      const int error_number = errno;
      ::close(fd);
      return std::string(FileErrorMessage(error_number));
    }
    if (count == 0) break;
    scanner.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
  }
  ::close(fd);
  scanner.Finish();
  return std::nullopt;
}

// Where and why the program's read loop would stop, after the scan has
// told where the lines are.
void ReportTheStop(const ReadThrough& read, const LineScanner& scanner, FileReport& report) {
  const std::string stop = *read.failure + " in record " + std::to_string(read.records + 1);
  if (*read.failure == kInputPastEndMessage) {
    report.FoundAt(scanner.EndOfData(), stop + ": the data ends here, inside the record");
  } else if (const auto start = scanner.LocatedRecord()) {
    report.FoundAt(*start, stop + ", which starts on this line: the program stops in it");
  } else {
    report.FoundInFile(stop +
                       ": the program stops in it (the lines before it do not each hold "
                       "one record, so where it starts is not told)");
  }
}

// Checks one file; true when anything is reported.
bool CheckFile(const std::filesystem::path& folder, const DataFileKind& file, std::ostream& out) {
  FileReport report(file, out);
  const ReadThrough read = file.read_to_the_end(folder);
  if (!read.opened) {
    report.FoundInFile(*read.failure);
    report.Summary(std::nullopt);
    return true;
  }
  const std::uint64_t stopping_record = read.failure ? read.records + 1 : 0;
  LineScanner scanner(file.forms, report, nullptr, stopping_record);
  if (const auto failure = ScanFile(folder / file.name, scanner)) {
    report.FoundInFile(*failure);
  } else if (read.failure) {
    ReportTheStop(read, scanner, report);
  }
  report.Summary(read.records);
  return report.AnyFinding();
}

// "bulbs2.dat: mended: 82 line ends in LF alone made CR LF; the original is
// kept as bulbs2.dat.bak"
void ReportTheMend(const DataFileKind& file, const MendOutcome& outcome, std::ostream& out) {
  if (outcome.status == MendOutcome::Status::kNothingToMend) {
    out << file.name << ": nothing to mend\n";
    return;
  }
  const auto mended = [&](FindingKind kind) {
    return outcome.mended[static_cast<std::size_t>(kind)];
  };
  std::string done;
  const auto add = [&](std::uint64_t count, const std::string& what) {
    if (count == 0) return;
    done += done.empty() ? "" : ", ";
    done += what;
  };
  const std::uint64_t line_ends = mended(FindingKind::kLineEndInLfAlone);
  const std::uint64_t empty_lines = mended(FindingKind::kBlankAfterRecords);
  add(line_ends, Plural(line_ends, "line end", "line ends") + " in LF alone made CR LF");
  add(empty_lines, Plural(empty_lines, "empty or blank line", "empty or blank lines") +
                       " after the last record removed");
  add(mended(FindingKind::kNoFinalLineEnd), "CR LF added after the last record");
  out << file.name << ": mended: " << done << "; the original is kept as " << outcome.backup;
  if (outcome.backup != BackupName(file.name, 0)) {
    out << " (" << BackupName(file.name, 0) << " was taken: earlier backups are left as they are)";
  }
  out << "\n";
}

// Mends one file, says what it did; false when the mend failed.
bool MendFile(const std::filesystem::path& folder, const DataFileKind& file, std::ostream& out,
              std::ostream& err) {
  const MendOutcome outcome = MendDataFile(folder / file.name, file.forms);
  switch (outcome.status) {
    case MendOutcome::Status::kNotAFile:
      return true;
    case MendOutcome::Status::kFailed:
      out.flush();
      err << "verdant: " << file.name << ": not mended, left as it was: " << outcome.failure
          << "\n";
      return false;
    case MendOutcome::Status::kNothingToMend:
    case MendOutcome::Status::kMended:
      ReportTheMend(file, outcome, out);
      return true;
  }
  return false;
}

}  // namespace

int CheckDataFiles(const std::filesystem::path& folder, bool fix, std::ostream& out,
                   std::ostream& err) {
  bool anything = false;
  for (const DataFileKind& file : kDataFiles) {
    if (fix && !MendFile(folder, file, out, err)) anything = true;
    if (CheckFile(folder, file, out)) anything = true;
  }
  out.flush();
  return anything ? kExitReported : kExitClean;
}

}  // namespace verdant
