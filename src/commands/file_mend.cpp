#include "commands/file_mend.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>
#include <utility>
#include <vector>

#include "base/descriptor.hpp"
#include "commands/stop_signals.hpp"
#include "files/file_errors.hpp"
#include "files/file_lock.hpp"
#include "format/line_format.hpp"
#include "format/record_shape.hpp"
#include "format/records.hpp"

namespace verdant {
namespace {

using line_format::kEndOfDataMark;
using line_format::kLineEnd;

constexpr std::size_t kCopyChunk = std::size_t{1} << 20;
// The most the tail of a file, from its last whole record on, may hold for
// the mend to read it under the lock: far more than any record, and what
// appenders may add during a scan.
constexpr std::uint64_t kLongestTail = std::uint64_t{64} << 20;
// Enough numbered backups for any real use; past them the mend gives up.
constexpr int kMostBackups = 1000;
constexpr mode_t kPermissionBits = 07777;
constexpr std::string_view kLeftoverSuffix = ".mending";

constexpr std::string_view kKeeping = "cannot keep the original";
constexpr std::string_view kWriting = "cannot write it";
constexpr std::string_view kStopped = "stopped by a signal";

// A failed step of the mend: what it was and the system's error number, if
// the system refused it; and, for a rewrite that could not be undone, the
// backup that holds the original.
struct MendFailure {
  std::string_view step;
  int error_number = 0;
  std::string kept_as;
};

[[noreturn]] void Fail(std::string_view step, int error_number = 0) {
  throw MendFailure{step, error_number, {}};
}

void StopIfAsked() {
  if (StopSignals::Pending() != 0) Fail(kStopped);
}

void WriteAll(int fd, std::string_view bytes, std::uint64_t offset, std::string_view step) {
  while (!bytes.empty()) {
    const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (count < 0 && errno == EINTR) continue;
    // A regular file that takes no byte at all has no room left.
    if (count <= 0) Fail(step, count < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(count));
    offset += static_cast<std::uint64_t>(count);
  }
}

std::size_t ReadAt(int fd, char* into, std::size_t size, std::uint64_t offset,
                   std::string_view step) {
  for (;;) {
    const ssize_t count = ::pread(fd, into, size, static_cast<off_t>(offset));
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) Fail(step, errno);
  }
}

void Truncate(int fd, std::uint64_t size, std::string_view step) {
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) Fail(step, errno);
  }
}

// fsync of a file system that cannot sync (EINVAL) loses nothing we could keep.
void Sync(int fd, std::string_view step) {
  while (::fsync(fd) != 0) {
    if (errno == EINVAL) return;
    if (errno != EINTR) Fail(step, errno);
  }
}

void SyncFolder(const std::filesystem::path& folder) {
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) (void)::fsync(fd.Get());
}

// The bytes from offset to end of the file, copied to the same place in
// the copy; a signal asking to stop ends the copy between two chunks.
void CopyRange(int from, int to, std::uint64_t offset, std::uint64_t end) {
  std::string chunk(kCopyChunk, '\0');
  while (offset < end) {
    StopIfAsked();
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, end - offset));
    const std::size_t count = ReadAt(from, chunk.data(), want, offset, kKeeping);
    if (count == 0) Fail("it was cut short while it was checked");
    WriteAll(to, std::string_view(chunk.data(), count), offset, kKeeping);
    offset += count;
  }
}

// How a file of the data folder is named in a message: by its name when it
// lies in the data folder, by its whole path when a link leads elsewhere.
std::string AsNamed(const std::filesystem::path& folder, const std::filesystem::path& target,
                    const std::string& name) {
  std::error_code error;
  if (std::filesystem::equivalent(folder, target.parent_path(), error)) return name;
  return (target.parent_path() / name).string();
}

std::filesystem::path LeftoverPath(const std::filesystem::path& target) {
  return target.parent_path() / ("." + target.filename().string() + std::string(kLeftoverSuffix));
}

// The copy of the original, .FILE.mending while it is made, held under a
// lock of its own so that another check can tell it from one left behind;
// removed again unless kept under a backup name.
class OriginalCopy {
 public:
  OriginalCopy(const std::filesystem::path& target, const struct stat& original)
      : path_(LeftoverPath(target)),
        fd_(::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600)) {
    if (fd_.Get() < 0) Fail(kKeeping, errno);
    made_ = true;
    (void)::flock(fd_.Get(), LOCK_EX | LOCK_NB);
    // Only a privileged user can give the copy the original's owner; anyone
    // else's copy stays theirs, as a copy they made by hand would.
    (void)!::fchown(fd_.Get(), original.st_uid, original.st_gid);
    (void)::fchmod(fd_.Get(), original.st_mode & kPermissionBits);
  }
  ~OriginalCopy() {
    if (made_) ::unlink(path_.c_str());
  }
  OriginalCopy(const OriginalCopy&) = delete;
  OriginalCopy& operator=(const OriginalCopy&) = delete;

  int Get() const { return fd_.Get(); }

  // Gives the copy the first backup name not taken, keeping its own name
  // too until the mend is done. A backup that is there already is never
  // replaced. The name it took.
  std::string KeepAsBackup(const std::filesystem::path& target) {
    const std::string file_name = target.filename().string();
    for (int number = 0; number <= kMostBackups; ++number) {
      const std::string name = BackupName(file_name, number);
      const std::filesystem::path backup = target.parent_path() / name;
      if (::link(path_.c_str(), backup.c_str()) == 0) {
        backup_ = backup;
        return name;
      }
      if (errno != EEXIST) Fail(kKeeping, errno);
    }
    Fail("cannot keep the original: every backup name is taken");
  }

  // The mend failed after the backup was named: the file is as it was, and
  // so the backup goes too.
  void DropBackup() {
    if (!backup_.empty()) ::unlink(backup_.c_str());
    backup_.clear();
  }

 private:
  std::filesystem::path path_;
  Descriptor fd_;
  bool made_ = false;
  std::filesystem::path backup_;
};

// The records of a tail read one after another with their shapes, up to
// the end of the data or the first that is not whole.
template <typename Record>
struct TailReading {
  std::vector<Record> records;
  std::optional<RecordShape> stop;  // the record that is not whole
  std::uint64_t data_end = 0;
};

template <typename Record>
TailReading<Record> ReadTail(std::string_view tail) {
  TailReading<Record> reading;
  LineReader reader{std::string(tail)};
  Record record;
  while (!reader.AtEndOfData()) {
    RecordShape shape = ReadShapedRecord(reader, record);
    if (shape.kind != RecordShape::Kind::kWhole) {
      reading.stop = std::move(shape);
      return reading;
    }
    reading.records.push_back(record);
  }
  reading.data_end = reader.Offset();
  return reading;
}

}  // namespace

std::string BackupName(std::string_view file_name, int number) {
  std::string name = std::string(file_name) + std::string(kBackupSuffix);
  if (number > 0) name += "." + std::to_string(number);
  return name;
}

std::string TailMend::Apply(std::string_view tail) const {
  std::string mended(tail.substr(0, cut));
  mended.append(line_end);
  mended.append(tail.substr(data_end));
  return mended;
}

// The record that ends early holds no data; the record before it ended at a
// line end or a comma, after which the data may end as it is, or before an
// LF or another byte left for the next field, where a CR LF ends it instead.
template <typename Record>
TailMend PlanTailMend(std::string_view tail, FieldEnd before, bool at_file_start) {
  TailMend mend;
  const TailReading<Record> reading = ReadTail<Record>(tail);
  if (!reading.stop) {
    mend.kind = TailMend::Kind::kReadsToTheEnd;
    return mend;
  }
  const RecordShape& stop = *reading.stop;
  // A record that ended early was read up to the end of the data.
  mend.cut = stop.start;
  mend.data_end = stop.end;
  if (stop.kind != RecordShape::Kind::kEndedEarly ||
      !HoldsNoData(tail.substr(mend.cut, mend.data_end - mend.cut))) {
    return mend;
  }
  const FieldEnd last_end = reading.records.empty() ? before : stop.after;
  const bool file_start = reading.records.empty() && at_file_start;
  if (!file_start && (last_end == FieldEnd::kLineFeed || last_end == FieldEnd::kNextField)) {
    mend.line_end = kLineEnd;
  }
  // Held to what it promises: the mended tail reads as the records before
  // the cut, and then to its end. A line end at the tail's start ends the
  // record before it.
  const std::string mended_tail = mend.Apply(tail);
  std::string_view after_the_records = mended_tail;
  if (reading.records.empty()) after_the_records.remove_prefix(mend.line_end.size());
  const TailReading<Record> mended = ReadTail<Record>(after_the_records);
  if (mended.stop || mended.records != reading.records) return mend;
  mend.kind = TailMend::Kind::kMend;
  return mend;
}

std::filesystem::path WhereItLeads(const std::filesystem::path& data_file) {
  std::error_code error;
  if (!std::filesystem::is_symlink(data_file, error)) return data_file;
  const std::filesystem::path target = std::filesystem::canonical(data_file, error);
  return error ? data_file : target;
}

std::optional<Leftover> FindLeftover(const std::filesystem::path& data_file) {
  const std::filesystem::path path = LeftoverPath(WhereItLeads(data_file));
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  const std::filesystem::path target = WhereItLeads(data_file);
  Leftover leftover{path, AsNamed(data_file.parent_path(), target, path.filename().string()),
                    static_cast<std::uint64_t>(status.st_size), false};
  if (::flock(fd.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    leftover.being_written = true;
  }
  return leftover;
}

namespace {

// The rewrite of the file's end, from the cut on: before it no byte
// changes. Without a byte 26 the line end goes in, and then the file is cut
// after it. With one, the line end and a byte 26 go in first and are
// synced: the data then ends as mended, and what follows, the hidden bytes
// moved up behind them, is never read.
void RewriteTail(int fd, std::uint64_t tail_start, std::string_view tail, const TailMend& mend) {
  const std::uint64_t cut = tail_start + mend.cut;
  const std::string_view hidden = tail.substr(mend.data_end);
  if (hidden.empty()) {
    if (!mend.line_end.empty()) WriteAll(fd, mend.line_end, cut, kWriting);
    Truncate(fd, cut + mend.line_end.size(), kWriting);
    Sync(fd, kWriting);
    return;
  }
  WriteAll(fd, std::string(mend.line_end) + kEndOfDataMark, cut, kWriting);
  Sync(fd, kWriting);
  WriteAll(fd, hidden.substr(1), cut + mend.line_end.size() + 1, kWriting);
  Truncate(fd, cut + mend.line_end.size() + hidden.size(), kWriting);
  Sync(fd, kWriting);
}

// Puts the tail back as it was, after a rewrite that failed; false when
// that fails too.
bool RestoreTail(int fd, std::uint64_t tail_start, std::string_view tail) {
  try {
    WriteAll(fd, tail, tail_start, kWriting);
    Truncate(fd, tail_start + tail.size(), kWriting);
    Sync(fd, kWriting);
    return true;
  } catch (const MendFailure&) {
    return false;
  }
}

template <typename Record>
MendOutcome MendOpenFile(const std::filesystem::path& folder, const std::filesystem::path& target,
                         int fd, const struct stat& original, const Fault& fault) {
  MendOutcome outcome;
  const std::uint64_t tail_start = fault.shape.start;
  OriginalCopy copy(target, original);
  CopyRange(fd, copy.Get(), 0, tail_start);
  Sync(copy.Get(), kKeeping);
  // The appenders' lock, held from here until the file is mended: what they
  // wait to append goes after the mend, to the same file.
  const ExclusiveLock lock(fd, [](int attempt) {
    if (StopSignals::Pending() != 0) return false;
    return SleepingLockWait()(attempt);
  });
  if (lock.Error() == EINTR) Fail(kStopped);
  if (lock.Error() != 0) Fail("cannot lock it", lock.Error());
  // The tail as it is now: what was appended since the scan is read too.
  struct stat now {};
  if (::fstat(fd, &now) != 0) Fail(kWriting, errno);
  const auto size = static_cast<std::uint64_t>(now.st_size);
  if (size < tail_start) Fail("it was cut short while it was checked");
  if (size - tail_start > kLongestTail) Fail("it grew too much while it was checked");
  std::string tail(static_cast<std::size_t>(size - tail_start), '\0');
  tail.resize(ReadAt(fd, tail.data(), tail.size(), tail_start, kWriting));
  const TailMend mend = PlanTailMend<Record>(tail, fault.shape.after, tail_start == 0);
  if (mend.kind != TailMend::Kind::kMend) {
    outcome.status = mend.kind == TailMend::Kind::kReadsToTheEnd
                         ? MendOutcome::Status::kNothingToMend
                         : MendOutcome::Status::kNoSoundMend;
    return outcome;
  }
  StopIfAsked();
  WriteAll(copy.Get(), tail, tail_start, kKeeping);
  Truncate(copy.Get(), size, kKeeping);
  Sync(copy.Get(), kKeeping);
  const std::string backup = copy.KeepAsBackup(target);
  SyncFolder(target.parent_path());
  // From here on a signal waits for the file to be whole.
  try {
    RewriteTail(fd, tail_start, tail, mend);
  } catch (MendFailure& failure) {
    // The file reads as the original or as the mend in every state the
    // rewrite passes through; the backup goes only once the bytes are back.
    if (RestoreTail(fd, tail_start, tail)) {
      copy.DropBackup();
    } else {
      failure.kept_as = AsNamed(folder, target, backup);
    }
    throw;
  }
  outcome.status = MendOutcome::Status::kMended;
  outcome.removed = mend.data_end - mend.cut;
  outcome.line_end_added = !mend.line_end.empty();
  outcome.backup = AsNamed(folder, target, backup);
  if (const std::string first = BackupName(target.filename().string(), 0); backup != first) {
    outcome.taken_backup = AsNamed(folder, target, first);
  }
  return outcome;
}

// Past a file-size limit a write must fail with EFBIG, so that the mend
// reports a full disk and puts the file back, instead of the signal ending
// the program in the middle of it.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() : before_(std::signal(SIGXFSZ, SIG_IGN)) {}
  ~FileSizeSignalIgnored() {
    if (before_ != SIG_ERR) std::signal(SIGXFSZ, before_);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  void (*before_)(int);
};

std::string FailureText(const MendFailure& failure) {
  std::string text(failure.step);
  if (failure.error_number != 0) {
    text += ": ";
    text += FileErrorMessage(failure.error_number);
  }
  return text;
}

}  // namespace

template <typename Record>
MendOutcome MendDataFile(const std::filesystem::path& folder, const Survey& survey) {
  MendOutcome outcome;
  const std::filesystem::path named = folder / Record::kFileName;
  const std::filesystem::path target = WhereItLeads(named);
  try {
    if (const auto leftover = FindLeftover(named)) {
      if (leftover->being_written) Fail("another check --fix is mending it now");
      if (::unlink(leftover->path.c_str()) != 0) Fail("cannot remove what a mend left", errno);
      outcome.leftover_removed = leftover->named;
    }
    if (survey.ReadsToTheEnd()) return outcome;
    if (!survey.fault || !survey.fault->holds_nothing) {
      outcome.status = MendOutcome::Status::kNoSoundMend;
      return outcome;
    }
    // Only someone who may add plants to the file may mend it.
    const Descriptor fd(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) Fail(kWriting, errno);
    struct stat original {};
    if (::fstat(fd.Get(), &original) != 0) Fail(kWriting, errno);
    if (!S_ISREG(original.st_mode)) Fail(kWriting, EISDIR);
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    const FileSizeSignalIgnored no_signal_for_a_full_disk;
    MendOutcome mended = MendOpenFile<Record>(folder, target, fd.Get(), original, *survey.fault);
    mended.leftover_removed = outcome.leftover_removed;
    outcome = std::move(mended);
    SyncFolder(target.parent_path());
  } catch (const MendFailure& failure) {
    outcome.status = MendOutcome::Status::kFailed;
    outcome.failure = FailureText(failure);
    outcome.backup = failure.kept_as;
  }
  return outcome;
}

template TailMend PlanTailMend<SortRecord>(std::string_view, FieldEnd, bool);
template TailMend PlanTailMend<CulturalRecord>(std::string_view, FieldEnd, bool);
template MendOutcome MendDataFile<SortRecord>(const std::filesystem::path&, const Survey&);
template MendOutcome MendDataFile<CulturalRecord>(const std::filesystem::path&, const Survey&);

}  // namespace verdant
