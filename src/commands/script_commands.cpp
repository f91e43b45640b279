#include "commands/script_commands.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <utility>

#include "base/exit_status.hpp"
#include "base/fatal.hpp"
#include "commands/file_check.hpp"
#include "commands/named.hpp"
#include "console/key_decoder.hpp"
#include "console/prompt_parse.hpp"
#include "files/data_files.hpp"

namespace verdant {
namespace {

constexpr std::array<Named<SortTextField>, 3> kSearchFields{{
    {"name", SortTextField::kNames},
    {"uses", SortTextField::kUses},
    {"light", SortTextField::kLightColorSeason},
}};
constexpr std::string_view kHeightSearch = "height";
constexpr std::string_view kNoCp437Byte = "the TEXT holds a character that code page 437 has not";
constexpr std::string_view kRefusedAnswer =
    "the prompt refuses this TEXT (Redo from start): a comma outside double quotes, or more "
    "after the closing quote";
constexpr std::string_view kSearchUsage =
    "search needs name, uses or light and a TEXT, or height LOW HIGH";

constexpr unsigned char kDeleteByte = 0x7F;
constexpr unsigned char kCaretFlip = 0x40;  // ^A is 0x01, ^? is 0x7F

// What a reader that went away leaves a command with, whether SIGPIPE
// ended it or, ignored, let it see EPIPE: the status a shell reports for
// the signal, so a script with pipefail sees the same either way.
constexpr int kExitReaderGone = 128 + SIGPIPE;

struct TextProblem {
  std::string why;
};

// Rows found during a long scan reach a pipe at this pace at the latest.
constexpr std::chrono::milliseconds kFlushInterval{50};

// "^[[A": control bytes in caret notation, so that a message can name
// them without acting on the terminal it reaches.
std::string Visible(std::string_view bytes) {
  std::string visible;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < ' ' || byte == kDeleteByte) {
      visible += '^';
      visible += static_cast<char>(byte ^ kCaretFlip);
    } else {
      visible += c;
    }
  }
  return visible;
}

// A key the TEXT would type that is no character: the prompt would act on
// it (Tab typing blanks, Escape erasing the line, an arrow moving), and a
// TEXT that means one of those is more likely a slip than a wish.
std::string KeyProblem(const Key& key, std::string_view bytes) {
  return "the TEXT holds " + Visible(bytes) +
         (key.extended ? ", an escape sequence," : ", a control character,") +
         " which the prompt takes as a key, not as text";
}

// The text as it would be typed into the search prompt, read by the
// terminal's own key decoder in the locale's character set and then shaped
// by the prompt's own reading of one text item: the answer in code page
// 437, or why the prompt would not take it.
std::variant<std::string, TextProblem> TypedAnswer(std::string_view text, TerminalCharset charset) {
  KeyDecoder decoder(charset);
  std::string line;
  std::string key_bytes;  // those of the key being decoded
  for (std::size_t i = 0; i < text.size(); ++i) {
    key_bytes += text[i];
    decoder.Feed(static_cast<std::uint8_t>(text[i]));
    if (i + 1 == text.size())
      decoder.Elapse(KeyDecoder::kEscapeDelay);  // the text's end ends what it started
    if (decoder.TakeBells() != 0) return TextProblem{std::string(kNoCp437Byte)};
    while (const auto key = decoder.Next()) {
      if (key->extended || key->code < ' ') return TextProblem{KeyProblem(*key, key_bytes)};
      line.push_back(static_cast<char>(key->code));
      key_bytes.clear();
    }
  }
  Answer<std::string> answer = ParseTextAnswer(line);
  if (answer.verdict != AnswerVerdict::Taken) return TextProblem{std::string(kRefusedAnswer)};
  return std::move(answer.value);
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

std::variant<ScriptCommand, std::string> WithText(ScriptCommand command, std::string_view text,
                                                  TerminalCharset charset) {
  auto answer = TypedAnswer(text, charset);
  if (auto* problem = std::get_if<TextProblem>(&answer)) return std::move(problem->why);
  command.text = std::move(std::get<std::string>(answer));
  return command;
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
  command.kind = ScriptCommand::Kind::kSearchText;
  command.field = *field;
  return WithText(std::move(command), operands[1], charset);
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

// Appends the record's row to out, as it follows another; safe on any thread.
template <typename Record>
void AppendRecordRow(const RecordPrinter& printer, const Record& record, std::string& out) {
  std::array<PrintedField, kFieldCount<Record>> fields;
  std::size_t index = 0;
  ForEachField(record, [&](const auto& field, const auto& value) {
    PrintedField& printed = fields[index++];
    printed.name = field.name;
    if constexpr (std::remove_cvref_t<decltype(field)>::kKind == FieldKind::kInteger) {
      printed.number = value;
    } else {
      printed.text = value;
    }
  });
  printer.AppendRow(fields, out);
}

// Where a read loop failed: the record it was reading, from 1, and the
// byte of the file that record starts at.
struct FailedRecord {
  std::uint64_t number;
  std::uint64_t start;
};

// "verdant: bulbs2.dat: Input past end of file in record 3, which starts at
// byte 112 (the output is incomplete)"
std::string RecordFailureLine(const FatalError& failure, const FailedRecord& record) {
  std::string line = "verdant: ";
  if (!failure.File().empty()) line += failure.File() + ": ";
  return line + failure.Message() + " in record " + std::to_string(record.number) +
         ", which starts at byte " + std::to_string(record.start) + " (the output is incomplete)";
}

// Thrown out of the read loop when the output can take no more rows: the
// rest of the file is not worth reading.
struct OutputLost {};

// A fault still leaves whole output behind: the header, and a json array
// closed after the rows before it, so that it parses.
template <typename Query>
int PrintMatches(const Query& query, const ScriptCommand& command,
                 const std::filesystem::path& folder, const CommandStreams& streams) {
  RecordPrinter printer(streams.out, command.format, kFieldNames<typename Query::Record>);
  DataFiles files(folder);
  files.CallBetweenReads(PacedFlush(streams.out));
  bool opened = false;
  try {
    files.OpenForReading(FileOf<Query>());
    opened = true;
    using Record = typename Query::Record;
    files.PrintMatching<Record>([&query](const Record& record) { return query.Matches(record); },
                                [&printer](const Record& record, std::string& out) {
                                  AppendRecordRow(printer, record, out);
                                },
                                [&](std::string_view rows) {
                                  printer.Rows(rows);
                                  if (!streams.out) throw OutputLost{};
                                },
                                query.Skim());
  } catch (const OutputLost&) {
    return kExitFatal;
  } catch (const FatalError& failure) {
    printer.Finish();
    const std::string line =
        opened ? RecordFailureLine(failure, {files.RecordNumber(), files.RecordStart()})
               : streams.open_failure_line(failure);
    streams.err << line << "\n";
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
    command.kind = ScriptCommand::Kind::kShow;
    return WithText(std::move(command), arguments[0], charset);
  }
  if (!arguments.empty()) return "unexpected argument '" + arguments[0] + "'";
  command.kind = ScriptCommand::Kind::kList;
  return command;
}

namespace {

int RunCommandOfItsKind(const ScriptCommand& command, const std::filesystem::path& folder,
                        const CommandStreams& streams) {
  switch (command.kind) {
    case ScriptCommand::Kind::kSearchText:
      return PrintMatches(SortTextQuery(command.field, command.text), command, folder, streams);
    case ScriptCommand::Kind::kSearchHeight:
      return PrintMatches(command.heights, command, folder, streams);
    case ScriptCommand::Kind::kShow:
      return PrintMatches(CommonNameQuery(command.text), command, folder, streams);
    case ScriptCommand::Kind::kList:
      return PrintMatches(EveryCulturalRecord{}, command, folder, streams);
    case ScriptCommand::Kind::kCheck:
      return CheckDataFiles(folder, command.fix, streams.out, streams.err);
  }
  return kExitFatal;
}

}  // namespace

// Output that could not be written (a full disk, a closed descriptor) is a
// failure of the command, never a success with rows missing; a reader that
// went away asked for no more, and is no failure worth a word.
int StatusAfterOutput(int status, std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return status;
  const int failure = OutputFailure(out);
  if (failure == EPIPE) return kExitReaderGone;
  err << "verdant: cannot write standard output";
  if (failure != 0) err << ": " << std::strerror(failure);
  err << "\n";
  return kExitFatal;
}

int RunScriptCommand(const ScriptCommand& command, const std::filesystem::path& folder,
                     const CommandStreams& streams) {
  return StatusAfterOutput(RunCommandOfItsKind(command, folder, streams), streams.out, streams.err);
}

}  // namespace verdant
