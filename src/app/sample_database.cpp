/*
 * Finds a folder that holds both data files and copies them one by one into the user's folder.
 * Each source is read whole before its target is created, so an unreadable source leaves no empty
 * target behind. Creating the target exclusively is itself the test for an existing file, and the
 * error number it returns chooses between the kept, failed and copied messages. The first failure
 * ends the copy; files copied before it stay, and a later run reports them as kept.
 */
#include "app/sample_database.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "app/command_line.hpp"
#include "base/exit_status.hpp"
#include "format/records.hpp"

namespace verdant {
namespace {

namespace fs = std::filesystem;

constexpr std::array kDataFileNames = {kCulturalFileName, kSortFileName};
constexpr mode_t kNewFilePermissions = 0666;  // narrowed by the umask

bool HoldsTheSample(const fs::path& folder) {
  std::error_code error;
  for (const std::string_view name : kDataFileNames) {
    // With the error_code overload a path that cannot be examined counts as absent instead of
    // throwing.
    if (!fs::is_regular_file(folder / name, error)) return false;
  }
  return true;
}

std::optional<std::string> Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return contents;
}

// Writes a new file of that name, or fails with EEXIST when there is one:
// no moment exists in which a file already there could be written over.
// A file written only in part is taken away again.
int WriteNewFile(const fs::path& path, const std::string& contents) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFilePermissions);
  if (fd < 0) return errno;
  std::size_t done = 0;
  int error = 0;
  // One write may take only part of the data: after 4 of 10 bytes the next call offers the 6 from
  // offset 4. EINTR changes neither done nor error, so the call is repeated.
  while (done < contents.size() && error == 0) {
    const ssize_t written = ::write(fd, contents.data() + done, contents.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno != EINTR) {
      error = errno;
    }
  }
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  // Closing can still report a failed write, but an earlier error is the one returned.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) ::unlink(path.c_str());
  return error;
}

}  // namespace

fs::path SampleFolder(const fs::path& program) {
  // The first step drops the program's name and the second its folder, so /usr/bin/verdant gives
  // /usr.
  const fs::path prefix = program.parent_path().parent_path();
  const fs::path candidates[] = {prefix / VERDANT_INSTALLED_SAMPLE, VERDANT_SOURCE_SAMPLE};
  for (const fs::path& candidate : candidates) {
    if (HoldsTheSample(candidate)) return candidate;
  }
  return {};
}

int CopySampleInto(const fs::path& sample, const fs::path& folder, std::ostream& out,
                   std::ostream& err) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    err << "verdant: cannot create the folder " << folder.string() << ": " << error.message()
        << "\n";
    return kExitFatal;
  }
  const fs::path where = WholeFolder(folder);
  for (const std::string_view name : kDataFileNames) {
    const std::optional<std::string> contents = Contents(sample / name);
    if (!contents) {
      err << "verdant: cannot read the sample " << (sample / name).string() << "\n";
      return kExitFatal;
    }
    const int failure = WriteNewFile(folder / name, *contents);
    if (failure == EEXIST) {
      out << "kept " << name << ": " << (where / name).string() << " is already there\n";
    } else if (failure != 0) {
      err << "verdant: cannot write " << (where / name).string() << ": " << std::strerror(failure)
          << "\n";
      return kExitFatal;
    } else {
      out << "copied " << name << " into " << where.string() << "\n";
    }
  }
  return kExitDone;
}

}  // namespace verdant
