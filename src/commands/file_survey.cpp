/*
 * Runs the record reader over a data file and turns the record shapes it hands over into notes,
 * counts and at most one fault. SurveyFile drives this: its callback feeds NoteTaker, which writes
 * into the Survey being built and holds back what only a later record can settle. After a read to
 * the end, the record count and the data's end are stored first, since the closing notes are
 * worked out from them. When the reader throws a FatalError, the last shape taken decides between
 * a fault in a record and an unreadable file. Separate raw reads by offset look at bytes around
 * the data's end or in a faulty record.
 */
#include "commands/file_survey.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "base/descriptor.hpp"
#include "files/data_files.hpp"
#include "format/line_format.hpp"
#include "format/records.hpp"

namespace verdant {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 16;
// The length is given because a view built from the literal alone would stop at the NUL and leave
// it out of the set.
constexpr std::string_view kNoDataBytes{" \t\r\n\0", 5};

// Opened for reading without blocking: a FIFO of that name would wait for
// a writer.
int OpenToRead(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Retries a read cut short by a signal. The result may be less than size, 0 at the file's end, or
// negative on an error, so callers advance by what they got.
ssize_t ReadAt(int fd, char* into, std::size_t size, std::uint64_t offset) {
  ssize_t count;
  do {
    count = ::pread(fd, into, size, static_cast<off_t>(offset));
  } while (count < 0 && errno == EINTR);
  return count;
}

// Whether the file's bytes from start to end hold no data.
bool RangeHoldsNoData(int fd, std::uint64_t start, std::uint64_t end) {
  std::string chunk(kChunkSize, '\0');
  while (start < end) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, end - start));
    const ssize_t count = ReadAt(fd, chunk.data(), want, start);
    // An error, or a file that ends before the range does, counts as holding data: only bytes
    // really seen can give true. An empty range gives true.
    if (count <= 0) return false;
    if (!HoldsNoData(std::string_view(chunk.data(), static_cast<std::size_t>(count)))) return false;
    start += static_cast<std::uint64_t>(count);
  }
  return true;
}

// The notes and the fault as the read loop hands over the records it reads
// by the general rules.
class NoteTaker {
 public:
  explicit NoteTaker(Survey& survey) : survey_(survey) {}

  void Take(const RecordShape& shape, std::uint64_t record) {
    // A record that ended where its line goes on shares that line with the
    // next, if one came whole.
    if (ending_mid_line_ && shape.kind == RecordShape::Kind::kWhole) ShareTheLine();
    // Dropped even when this record failed, since only a whole record can share the line.
    ending_mid_line_.reset();
    last_ = shape;
    last_record_ = record;
    if (shape.kind != RecordShape::Kind::kWhole) return;
    if (shape.inner_line_ends > 0) {
      // Two line ends inside a record put its fields on three lines.
      Add({NoteKind::kOverSeveralLines, record, shape.start, shape.inner_line_ends + 1});
    }
    if (shape.ending == FieldEnd::kSeparator || shape.ending == FieldEnd::kNextField) {
      // Held back, as nothing may follow: after record 4 it waits as a note for record 5.
      ending_mid_line_ = Note{NoteKind::kSharesLine, record + 1, shape.end};
    }
  }

  // After the loop read to the end of the data: how the last record ended,
  // when it was read by the general rules.
  void End(std::uint64_t records) {
    // A next record may have been counted without being handed to Take. A note waiting for record
    // 5 is added when 5 records were read, and dropped when only 4 were.
    if (ending_mid_line_ && ending_mid_line_->record <= records) ShareTheLine();
    // The shape kept tells how the data ends only if it belongs to the last record read.
    if (!last_ || last_record_ != records) return;
    if (last_->ending == FieldEnd::kOpenText) {
      Add({NoteKind::kOpenText, records, last_->start});
    } else if (last_->ending != FieldEnd::kLineEnd) {
      Add({NoteKind::kNoFinalLineEnd, records, last_->start});
    }
  }

  void Add(const Note& note) {
    std::uint64_t& count = survey_.notes[static_cast<std::size_t>(note.kind)];
    // The count grows even when the list is full: the 20th note of a kind is listed, the 21st only
    // counted.
    if (count++ < kListedPerKind) survey_.listed.push_back(note);
  }

  const std::optional<RecordShape>& Last() const { return last_; }
  std::uint64_t LastRecord() const { return last_record_; }

 private:
  void ShareTheLine() {
    Add(*ending_mid_line_);
    ending_mid_line_.reset();
  }

  Survey& survey_;
  std::optional<Note> ending_mid_line_;  // the next record's number, and where it begins
  std::optional<RecordShape> last_;
  std::uint64_t last_record_ = 0;
};

// A byte 26 where the data ends hides the bytes after it.
void NoteHiddenBytes(const std::filesystem::path& path, Survey& survey, NoteTaker& notes) {
  const Descriptor fd(OpenToRead(path));
  struct stat status {};
  char mark = 0;
  if (fd.Get() < 0 || ::fstat(fd.Get(), &status) != 0) return;
  // Where the data runs to the physical end, this reads 0 bytes and no note is made.
  if (ReadAt(fd.Get(), &mark, 1, survey.end_of_data) != 1 || mark != line_format::kEndOfDataMark) {
    return;
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  // The mark itself is not counted: with the data ending at 90 in a file of 100 bytes, 9 are
  // hidden.
  notes.Add({NoteKind::kHiddenAfterEndMark, 0, survey.end_of_data, size - survey.end_of_data - 1});
}

}  // namespace

bool HoldsNoData(std::string_view bytes) {
  return std::ranges::all_of(bytes,
                             [](char c) { return kNoDataBytes.find(c) != std::string_view::npos; });
}

template <typename View>
Survey SurveyFile(const std::filesystem::path& folder) {
  Survey survey;
  NoteTaker notes(survey);
  DataFiles files(folder);
  const std::filesystem::path path = folder / View::kFileName;
  try {
    files.OpenForReading(View::kFileName);
    survey.opened = true;
    files.SurveyRecords<View>(
        [&](const RecordShape& shape) { notes.Take(shape, files.RecordNumber()); });
    survey.records = files.RecordNumber();
    survey.end_of_data = files.ReadOffset();
    notes.End(survey.records);
    NoteHiddenBytes(path, survey, notes);
  } catch (const FatalError& failure) {
    // A fault needs a failed shape for the very record the reader stands at; a shape left from an
    // earlier record would put the fault in the wrong place.
    const bool in_a_record = failure.Kind() != FaultKind::kOther && notes.Last() &&
                             notes.LastRecord() == files.RecordNumber() && notes.Last()->failure;
    if (!in_a_record) {
      survey.unreadable = failure.Message();
      return survey;
    }
    const RecordShape& shape = *notes.Last();
    // The reader's number is that of the record that failed: a fault in record 8 leaves 7 read
    // whole.
    survey.records = files.RecordNumber() - 1;
    const Descriptor fd(OpenToRead(path));
    const bool holds_nothing = shape.kind == RecordShape::Kind::kEndedEarly && fd.Get() >= 0 &&
                               RangeHoldsNoData(fd.Get(), shape.start, shape.end);
    survey.fault = Fault{shape, files.RecordNumber(), failure.Message(), holds_nothing};
  }
  return survey;
}

// The template's body is in this source file, so each record view that other sources survey needs
// its instantiation here.
template Survey SurveyFile<SortRecordView>(const std::filesystem::path&);
template Survey SurveyFile<CulturalRecordView>(const std::filesystem::path&);

std::vector<std::uint64_t> LinesOf(const std::filesystem::path& path,
                                   const std::vector<std::uint64_t>& places) {
  const Descriptor fd(OpenToRead(path));
  if (fd.Get() < 0) return {};
  std::vector<std::uint64_t> lines;
  std::string chunk(kChunkSize, '\0');
  std::uint64_t offset = 0;
  std::uint64_t line_feeds = 0;
  for (const std::uint64_t place : places) {
    while (offset < place) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, place - offset));
      const ssize_t count = ReadAt(fd.Get(), chunk.data(), want, offset);
      if (count <= 0) return {};
      line_feeds += static_cast<std::uint64_t>(
          std::count(chunk.data(), chunk.data() + count, line_format::kLineFeed));
      offset += static_cast<std::uint64_t>(count);
    }
    lines.push_back(line_feeds + 1);
  }
  return lines;
}

}  // namespace verdant
