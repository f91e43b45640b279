#include "files/line_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "base/byte_kernels.hpp"
#include "files/file_errors.hpp"
#include "files/file_lock.hpp"
#include "format/line_format.hpp"

namespace verdant {
namespace {

using line_format::kEndOfDataMark;
using line_format::kFieldSeparator;
using line_format::kLineEnd;
using line_format::kQuote;

// How far back from the end a byte 26 still marks the append position.
constexpr off_t kEndMarkSearchLength = 128;

// The most bytes given to one write. Larger writes put their bytes in the
// page cache in huge pages, which on a virtual machine idle for a few
// seconds took many times longer to get than small ones: 500 MB took 1.0 s
// in 32 MiB writes there, 0.09 s in 1 MiB ones.
constexpr std::size_t kMostBytesAWrite = std::size_t{1} << 20;

// Lines to be synced under the lock go to the disk a piece at a time while
// they are written, so that the sync at the end waits for the last piece
// alone: 1M records were added in 0.27 s this way, 0.34 s without.
constexpr std::size_t kWritebackPiece = std::size_t{8} << 20;

void StartWriteback(int fd, off_t from, std::size_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Only a head start: the sync that follows is what counts.
  (void)::sync_file_range(fd, from, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#endif
}

// Runs of printable ASCII, most of any text, are appended whole.
void AppendText(std::string& line, std::string_view text) {
  line.push_back(kQuote);
  while (!text.empty()) {
    const std::size_t run = PrintableRun(text, kQuote, kQuote);
    line.append(text.substr(0, run));
    if (run == text.size()) break;
    const char c = text[run];
    if (c != kEndOfDataMark) line.push_back(c == kQuote ? kQuoteStandIn : c);
    text.remove_prefix(run + 1);
  }
  line.push_back(kQuote);
}

void AppendInteger(std::string& line, std::int16_t value) {
  std::array<char, 8> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  line.append(digits.data(), result.ptr);
}

off_t FileSize(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) ReportFileError(errno);
  return status.st_size;
}

// Reads exactly length bytes at offset; a file that shrank meanwhile reads
// short, and what was read is what counts.
std::size_t ReadAt(int fd, char* into, std::size_t length, off_t offset) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t count = ::pread(fd, into + done, length - done, offset + done);
    if (count < 0) {
      if (errno == EINTR) continue;
      ReportFileError(errno);
    }
    if (count == 0) break;
    done += count;
  }
  return done;
}

void TruncateOrReport(int fd, off_t length) {
  while (::ftruncate(fd, length) != 0) {
    if (errno != EINTR) ReportFileError(errno);
  }
}

// Writes the line at position; on failure the file is cut back to
// cut_back_to, where the lines being written began, so that no part of
// them stays behind.
void WriteWholeLine(int fd, std::string_view line, off_t position, off_t cut_back_to,
                    LinesSync sync) {
  std::size_t done = 0;
  std::size_t written_back = 0;
  while (done < line.size()) {
    if (sync == LinesSync::kUnderTheLock && done - written_back >= kWritebackPiece) {
      StartWriteback(fd, position + static_cast<off_t>(written_back), done - written_back);
      written_back = done;
    }
    const ssize_t count = ::pwrite(fd, line.data() + done,
                                   std::min(line.size() - done, kMostBytesAWrite), position + done);
    if (count > 0) {
      done += count;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    // A regular file that takes no byte at all has no room left.
    const int error_number = count < 0 ? errno : ENOSPC;
    (void)::ftruncate(fd, cut_back_to);
    ReportFileError(error_number);
  }
}

}  // namespace

std::string FormRecordLine(std::span<const LineField> fields) {
  std::string line;
  AppendRecordLine(fields, line);
  return line;
}

void AppendRecordLine(std::span<const LineField> fields, std::string& line) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line.push_back(kFieldSeparator);
    if (const auto* text = std::get_if<std::string_view>(&fields[i])) {
      AppendText(line, *text);
    } else {
      AppendInteger(line, std::get<std::int16_t>(fields[i]));
    }
  }
  line.append(kLineEnd);
}

off_t FindAppendPosition(int fd) {
  const off_t size = FileSize(fd);
  const off_t tail_start = size - std::min(size, kEndMarkSearchLength);
  std::array<char, kEndMarkSearchLength> tail{};
  const std::size_t tail_length =
      ReadAt(fd, tail.data(), static_cast<std::size_t>(size - tail_start), tail_start);
  if (const auto* mark = std::memchr(tail.data(), kEndOfDataMark, tail_length)) {
    return tail_start + (static_cast<const char*>(mark) - tail.data());
  }
  return tail_start + static_cast<off_t>(tail_length);
}

bool WriteRecordLine(int fd, std::span<const LineField> fields,
                     const std::function<bool()>& still_named, const LockWait& wait) {
  const std::string line = FormRecordLine(fields);
  const std::string_view runs[] = {line};
  return WriteLines(fd, runs, still_named, wait, LinesSync::kAtClose);
}

bool WriteLines(int fd, std::span<const std::string_view> runs,
                const std::function<bool()>& still_named, const LockWait& wait, LinesSync sync) {
  const ExclusiveLock lock(fd, wait);
  if (lock.Error() != 0) ReportFileError(lock.Error());
  if (!still_named()) return false;
  const off_t position = FindAppendPosition(fd);
  if (position < FileSize(fd)) TruncateOrReport(fd, position);
  off_t at = position;
  for (const std::string_view lines : runs) {
    WriteWholeLine(fd, lines, at, position, sync);
    at += static_cast<off_t>(lines.size());
  }
  if (sync == LinesSync::kUnderTheLock && ::fsync(fd) != 0 && errno != EINVAL) {
    const int error_number = errno;
    (void)::ftruncate(fd, position);
    ReportFileError(error_number);
  }
  return true;
}

}  // namespace verdant
