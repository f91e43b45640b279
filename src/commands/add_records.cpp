#include "commands/add_records.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "base/exit_status.hpp"
#include "commands/record_input.hpp"
#include "commands/stop_signals.hpp"
#include "files/data_files.hpp"
#include "files/line_writer.hpp"

namespace verdant {
namespace {

constexpr std::string_view kStandardInputOperand = "-";
constexpr std::string_view kStandardInputName = "standard input";

// The input named as a message names it.
std::string InputName(const AddRequest& request) {
  return request.input.empty() || request.input == kStandardInputOperand
             ? std::string(kStandardInputName)
             : request.input;
}

// The input file, or standard input; closed when done with, unless it is
// standard input.
class InputFile {
 public:
  explicit InputFile(const AddRequest& request) {
    if (request.input.empty() || request.input == kStandardInputOperand) return;
    do {
      fd_ = ::open(request.input.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) error_ = errno;
  }
  ~InputFile() {
    if (fd_ != STDIN_FILENO && fd_ >= 0) ::close(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int Error() const { return error_; }

  // The bytes left to read, when the input is a regular file; 0 otherwise.
  std::size_t SizeIfKnown() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    return static_cast<std::size_t>(status.st_size);
  }

  // Throws std::system_error when a read fails.
  std::size_t Read(char* into, std::size_t most) const {
    for (;;) {
      const ssize_t count = ::read(fd_, into, most);
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw std::system_error(errno, std::generic_category());
    }
  }

 private:
  int fd_ = STDIN_FILENO;
  int error_ = 0;
};

// "3: element 2: Height 'x' is not a whole number"
std::string PlaceAndProblem(const InputProblem& problem) {
  std::string line = std::to_string(problem.line) + ": ";
  if (problem.element > 0) line += "element " + std::to_string(problem.element) + ": ";
  return line + problem.what;
}

std::string RecordsCount(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

// What a wait for another program's lock ends with when a signal asks the
// program to stop: nothing has been written yet.
struct StoppedWaiting {};

// The lines of the input's records as the line writer forms them, every
// record read and checked first.
struct StoredLines {
  std::string lines;
  std::uint64_t records = 0;
};

// A record's line is about as long as its row: room for the lines of an
// input of known size is made at once, not grown in copies.
constexpr std::size_t kLinesPerInputByteEighths = 9;

template <typename Record>
StoredLines ReadStoredLines(InputBytes& bytes, OutputFormat format, std::size_t input_size = 0) {
  RecordInput<Record> input(bytes, format);
  StoredLines stored;
  stored.lines.reserve(input_size / 8 * kLinesPerInputByteEighths);
  Record record;
  while (input.Next(record)) {
    AppendRecordLine(LineFieldsOf(record), stored.lines);
    ++stored.records;
  }
  return stored;
}

// Appends the lines under one lock. A signal that asks the program to stop
// while the lines are written waits for them to be in the file and synced;
// one during the wait for another program's lock ends the wait with
// nothing written. Either way the program then ends by it.
void AppendStored(const StoredLines& stored, std::string_view file_name,
                  const std::filesystem::path& folder) {
  StopSignals stop_signals;
  DataFiles files(folder);
  files.CallBetweenReads([] {
    if (StopSignals::Pending() != 0) throw StoppedWaiting{};
  });
  try {
    files.OpenForAppending(file_name);
    files.AppendLines(stored.lines);
    files.CloseDataFile();
  } catch (const StoppedWaiting&) {
    stop_signals.EndIfPending();
  }
  stop_signals.EndIfPending();
}

template <typename Record>
int AddRecordsOfKind(const AddRequest& request, OutputFormat format,
                     const std::filesystem::path& folder, const CommandStreams& streams) {
  const std::string name = InputName(request);
  const InputFile input(request);
  if (input.Error() != 0) {
    streams.err << "verdant: " << name << ": " << std::strerror(input.Error()) << "\n";
    return kExitFatal;
  }
  StoredLines stored;
  try {
    InputBytes bytes([&input](char* into, std::size_t most) { return input.Read(into, most); });
    stored = ReadStoredLines<Record>(bytes, format, input.SizeIfKnown());
  } catch (const InputProblem& problem) {
    streams.err << "verdant: " << name << ":" << PlaceAndProblem(problem)
                << " (nothing is added)\n";
    return kExitFatal;
  } catch (const std::system_error& failure) {
    streams.err << "verdant: " << name << ": " << std::strerror(failure.code().value())
                << " (nothing is added)\n";
    return kExitFatal;
  }
  const std::string_view file_name = Record::kFileName;
  try {
    if (request.dry_run) {
      DataFiles(folder).CheckCanAppend(file_name);
    } else if (stored.records > 0) {
      AppendStored(stored, file_name, folder);
    }
  } catch (const FatalError& failure) {
    streams.err << streams.open_failure_line(failure) << "\n";
    return kExitFatal;
  }
  streams.err << "verdant: " << (request.dry_run ? "would add " : "added ")
              << RecordsCount(stored.records) << " to " << file_name << "\n";
  return kExitDone;
}

}  // namespace

int AddRecords(const AddRequest& request, OutputFormat format, const std::filesystem::path& folder,
               const CommandStreams& streams) {
  return request.kind == AddRequest::Kind::kSort
             ? AddRecordsOfKind<SortRecord>(request, format, folder, streams)
             : AddRecordsOfKind<CulturalRecord>(request, format, folder, streams);
}

}  // namespace verdant
