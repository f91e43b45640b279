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
#include "commands/add_records.hpp"
#include "commands/class_tally.hpp"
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

// Reads the criterion at the front of operands into command.criteria, and
// drops its words; or says what is wrong with it.
std::optional<std::string> TakeCriterion(std::span<const std::string>& operands,
                                         ScriptCommand& command, TerminalCharset charset) {
  if (operands.front() == kHeightSearch) {
    if (operands.size() < 3) return std::string(kSearchUsage);
    const auto low = WholeNumber(operands[1]);
    const auto high = WholeNumber(operands[2]);
    if (!low || !high || !HeightRange::Valid(*low, *high)) {
      return std::string("search height needs whole numbers LOW and HIGH from ") +
             std::to_string(HeightRange::kLowest) + " to " + std::to_string(HeightRange::kHighest) +
             ", LOW no greater than HIGH";
    }
    command.criteria.heights.push_back({*low, *high});
    operands = operands.subspan(3);
    return std::nullopt;
  }
  const auto field = ValueNamed<SortTextField>(kSearchFields, operands.front());
  if (!field || operands.size() < 2) return std::string(kSearchUsage);
  auto answer = TypedAnswer(operands[1], charset);
  if (auto* problem = std::get_if<TextProblem>(&answer)) return std::move(problem->why);
  command.criteria.texts.emplace_back(*field, std::get<std::string>(answer));
  operands = operands.subspan(2);
  return std::nullopt;
}

// One criterion or more, each of which a record found must hold.
std::variant<ScriptCommand, std::string> ParseSearch(std::span<const std::string> operands,
                                                     ScriptCommand command,
                                                     TerminalCharset charset) {
  if (operands.empty()) return std::string(kSearchUsage);
  command.kind = ScriptCommand::Kind::kSearch;
  while (!operands.empty()) {
    if (auto problem = TakeCriterion(operands, command, charset)) return std::move(*problem);
  }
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

// The rows of the records found: a fault still leaves whole output behind,
// the header, and a json array closed after the rows before it, so that
// it parses.
template <typename Record>
class RowsOutput {
 public:
  RowsOutput(std::ostream& out, OutputFormat format) : printer_(out, format, kFieldNames<Record>) {}
  // line: the record's bytes in its usual form, or empty.
  void Append(const Record& record, std::string_view line, std::string& rows) const {
    if (printer_.AppendRowOfUsualLine(line, rows)) return;
    AppendRecordRow(printer_, record, rows);
  }
  void Take(std::string_view rows) { printer_.Rows(rows); }
  void Finish() { printer_.Finish(); }
  void FinishAfterFault() { printer_.Finish(); }

 private:
  RecordPrinter printer_;
};

// Or their tallies, which a fault leaves unprinted: counts of part of a
// file would pass for the whole.
template <typename Record>
class TallyOutput {
 public:
  TallyOutput(std::ostream& out, OutputFormat format) : out_(out), format_(format) {}
  static void Append(const Record& record, std::string_view /*line*/, std::string& letters) {
    AppendClassLetter(record.Class, letters);
  }
  void Take(std::string_view letters) { CountClassLetters(letters, tally_); }
  void Finish() { PrintClassTally(tally_, format_, out_); }
  static void FinishAfterFault() {}

 private:
  std::ostream& out_;
  OutputFormat format_;
  RecordTally tally_;
};

// One pass over the query's file, whatever the query asks.
template <template <typename> class Output, typename Query>
int AnswerFrom(const Query& query, const ScriptCommand& command,
               const std::filesystem::path& folder, const CommandStreams& streams) {
  using Record = typename Query::Record;
  Output<Record> output(streams.out, command.format);
  DataFiles files(folder);
  files.CallBetweenReads(PacedFlush(streams.out));
  bool opened = false;
  try {
    files.OpenForReading(FileOf<Query>());
    opened = true;
    files.PrintMatching<Record>([&query](const Record& record) { return query.Matches(record); },
                                [&output](const Record& record, std::string_view line,
                                          std::string& out) { output.Append(record, line, out); },
                                [&](std::string_view rows) {
                                  output.Take(rows);
                                  if (!streams.out) throw OutputLost{};
                                },
                                query.Skim());
  } catch (const OutputLost&) {
    return kExitFatal;
  } catch (const FatalError& failure) {
    output.FinishAfterFault();
    const std::string line =
        opened ? RecordFailureLine(failure, {files.RecordNumber(), files.RecordStart()})
               : streams.open_failure_line(failure);
    streams.err << line << "\n";
    return kExitFatal;
  }
  output.Finish();
  return kExitDone;
}

template <typename Query>
int PrintMatches(const Query& query, const ScriptCommand& command,
                 const std::filesystem::path& folder, const CommandStreams& streams) {
  return command.count ? AnswerFrom<TallyOutput>(query, command, folder, streams)
                       : AnswerFrom<RowsOutput>(query, command, folder, streams);
}

}  // namespace

bool IsScriptCommand(std::string_view name) {
  return name == kSearchCommand || name == kShowCommand || name == kListCommand ||
         name == kCheckCommand || name == kAddCommand;
}

namespace {

constexpr std::array<Named<AddRequest::Kind>, 2> kAddKinds{{
    {"sort", AddRequest::Kind::kSort},
    {"cultural", AddRequest::Kind::kCultural},
}};
constexpr std::string_view kAddUsage = "add needs sort or cultural, then at most one FILE";

std::variant<ScriptCommand, std::string> ParseAdd(std::span<const std::string> arguments,
                                                  ScriptCommand command,
                                                  const CommandOptions& options) {
  const auto kind =
      arguments.empty() ? std::nullopt : ValueNamed<AddRequest::Kind>(kAddKinds, arguments[0]);
  if (!kind || arguments.size() > 2) return std::string(kAddUsage);
  command.kind = ScriptCommand::Kind::kAdd;
  command.add = {*kind, arguments.size() == 2 ? arguments[1] : std::string(), options.dry_run};
  return command;
}

// The options that only some commands take, for the others to refuse.
std::optional<std::string> OptionRefusedBy(std::string_view name, const CommandOptions& options) {
  if (options.fix && name != kCheckCommand) return "option --fix is for check";
  if (options.dry_run && name != kAddCommand) return "option --dry-run is for add";
  if (options.count && (name == kCheckCommand || name == kAddCommand)) {
    return "option --count is for search, show and list";
  }
  if (options.format && name == kCheckCommand) {
    return "check prints a report, not records: no --format";
  }
  return std::nullopt;
}

}  // namespace

std::variant<ScriptCommand, std::string> ParseScriptCommand(std::span<const std::string> operands,
                                                            const CommandOptions& options,
                                                            TerminalCharset charset) {
  ScriptCommand command;
  command.format = options.format.value_or(OutputFormat::kTsv);
  command.count = options.count;
  const std::string_view name = operands.front();
  const auto arguments = operands.subspan(1);
  if (auto refused = OptionRefusedBy(name, options)) return std::move(*refused);
  if (name == kCheckCommand) {
    if (!arguments.empty()) return "unexpected argument '" + arguments[0] + "'";
    command.kind = ScriptCommand::Kind::kCheck;
    command.fix = options.fix;
    return command;
  }
  if (name == kAddCommand) return ParseAdd(arguments, std::move(command), options);
  if (name == kSearchCommand) return ParseSearch(arguments, std::move(command), charset);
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
    case ScriptCommand::Kind::kSearch:
      return PrintMatches(command.criteria, command, folder, streams);
    case ScriptCommand::Kind::kShow:
      return PrintMatches(CommonNameQuery(command.text), command, folder, streams);
    case ScriptCommand::Kind::kList:
      return PrintMatches(EveryCulturalRecord{}, command, folder, streams);
    case ScriptCommand::Kind::kCheck:
      return CheckDataFiles(folder, command.fix, streams.out, streams.err);
    case ScriptCommand::Kind::kAdd:
      return AddRecords(command.add, command.format, folder, streams);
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
