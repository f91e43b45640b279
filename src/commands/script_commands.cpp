#include "commands/script_commands.hpp"

#include <array>
#include <charconv>
#include <chrono>
#include <optional>

#include "base/exit_status.hpp"
#include "base/fatal.hpp"
#include "commands/file_check.hpp"
#include "commands/named.hpp"
#include "console/key_decoder.hpp"
#include "data/data_files.hpp"

namespace verdant {
namespace {

constexpr std::array<Named<SortTextField>, 3> kSearchFields{{
    {"name", SortTextField::kNames},
    {"uses", SortTextField::kUses},
    {"light", SortTextField::kLightColorSeason},
}};
constexpr std::string_view kHeightSearch = "height";
constexpr std::string_view kNoCp437Byte = "the TEXT holds a character that code page 437 has not";
constexpr std::string_view kSearchUsage =
    "search needs name, uses or light and a TEXT, or height LOW HIGH";

// Rows found during a long scan reach a pipe at this pace at the latest.
constexpr std::chrono::milliseconds kFlushInterval{50};

// The text as it would be typed into a prompt, read by the terminal's own
// key decoder in the locale's character set: each character as its code
// page 437 byte; none when a character has no such byte or would act as a
// key (a control, an escape sequence) instead of typing.
std::optional<std::string> Cp437Text(std::string_view text, TerminalCharset charset) {
  KeyDecoder decoder(charset);
  std::string bytes;
  while (!text.empty()) {
    const std::string_view chunk = text.substr(0, decoder.Room());
    text.remove_prefix(chunk.size());
    decoder.Feed(chunk);
    if (text.empty()) decoder.Timeout();  // the end of the text ends what it started
    while (const auto key = decoder.Next()) {
      if (key->extended || key->code < ' ') return std::nullopt;
      bytes.push_back(static_cast<char>(key->code));
    }
  }
  if (decoder.TakeBells() != 0) return std::nullopt;
  return bytes;
}

// A whole number written in digits alone.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.front() == '-' || error != std::errc() ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::variant<ScriptCommand, std::string> ParseSearch(std::span<const std::string> operands,
                                                     ScriptCommand command,
                                                     TerminalCharset charset) {
  if (operands.size() == 3 && operands[0] == kHeightSearch) {
    const auto low = WholeNumber(operands[1]);
    const auto high = WholeNumber(operands[2]);
    if (!low || !high || !HeightRange::Valid(*low, *high)) {
      return std::string("search height needs whole numbers LOW and HIGH from ") +
             std::to_string(HeightRange::kLowest) + " to " + std::to_string(HeightRange::kHighest) +
             ", LOW no greater than HIGH";
    }
    command.kind = ScriptCommand::Kind::kSearchHeight;
    command.heights = {*low, *high};
    return command;
  }
  const auto field =
      operands.size() == 2 ? ValueNamed<SortTextField>(kSearchFields, operands[0]) : std::nullopt;
  if (!field) return std::string(kSearchUsage);
  const auto text = Cp437Text(operands[1], charset);
  if (!text) return std::string(kNoCp437Byte);
  command.kind = ScriptCommand::Kind::kSearchText;
  command.field = *field;
  command.text = *text;
  return command;
}

// Shows the output to a pipe now and then during a long scan.
class PacedFlush {
 public:
  explicit PacedFlush(std::ostream& out) : out_(out) {}
  void operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kFlushInterval) return;
    last_ = now;
    out_.flush();
  }

 private:
  std::ostream& out_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

template <typename Record>
void PrintRecord(RecordPrinter& printer, const Record& record) {
  std::array<PrintedField, kFieldCount<Record>> fields;
  std::size_t index = 0;
  ForEachField(record, [&](const auto& field, const auto& value) {
    PrintedField& printed = fields[index++];
    printed.name = field.name;
    if constexpr (std::remove_cvref_t<decltype(field)>::kForm == FieldForm::kInteger) {
      printed.number = value;
    } else {
      printed.text = value;
    }
  });
  printer.Row(fields);
}

// Where a read loop failed: the record it was reading, from 1, and the
// byte of the file that record starts at.
struct FailedRecord {
  std::uint64_t number;
  std::uint64_t start;
};

// "verdant: bulbs2.dat: Input past end of file in record 3, which starts at
// byte 112"
std::string FailureLine(const FatalError& failure, const std::optional<FailedRecord>& record) {
  std::string line = "verdant: ";
  if (!failure.File().empty()) line += failure.File() + ": ";
  line += failure.Message();
  if (record) {
    line += " in record " + std::to_string(record->number) + ", which starts at byte " +
            std::to_string(record->start);
  }
  return line;
}

template <typename Query>
int PrintMatches(const Query& query, const ScriptCommand& command,
                 const std::filesystem::path& folder, std::ostream& out, std::ostream& err) {
  RecordPrinter printer(out, command.format, kFieldNames<typename Query::Record>);
  DataFiles files(folder);
  files.CallBetweenReads(PacedFlush(out));
  bool opened = false;
  try {
    files.OpenForReading(FileOf<Query>());
    opened = true;
    ForEachMatch(files, query,
                 [&](const typename Query::Record& record) { PrintRecord(printer, record); });
  } catch (const FatalError& failure) {
    out.flush();
    std::optional<FailedRecord> failed;
    if (opened) failed = FailedRecord{files.RecordNumber(), files.RecordStart()};
    err << FailureLine(failure, failed) << "\n";
    return kExitFatal;
  }
  printer.Finish();
  return kExitDone;
}

}  // namespace

bool IsScriptCommand(std::string_view name) {
  return name == kSearchCommand || name == kShowCommand || name == kListCommand ||
         name == kCheckCommand;
}

std::variant<ScriptCommand, std::string> ParseScriptCommand(std::span<const std::string> operands,
                                                            const CommandOptions& options,
                                                            TerminalCharset charset) {
  ScriptCommand command;
  command.format = options.format.value_or(OutputFormat::kTsv);
  const std::string_view name = operands.front();
  const auto arguments = operands.subspan(1);
  if (name == kCheckCommand) {
    if (options.format) return std::string("check prints a report, not records: no --format");
    if (!arguments.empty()) return "unexpected argument '" + arguments[0] + "'";
    command.kind = ScriptCommand::Kind::kCheck;
    command.fix = options.fix;
    return command;
  }
  if (options.fix) return std::string("option --fix is for check");
  if (name == kSearchCommand) return ParseSearch(arguments, command, charset);
  if (name == kShowCommand) {
    if (arguments.size() != 1) return std::string("show needs one TEXT");
    const auto text = Cp437Text(arguments[0], charset);
    if (!text) return std::string(kNoCp437Byte);
    command.kind = ScriptCommand::Kind::kShow;
    command.text = *text;
    return command;
  }
  if (!arguments.empty()) return "unexpected argument '" + arguments[0] + "'";
  command.kind = ScriptCommand::Kind::kList;
  return command;
}

namespace {

int RunCommandOfItsKind(const ScriptCommand& command, const std::filesystem::path& folder,
                        std::ostream& out, std::ostream& err) {
  switch (command.kind) {
    case ScriptCommand::Kind::kSearchText:
      return PrintMatches(SortTextQuery(command.field, command.text), command, folder, out, err);
    case ScriptCommand::Kind::kSearchHeight:
      return PrintMatches(command.heights, command, folder, out, err);
    case ScriptCommand::Kind::kShow:
      return PrintMatches(CommonNameQuery(command.text), command, folder, out, err);
    case ScriptCommand::Kind::kList:
      return PrintMatches(EveryCulturalRecord{}, command, folder, out, err);
    case ScriptCommand::Kind::kCheck:
      return CheckDataFiles(folder, command.fix, out, err);
  }
  return kExitFatal;
}

}  // namespace

// Output that could not be written (a full disk, a closed descriptor) is a
// failure of the command, never a success with rows missing.
int RunScriptCommand(const ScriptCommand& command, const std::filesystem::path& folder,
                     std::ostream& out, std::ostream& err) {
  const int status = RunCommandOfItsKind(command, folder, out, err);
  out.flush();
  if (out) return status;
  err << "verdant: cannot write standard output\n";
  return kExitFatal;
}

}  // namespace verdant
