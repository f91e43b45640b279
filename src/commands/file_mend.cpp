#include "commands/file_mend.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>
#include <utility>

#include "data/file_errors.hpp"
#include "data/file_lock.hpp"

namespace verdant {
namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 16;
// Enough numbered backups for any real use; past them the mend gives up.
constexpr int kMostBackups = 1000;
constexpr mode_t kPermissionBits = 07777;

constexpr std::string_view kReading = "cannot read it";
constexpr std::string_view kKeeping = "cannot keep the original";
constexpr std::string_view kReplaced = "it was replaced by another file while it was mended";

// A failed step of the mend: what it was and the system's error number, if
// the system refused it.
struct MendFailure {
  std::string_view step;
  int error_number;
};

[[noreturn]] void Fail(std::string_view step, int error_number = 0) {
  throw MendFailure{step, error_number};
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes, off_t offset, std::string_view step) {
  while (!bytes.empty()) {
    const ssize_t count = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    // A regular file that takes no byte at all has no room left.
    if (count <= 0) Fail(step, count < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(count));
    offset += count;
  }
}

// fsync of a file system that cannot sync (EINVAL) loses nothing we could keep.
void Sync(int fd, std::string_view step) {
  if (::fsync(fd) != 0 && errno != EINVAL) Fail(step, errno);
}

// True while the name still names the open file.
bool StillNamed(const std::filesystem::path& path, const struct stat& open_file) {
  struct stat named {};
  return ::stat(path.c_str(), &named) == 0 && named.st_dev == open_file.st_dev &&
         named.st_ino == open_file.st_ino;
}

// A new file beside the one at path, hidden by a leading dot; its name goes
// to name.
int CreateBeside(const std::filesystem::path& path, std::string& name) {
  name = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) Fail("cannot create the mended copy", errno);
  return fd;
}

// The mended bytes, in a new file beside the original that is removed
// again unless it takes the original's place.
class MendedCopy : public MendedBytes {
 public:
  explicit MendedCopy(const std::filesystem::path& path) : fd_(CreateBeside(path, path_)) {}
  ~MendedCopy() override {
    if (!placed_) ::unlink(path_.c_str());
  }

  void Write(std::string_view bytes) override {
    pending_.append(bytes);
    if (pending_.size() >= kChunkSize) Flush();
  }
  std::uint64_t Size() const override { return written_ + pending_.size(); }
  void CutBackTo(std::uint64_t size) override {
    if (size >= written_) {
      pending_.resize(size - written_);
      return;
    }
    pending_.clear();
    written_ = size;
  }

  // Everything written, with the original's owner and permissions, on disk.
  void Complete(const struct stat& original) {
    Flush();
    if (::ftruncate(fd_.Get(), static_cast<off_t>(written_)) != 0) Fail(kWriting, errno);
    // Only a privileged user can give the copy the original's owner; anyone
    // else's copy stays theirs, as a file they wrote by hand would.
    (void)!::fchown(fd_.Get(), original.st_uid, original.st_gid);
    if (::fchmod(fd_.Get(), original.st_mode & kPermissionBits) != 0) Fail(kWriting, errno);
    Sync(fd_.Get(), kWriting);
  }

  // Renames the copy over the original's name.
  void TakePlaceOf(const std::filesystem::path& path) {
    if (::rename(path_.c_str(), path.c_str()) != 0) {
      Fail("cannot put the mended copy in its place", errno);
    }
    placed_ = true;
  }

 private:
  static constexpr std::string_view kWriting = "cannot write the mended copy";

  void Flush() {
    WriteAll(fd_.Get(), pending_, static_cast<off_t>(written_), kWriting);
    written_ += pending_.size();
    pending_.clear();
  }

  std::string path_;
  Descriptor fd_;
  std::string pending_;
  std::uint64_t written_ = 0;
  bool placed_ = false;
};

// Counts the findings; the mend lists none.
class FindingCounts : public FindingSink {
 public:
  void Found(const Finding& finding) override { Add(finding.kind, finding.mendable, 1); }
  void FoundUnlisted(FindingKind kind, bool mendable, std::uint64_t count) override {
    Add(kind, mendable, count);
  }
  const std::array<std::uint64_t, kFindingKinds>& Mendable() const { return mendable_; }
  bool AnyMendable() const { return any_; }

 private:
  void Add(FindingKind kind, bool mendable, std::uint64_t count) {
    if (!mendable) return;
    mendable_[static_cast<std::size_t>(kind)] += count;
    any_ = true;
  }
  std::array<std::uint64_t, kFindingKinds> mendable_{};
  bool any_ = false;
};

void ScanUnderTheLock(int fd, LineScanner& scanner) {
  std::string chunk(kChunkSize, '\0');
  for (;;) {
    const ssize_t count = ::read(fd, chunk.data(), chunk.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) Fail(kReading, errno);
    if (count == 0) break;
    scanner.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
  }
  scanner.Finish();
}

void CopyBytes(int from, int to) {
  std::string chunk(kChunkSize, '\0');
  off_t offset = 0;
  for (;;) {
    const ssize_t count = ::pread(from, chunk.data(), chunk.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) Fail(kReading, errno);
    if (count == 0) break;
    WriteAll(to, std::string_view(chunk.data(), static_cast<std::size_t>(count)), offset, kKeeping);
    offset += count;
  }
  Sync(to, kKeeping);
}

// A copy for a file system that refuses hard links; false when the name
// is taken. A copy that fails is removed again.
bool CopyInto(int from, const std::filesystem::path& backup, const struct stat& original) {
  const Descriptor to(::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                             original.st_mode & kPermissionBits));
  if (to.Get() < 0 && errno == EEXIST) return false;
  if (to.Get() < 0) Fail(kKeeping, errno);
  try {
    CopyBytes(from, to.Get());
  } catch (const MendFailure&) {
    ::unlink(backup.c_str());
    throw;
  }
  return true;
}

bool LinksRefused(int error_number) {
  return error_number == EPERM || error_number == EOPNOTSUPP || error_number == EMLINK ||
         error_number == ENOSYS;
}

// The original under the first backup name not taken, as a second name of
// the same file, or as a copy where the file system has no hard links. A
// backup that is there already is never replaced.
class Backup {
 public:
  Backup(const std::filesystem::path& path, int fd, const struct stat& original) {
    const std::string file_name = path.filename().string();
    bool linking = true;
    for (int number = 0; number <= kMostBackups;) {
      name_ = BackupName(file_name, number);
      path_ = path.parent_path() / name_;
      if (!linking) {
        made_ = CopyInto(fd, path_, original);
        if (made_) return;
        ++number;
        continue;
      }
      if (::link(path.c_str(), path_.c_str()) == 0) {
        made_ = true;
        return;
      }
      if (errno == EEXIST) {
        ++number;
      } else if (LinksRefused(errno)) {
        linking = false;  // the same name again, for a copy
      } else {
        Fail(kKeeping, errno);
      }
    }
    Fail("cannot keep the original: every backup name is taken");
  }
  ~Backup() {
    if (made_ && !kept_) ::unlink(path_.c_str());
  }
  Backup(const Backup&) = delete;
  Backup& operator=(const Backup&) = delete;

  void Keep() { kept_ = true; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  std::filesystem::path path_;
  bool made_ = false;
  bool kept_ = false;
};

void SyncFolder(const std::filesystem::path& folder) {
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) return;
  // The file has its new content under its name already: a folder that
  // cannot be synced leaves nothing to undo.
  (void)::fsync(fd.Get());
}

// Past a file-size limit a write must fail with EFBIG, so that the mend
// reports a full disk and removes its copy, instead of the signal ending the
// program with the copy left behind.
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

MendOutcome MendOpenFile(const std::filesystem::path& path, int fd, const struct stat& original,
                         std::span<const FieldForm> forms,
                         const std::function<void()>& while_locked) {
  const FileSizeSignalIgnored no_signal_for_a_full_disk;
  // The appenders' lock, held from before the file is read until its
  // replacement has its name.
  const ExclusiveLock lock(fd);
  if (lock.Error() != 0) Fail("cannot lock it", lock.Error());
  if (while_locked) while_locked();
  MendedCopy copy(path);
  FindingCounts counts;
  LineScanner scanner(forms, counts, &copy);
  ScanUnderTheLock(fd, scanner);
  MendOutcome outcome;
  if (!counts.AnyMendable()) return outcome;
  copy.Complete(original);
  Backup backup(path, fd, original);
  if (!StillNamed(path, original)) Fail(kReplaced);
  copy.TakePlaceOf(path);
  backup.Keep();
  SyncFolder(path.parent_path());
  outcome.status = MendOutcome::Status::kMended;
  outcome.mended = counts.Mendable();
  outcome.backup = backup.Name();
  return outcome;
}

}  // namespace

std::string BackupName(std::string_view file_name, int number) {
  std::string name = std::string(file_name) + std::string(kBackupSuffix);
  if (number > 0) name += "." + std::to_string(number);
  return name;
}

MendOutcome MendDataFile(const std::filesystem::path& named, std::span<const FieldForm> forms,
                         const std::function<void()>& while_locked) {
  // A data file that is a symbolic link is mended where it leads, so that
  // the link stays a link.
  std::error_code no_link;
  const std::filesystem::path path = std::filesystem::is_symlink(named, no_link)
                                         ? std::filesystem::canonical(named, no_link)
                                         : named;
  MendOutcome not_a_file;
  not_a_file.status = MendOutcome::Status::kNotAFile;
  // Without blocking: a FIFO of that name would wait for a writer.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat original {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &original) != 0 || !S_ISREG(original.st_mode)) {
    return not_a_file;  // the check that follows reports why
  }
  ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  try {
    return MendOpenFile(path, fd.Get(), original, forms, while_locked);
  } catch (const MendFailure& failure) {
    MendOutcome failed;
    failed.status = MendOutcome::Status::kFailed;
    failed.failure = failure.step;
    if (failure.error_number != 0) {
      failed.failure += ": ";
      failed.failure += FileErrorMessage(failure.error_number);
    }
    return failed;
  }
}

}  // namespace verdant
