#include "commands/add_records.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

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

  // Where reading goes on, in a regular file.
  std::uint64_t Position() const {
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
  }

  // The size of the input, when it is a regular file; 0 otherwise.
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
  // The same at a place in a regular file, leaving where read() goes on.
  std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t most) const {
    for (;;) {
      const ssize_t count = ::pread(fd_, into, most, static_cast<off_t>(offset));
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
// record read and checked first: in runs, one for each part of the input
// read apart.
struct StoredLines {
  std::vector<std::string> runs;
  std::uint64_t records = 0;
};

// A record's line is about as long as its row: room for the lines of an
// input of known size is made at once, not grown in copies.
constexpr std::size_t kLinesPerInputByteEighths = 9;

template <typename Record>
void StoreLines(InputBytes& bytes, OutputFormat format, InputStart start, std::size_t input_size,
                StoredLines& stored) {
  RecordInput<Record> input(bytes, format, start);
  std::string& lines = stored.runs.emplace_back();
  lines.reserve(input_size / 8 * kLinesPerInputByteEighths);
  Record record;
  while (input.Next(record)) {
    AppendRecordLine(LineFieldsOf(record), lines);
    ++stored.records;
  }
}

// A large tsv file is read in parts on several threads: each of its rows is
// one line, so it can be cut after any line feed. A part is worth a thread
// for this many bytes.
constexpr std::uint64_t kBytesForEachPart = std::uint64_t{32} << 20;

// One part of the file: its bytes, what they are stored as, and the first
// problem in them, its line counted from the part's first.
struct InputPart {
  InputPart(std::uint64_t from, std::uint64_t to) : begin(from), end(to) {}
  std::uint64_t begin;
  std::uint64_t end;
  StoredLines stored;
  std::uint64_t lines = 0;  // the line feeds read
  std::optional<InputProblem> problem;
  int read_error = 0;
};

// The end of the line that goes on at offset: just after its line feed,
// if one comes before a row's most bytes are read; none otherwise.
std::optional<std::uint64_t> LineEndFrom(const InputFile& input, std::uint64_t offset) {
  std::string bytes(kLongestRow + 1, '\0');
  bytes.resize(input.ReadAt(offset, bytes.data(), bytes.size()));
  const std::size_t line_feed = bytes.find('\n');
  if (line_feed == std::string::npos) return std::nullopt;
  return offset + line_feed + 1;
}

// The parts from begin to end, each cut after a line feed, about as many
// as there are cores to read them.
std::vector<InputPart> PartsOf(const InputFile& input, std::uint64_t begin, std::uint64_t end) {
  const std::uint64_t count = std::clamp<std::uint64_t>(
      (end - begin) / kBytesForEachPart, 1, std::max(1U, std::thread::hardware_concurrency()));
  std::vector<InputPart> parts;
  std::uint64_t from = begin;
  for (std::uint64_t i = 1; i < count; ++i) {
    const auto cut = LineEndFrom(input, begin + (end - begin) / count * i);
    if (!cut || *cut <= from || *cut >= end) continue;
    parts.emplace_back(from, *cut);
    from = *cut;
  }
  parts.emplace_back(from, end);
  return parts;
}

template <typename Record>
void ReadPart(const InputFile& input, InputPart& part) {
  std::uint64_t at = part.begin;
  InputBytes bytes([&](char* into, std::size_t most) {
    const std::size_t count = input.ReadAt(
        at, into, static_cast<std::size_t>(std::min<std::uint64_t>(most, part.end - at)));
    at += count;
    return count;
  });
  try {
    StoreLines<Record>(bytes, OutputFormat::kTsv, InputStart::kInRows,
                       static_cast<std::size_t>(part.end - part.begin), part.stored);
  } catch (const InputProblem& problem) {
    part.problem = problem;
  } catch (const std::system_error& failure) {
    part.read_error = failure.code().value();
  }
  part.lines = bytes.Line() - 1;
}

// Every part read, on a thread of its own where one can be had; then, in
// the order of the file, the first problem thrown with its line in the
// whole input, or the parts' lines taken in turn.
template <typename Record>
void ReadParts(const InputFile& input, std::vector<InputPart>& parts, std::uint64_t lines_before,
               StoredLines& stored) {
  std::vector<std::thread> readers;
  std::size_t next = 1;
  try {
    for (; next < parts.size(); ++next) {
      readers.emplace_back([&input, &part = parts[next]] { ReadPart<Record>(input, part); });
    }
  } catch (const std::system_error&) {
    // No thread more: the rest are read here.
  }
  ReadPart<Record>(input, parts.front());
  for (std::size_t i = next; i < parts.size(); ++i) ReadPart<Record>(input, parts[i]);
  for (std::thread& reader : readers) reader.join();
  for (InputPart& part : parts) {
    if (part.read_error != 0) throw std::system_error(part.read_error, std::generic_category());
    if (part.problem) {
      part.problem->line += lines_before;
      throw *part.problem;
    }
    lines_before += part.lines;
    stored.records += part.stored.records;
    for (std::string& run : part.stored.runs) stored.runs.push_back(std::move(run));
  }
}

// A tsv file large enough to be read in parts: its header row read and
// checked alone, the rest in parts; false, with nothing read, when it is
// not (the header row then reads as any other input's).
template <typename Record>
bool StoreLinesInParts(const InputFile& input, OutputFormat format, StoredLines& stored) {
  const std::uint64_t size = input.SizeIfKnown();
  const std::uint64_t begin = input.Position();
  if (format != OutputFormat::kTsv || size < begin + 2 * kBytesForEachPart) return false;
  const auto header_end = LineEndFrom(input, begin);
  if (!header_end) return false;
  std::string header(static_cast<std::size_t>(*header_end - begin), '\0');
  header.resize(input.ReadAt(begin, header.data(), header.size()));
  InputBytes header_bytes(header);
  StoreLines<Record>(header_bytes, format, InputStart::kWithHeader, 0, stored);
  stored.runs.clear();
  std::vector<InputPart> parts = PartsOf(input, *header_end, size);
  ReadParts<Record>(input, parts, 1, stored);
  return true;
}

template <typename Record>
StoredLines ReadStoredLines(const InputFile& input, OutputFormat format) {
  StoredLines stored;
  if (StoreLinesInParts<Record>(input, format, stored)) return stored;
  InputBytes bytes([&input](char* into, std::size_t most) { return input.Read(into, most); });
  StoreLines<Record>(bytes, format, InputStart::kWithHeader, input.SizeIfKnown(), stored);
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
    const std::vector<std::string_view> runs(stored.runs.begin(), stored.runs.end());
    files.AppendLines(runs);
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
    stored = ReadStoredLines<Record>(input, format);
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
