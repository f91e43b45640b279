#include "files/data_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <tuple>

#include "base/fatal.hpp"
#include "files/file_errors.hpp"
#include "files/line_writer.hpp"
#include "files/read_buffer.hpp"
#include "format/line_reader.hpp"

namespace verdant {
namespace {

enum class FileMode { kReading, kAppending };

constexpr mode_t kNewFilePermissions = 0666;  // narrowed by the umask
// Read access too: the append position is found by reading the file's end.
constexpr int kAppendingFlags = O_RDWR | O_CREAT;

bool IsDirectory(const std::filesystem::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A missing file and a missing folder give the same error number; which one
// it was is told by whether the folder is there.
[[noreturn]] void ReportOpenError(int error_number, const std::filesystem::path& path,
                                  CodePlace where = CodePlace::Here()) {
  if (error_number == ENOENT && !IsDirectory(path.parent_path())) {
    FatalReport(kPathNotFoundMessage, where);
  }
  ReportFileError(error_number, where);
}

// Opens without blocking (a FIFO of that name would wait for a writer) and
// accepts regular files only: a directory opens for reading on this system,
// and would fail only at the first read.
int OpenRegularFile(const std::filesystem::path& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, kNewFilePermissions);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ReportOpenError(errno, path);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error_number = errno;
    ::close(fd);
    ReportFileError(error_number);
  }
  if (!S_ISREG(status.st_mode)) {  // a directory, FIFO or device of that name
    ::close(fd);
    FatalReport(kAccessErrorMessage);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// The appending open creates a missing file, for which its folder must let a
// name be added; a folder that is missing or refuses fails as the open would.
void CheckCanCreate(const std::filesystem::path& path) {
  if (::faccessat(AT_FDCWD, path.parent_path().c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    ReportOpenError(errno, path);
  }
}

// Closing a descriptor that is already gone must not be retried on EINTR.
int CloseDescriptor(int fd) {
  if (::close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

// fsync of a file system that cannot sync (EINVAL) loses nothing we could keep.
int SyncDescriptor(int fd) {
  if (::fsync(fd) == 0 || errno == EINVAL) return 0;
  return errno;
}

// True while the open descriptor is still the file under that name.
bool IsStillNamed(int fd, const std::filesystem::path& path) {
  struct stat open_file {};
  struct stat named_file {};
  if (::fstat(fd, &open_file) != 0 || ::stat(path.c_str(), &named_file) != 0) return false;
  return open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

// Runs a step of work on a file; a failure that ends it names the file, for
// the line the program leaves on standard error. The path is asked for only
// then: the read loop runs a step per record, and a step may reopen the file.
template <typename PathOf, typename Step>
decltype(auto) WorkingOn(PathOf&& path_of, Step&& step) {
  try {
    return step();
  } catch (FatalError& failure) {
    if (failure.File().empty())
      failure.SetFile(std::filesystem::path(path_of()).filename().string());
    throw;
  }
}

bool IsLargeFile(int fd, std::size_t buffer_size) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 &&
         IsLargeForChunks(static_cast<std::uint64_t>(status.st_size), buffer_size);
}

}  // namespace

struct DataFiles::OpenFile {
  OpenFile(int descriptor, FileMode file_mode, std::filesystem::path file_path,
           std::size_t buffer_size = kReadBufferSize,
           const std::function<void()>& between_reads = {})
      : fd(descriptor), mode(file_mode), path(std::move(file_path)) {
    if (mode == FileMode::kReading) {
      reader.emplace(ReaderOfFile(fd, buffer_size, between_reads));
    }
  }

  // Everything appended is on the disk once this returns 0.
  int Close() {
    reader.reset();  // its reading thread, if any, is done with the descriptor
    const int sync_error = mode == FileMode::kAppending ? SyncDescriptor(fd) : 0;
    const int close_error = CloseDescriptor(fd);
    fd = -1;
    return sync_error != 0 ? sync_error : close_error;
  }

  int fd;
  FileMode mode;
  std::filesystem::path path;
  std::optional<LineReader> reader;
};

DataFiles::DataFiles(std::filesystem::path folder, ReadTuning tuning)
    : folder_(std::move(folder)), tuning_(tuning) {}

void DataFiles::CallBetweenReads(std::function<void()> between_reads) {
  between_reads_ = std::move(between_reads);
}

// The program closes its files itself; this is the last resort when it ends
// through a failure, and cannot report one of its own.
DataFiles::~DataFiles() {
  if (open_) open_->Close();
}

void DataFiles::CloseAllFiles() { CloseDataFile(); }

void DataFiles::CloseDataFile() {
  if (!open_) return;
  const std::unique_ptr<OpenFile> closing = std::move(open_);
  WorkingOn([&] { return closing->path; },
            [&] {
              if (const int error_number = closing->Close(); error_number != 0) {
                ReportFileError(error_number);
              }
            });
}

void DataFiles::OpenForReading(std::string_view name) { Open(name, O_RDONLY); }

void DataFiles::OpenForAppending(std::string_view name) { Open(name, kAppendingFlags); }

void DataFiles::Open(std::string_view name, int flags) {
  CloseDataFile();
  const std::filesystem::path path = folder_ / name;
  const FileMode mode = flags == O_RDONLY ? FileMode::kReading : FileMode::kAppending;
  WorkingOn([&] { return path; },
            [&] {
              open_ = std::make_unique<OpenFile>(OpenRegularFile(path, flags), mode, path,
                                                 tuning_.buffer_size, between_reads_);
            });
  record_start_ = 0;
  record_number_ = 0;
  chunk_scan_possible_ = mode == FileMode::kReading && IsLargeFile(open_->fd, tuning_.buffer_size);
}

// An existing file is opened as for appending but without creating, and
// closed with nothing written. A lookup failing for another reason than the
// file's absence is the failure the open would meet.
void DataFiles::CheckCanAppend(std::string_view name) {
  const std::filesystem::path path = folder_ / name;
  WorkingOn([&] { return path; },
            [&] {
              struct stat status {};
              if (::stat(path.c_str(), &status) == 0) {
                CloseDescriptor(OpenRegularFile(path, kAppendingFlags & ~O_CREAT));
              } else if (errno == ENOENT) {
                CheckCanCreate(path);
              } else {
                ReportOpenError(errno, path);
              }
            });
}

bool DataFiles::AtEndOfData() {
  return WorkingOn([this] { return OpenPath(); }, [&] { return ReaderAtEndOfData(); });
}

bool DataFiles::ReaderAtEndOfData() { return Reader().AtEndOfData(); }

void DataFiles::NameTheOpenFile(FatalError& failure) const {
  if (failure.File().empty()) failure.SetFile(OpenPath().filename().string());
}

template <typename View>
void DataFiles::ReadRecord(View& record, OwnedRecord<View>& storage, const ShapeObserver* observe) {
  InPlaceFields<View> fields;
  LineReader& reader = Reader();
  NoteRecordStart();
  if (reader.ReadInPlace(InPlaceFields<View>::kForms, fields.texts.data(),
                         fields.integers.data())) {
    fields.Into(record);
    return;
  }
  RecordShape shape = ReadShapedRecord(reader, storage);
  if (observe) (*observe)(shape);
  if (shape.failure) throw std::move(*shape.failure);
  record = ViewOf(storage);
}

template <typename Record>
void DataFiles::Append(const Record& record) {
  const std::string line = FormRecordLine(LineFieldsOf(record));
  const std::string_view runs[] = {line};
  WriteAppending(runs, LinesSync::kAtClose);
}

void DataFiles::AppendLines(std::span<const std::string_view> runs) {
  WriteAppending(runs, LinesSync::kUnderTheLock);
}

void DataFiles::WriteAppending(std::span<const std::string_view> runs, LinesSync sync) {
  // A program that saves the file by renaming a new one over it may do so
  // while the lines wait for the old one's lock: they then go to the file
  // now under the name. The wait keeps the screen and the keyboard going,
  // as a long scan does.
  const LockWait wait = SleepingLockWait(between_reads_);
  WorkingOn([this] { return OpenPath(); },
            [&] {
              for (;;) {
                const int fd = AppendingDescriptor();
                if (WriteLines(
                        fd, runs, [&] { return IsStillNamed(fd, open_->path); }, wait, sync))
                  return;
              }
            });
}

// The record kinds of the flower files.
template void DataFiles::ReadRecord(SortRecordView&, SortRecord&, const ShapeObserver*);
template void DataFiles::ReadRecord(CulturalRecordView&, CulturalRecord&, const ShapeObserver*);
template void DataFiles::Append(const SortRecord&);
template void DataFiles::Append(const CulturalRecord&);

void DataFiles::NoteRecordStart() {
  if (!open_ || !open_->reader) return;  // nothing is read: the failure is the open's
  record_start_ = ReaderOffset();
  ++record_number_;
}

bool DataFiles::ChunksDueNow() {
  return chunk_scan_possible_ && ChunksDue(ReaderOffset(), tuning_.buffer_size);
}

std::optional<ChunkedFile> DataFiles::RestOfTheFile() const {
  struct stat status {};
  if (::fstat(open_->fd, &status) != 0) return std::nullopt;
  return ChunkedFile{
      .fd = open_->fd, .begin = ReaderOffset(), .end = static_cast<std::uint64_t>(status.st_size)};
}

std::uint64_t DataFiles::ReaderOffset() const { return open_->reader->Offset(); }

void DataFiles::RestartReaderAt(std::uint64_t offset) { Reader().RestartAt(offset); }

// No file open: a failure then names none.
std::filesystem::path DataFiles::OpenPath() const {
  return open_ ? open_->path : std::filesystem::path();
}

// Reading a file that is not open for reading, or appending to one that is
// not open for appending, is a refused read or write.
LineReader& DataFiles::Reader() {
  if (!open_ || !open_->reader) FatalReport(kAccessErrorMessage);
  return *open_->reader;
}

// A line goes to the file that bears the data file's name when the line is
// written. The file opened before its form was shown may have been deleted
// or replaced since (a text editor saves by renaming a new file over the
// old), and a line written to it would be out of reach of every reading.
int DataFiles::AppendingDescriptor() {
  if (!open_ || open_->mode != FileMode::kAppending) FatalReport(kAccessErrorMessage);
  if (!IsStillNamed(open_->fd, open_->path)) {
    const std::filesystem::path path = open_->path;
    open_->Close();  // the file is gone from its name: what its closing says no longer matters
    open_ = std::make_unique<OpenFile>(OpenRegularFile(path, kAppendingFlags), FileMode::kAppending,
                                       path);
  }
  return open_->fd;
}

}  // namespace verdant
