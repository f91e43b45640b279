// The input reader of verdant add over any bytes, as either record kind in
// any format the first byte chooses. What it accepts must read back from
// the lines it is stored as field for field (a double quote as the
// apostrophe that stands in for it), print as the commands print and read
// again as the same records, and the command must append exactly those
// lines after a data file's bytes. What it refuses must leave the data
// file as it was, byte for byte. A broken promise aborts with what it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal.hpp"
#include "commands/add_records.hpp"
#include "commands/record_input.hpp"
#include "commands/record_output.hpp"
#include "files/line_writer.hpp"
#include "format/line_reader.hpp"
#include "format/record_shape.hpp"
#include "format/records.hpp"
#include "support/printed_records.hpp"
#include "support/scratch_folder.hpp"

namespace verdant {
namespace {

constexpr std::string_view kFormerBytes = "\"Shade\",3,\"Old\",\"Bed\",\"BULB\"\r\n";

[[noreturn]] void Broken(const char* promise) {
  std::fprintf(stderr, "add broke a promise: %s\n", promise);
  std::abort();
}

// The records the input holds, or none when the reader refuses it.
template <typename Record>
bool ReadAll(std::string_view bytes, OutputFormat format, std::vector<Record>& records) {
  InputBytes input(bytes);
  RecordInput<Record> reader(input, format);
  try {
    Record record;
    while (reader.Next(record)) records.push_back(record);
  } catch (const InputProblem&) {
    return false;
  }
  return true;
}

template <typename Record>
Record AsStored(Record record) {
  ForEachField(record, [](const auto&, auto& value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::string>) {
      for (char& c : value) c = c == '"' ? kQuoteStandIn : c;
    }
  });
  return record;
}

using testing::PrintedRecords;

template <typename Record>
void ReadsBackAsStored(const std::vector<Record>& records, const std::string& lines) {
  LineReader reader{std::string(lines)};
  for (const Record& record : records) {
    Record read;
    try {
      if (reader.AtEndOfData()) Broken("the stored lines end before the records do");
      const RecordShape shape = ReadShapedRecord(reader, read);
      if (shape.kind != RecordShape::Kind::kWhole) Broken("a stored line does not read whole");
    } catch (const FatalError&) {
      Broken("a stored line does not read");
    }
    if (!(read == AsStored(record))) Broken("a stored line reads back as another record");
  }
  if (!reader.AtEndOfData()) Broken("the stored lines hold more than the records");
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

template <typename Record>
void Check(std::string_view bytes, OutputFormat format, AddRequest::Kind kind) {
  std::vector<Record> records;
  const bool accepted = ReadAll(bytes, format, records);
  std::string lines;
  for (const Record& record : records) lines += FormRecordLine(LineFieldsOf(record));
  if (accepted) {
    ReadsBackAsStored(records, lines);
    std::vector<Record> again;
    if (!ReadAll(PrintedRecords(records, format), format, again) || again != records) {
      Broken("the records, printed, do not read again as themselves");
    }
  }

  const testing::ScratchFolder folder;
  const std::filesystem::path data = folder.Path() / Record::kFileName;
  const std::filesystem::path input = folder.Path() / "input";
  std::ofstream(data, std::ios::binary) << kFormerBytes;
  std::ofstream(input, std::ios::binary) << bytes;
  std::ostringstream out;
  std::ostringstream err;
  const CommandStreams streams{out, err, [](const FatalError& failure) {
                                 return "verdant: " + std::string(failure.Message());
                               }};
  const int status = AddRecords({kind, input.string(), false}, format, folder.Path(), streams);
  const std::string after = FileBytes(data);
  if ((status == 0) != accepted) Broken("the command and the reader disagree on the input");
  if (!accepted && after != kFormerBytes) Broken("refused input changed the data file");
  if (accepted && after != std::string(kFormerBytes) + lines) {
    Broken("the data file is not its former bytes and the records' lines");
  }
}

}  // namespace
}  // namespace verdant

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the record kind and the format; the rest is the input.
  constexpr verdant::OutputFormat kFormats[] = {
      verdant::OutputFormat::kTsv, verdant::OutputFormat::kCsv, verdant::OutputFormat::kJson};
  const verdant::OutputFormat format = kFormats[(data[0] >> 1) % 3];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) != 0) {
    verdant::Check<verdant::CulturalRecord>(bytes, format, verdant::AddRequest::Kind::kCultural);
  } else {
    verdant::Check<verdant::SortRecord>(bytes, format, verdant::AddRequest::Kind::kSort);
  }
  return 0;
}
