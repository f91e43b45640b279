// What check --fix promises of every file, checked on one: a file that reads
// to its end is left byte for byte; otherwise the mend changes no byte
// before the record of no data it takes away, takes away nothing but bytes
// of no data, keeps what a byte 26 hid, and leaves a file that reads to its
// end as the same records, field for field; a second mend changes nothing.
// Shared by the mend's differential test and its fuzz target; no test
// framework here.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/fatal.hpp"
#include "commands/file_mend.hpp"
#include "commands/file_survey.hpp"
#include "commands/stop_signals.hpp"
#include "files/data_files.hpp"
#include "format/line_format.hpp"
#include "format/records.hpp"
#include "support/scratch_folder.hpp"

namespace verdant::testing {

inline std::string BytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whether mended is the original's bytes up to a cut, then line_end, then
// what follows the end of the original's data, with nothing but bytes of no
// data between the cut and that end.
inline bool IsTheOriginalCutAfterItsData(std::string_view original, std::string_view mended,
                                         std::string_view line_end) {
  const std::size_t data_end =
      std::min(original.find(line_format::kEndOfDataMark), original.size());
  const std::size_t hidden = original.size() - data_end;
  if (mended.size() < line_end.size() + hidden) return false;
  const std::size_t cut = mended.size() - line_end.size() - hidden;
  return cut <= data_end && mended.substr(0, cut) == original.substr(0, cut) &&
         mended.substr(cut, line_end.size()) == line_end &&
         mended.substr(cut + line_end.size()) == original.substr(data_end) &&
         HoldsNoData(original.substr(cut, data_end - cut));
}

// Every record the program's read loop reads, and whether it reads to the end.
template <typename Record>
struct ReadThrough {
  std::vector<Record> records;
  bool to_the_end = true;
};

template <typename Record>
ReadThrough<Record> ReadThroughFile(const std::filesystem::path& folder) {
  ReadThrough<Record> read;
  DataFiles files(folder);
  try {
    files.OpenForReading(Record::kFileName);
    files.ForEach<RecordView<Record>>([&](const RecordView<Record>& record) {
      read.records.push_back(RecordCopy<Record>(record));
    });
  } catch (const FatalError&) {
    read.to_the_end = false;
  }
  return read;
}

// Empty when the mend of the bytes, as the file of the record kind, keeps
// every promise; else what it broke.
template <typename Record>
std::string MendBreaksAPromise(std::string_view bytes, bool* mended = nullptr) {
  const ScratchFolder folder;
  const std::filesystem::path path = folder.Path() / Record::kFileName;
  WriteBytes(path, bytes);
  const ReadThrough<Record> before = ReadThroughFile<Record>(folder.Path());
  MendOutcome outcome;
  {
    const StopSignals stops;
    outcome = MendDataFile<Record>(folder.Path(), SurveyFile<RecordView<Record>>(folder.Path()));
  }
  const std::string after_bytes = BytesOf(path);
  if (mended) *mended = outcome.status == MendOutcome::Status::kMended;
  if (outcome.status != MendOutcome::Status::kMended) {
    if (after_bytes != bytes) return "a file not mended was changed";
    if (before.to_the_end && outcome.status != MendOutcome::Status::kNothingToMend) {
      return "a file that reads to its end was not found to have nothing to mend";
    }
    return {};
  }
  if (before.to_the_end) return "a file that reads to its end was mended";
  const ReadThrough<Record> after = ReadThroughFile<Record>(folder.Path());
  if (!after.to_the_end) return "the mended file does not read to its end";
  if (after.records != before.records) return "the mended file reads other records";
  if (BytesOf(folder.Path() / BackupName(Record::kFileName, 0)) != bytes) {
    return "the backup is not the original";
  }
  // The bytes before the cut stay; after it, a CR LF or nothing, and then
  // what a byte 26 hid; what went was no data.
  if (!IsTheOriginalCutAfterItsData(bytes, after_bytes, "") &&
      !IsTheOriginalCutAfterItsData(bytes, after_bytes, line_format::kLineEnd)) {
    return "the mend changed more than the end of the data";
  }
  // A second mend finds nothing.
  {
    const StopSignals stops;
    const MendOutcome again =
        MendDataFile<Record>(folder.Path(), SurveyFile<RecordView<Record>>(folder.Path()));
    if (again.status != MendOutcome::Status::kNothingToMend || BytesOf(path) != after_bytes) {
      return "a second mend changed the mended file";
    }
  }
  return {};
}

}  // namespace verdant::testing
