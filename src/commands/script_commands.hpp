// The commands for scripts: the searches, the cultural pages and the
// listing of the menu, answered on standard output with the same records
// the screens would show, in file order, without a terminal, or with their
// tallies; the check of the data files; and records added in bulk.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/fatal.hpp"
#include "charset/terminal_charset.hpp"
#include "commands/record_output.hpp"
#include "query/queries.hpp"
#include "query/search_criteria.hpp"

namespace verdant {

// The command names, as the command line takes them.
inline constexpr std::string_view kSearchCommand = "search";
inline constexpr std::string_view kShowCommand = "show";
inline constexpr std::string_view kListCommand = "list";
inline constexpr std::string_view kCheckCommand = "check";
inline constexpr std::string_view kAddCommand = "add";

bool IsScriptCommand(std::string_view name);

// What add reads, and where from.
struct AddRequest {
  enum class Kind { kSort, kCultural };
  Kind kind = Kind::kSort;
  std::string input;     // a file, or standard input when empty or "-"
  bool dry_run = false;  // check the input and say what would be added
};

struct ScriptCommand {
  enum class Kind { kSearch, kShow, kList, kCheck, kAdd };
  Kind kind = Kind::kList;
  SearchCriteria criteria;  // for kSearch, their texts in code page 437
  std::string text;         // for kShow, in code page 437
  OutputFormat format = OutputFormat::kTsv;
  bool count = false;  // for kSearch, kShow and kList: the tallies, not the rows
  bool fix = false;    // for kCheck: mend what has one sound reading
  AddRequest add;      // for kAdd
};

// What the command line says beside the command's operands.
struct CommandOptions {
  std::optional<OutputFormat> format;  // --format, if given
  bool fix = false;                    // --fix
  bool count = false;                  // --count
  bool dry_run = false;                // --dry-run
};

// A command line's operands from the command's name on, with the texts in
// the locale's character set: the command, or what is wrong with it in one
// line.
std::variant<ScriptCommand, std::string> ParseScriptCommand(std::span<const std::string> operands,
                                                            const CommandOptions& options,
                                                            TerminalCharset charset);

// Where a command's answer goes, and how it names a data file it could not
// open: as the screens' closing line does, which lives with them.
struct CommandStreams {
  std::ostream& out;
  std::ostream& err;
  std::function<std::string(const FatalError&)> open_failure_line;
};

// Runs the command on the data files of the folder: the rows on out as they
// are found; a fatal failure as one line on err, after the rows before it
// and what closes them (a header, json's closing bracket). The exit status:
// 0 done, 1 after a failure, 141 when out's reader went away. check
// reports and exits as CheckDataFiles does.
int RunScriptCommand(const ScriptCommand& command, const std::filesystem::path& folder,
                     const CommandStreams& streams);

// The status once the output is flushed: as given when it was all written;
// 141, quietly, when its reader went away (EPIPE); else 1, after saying on
// err that standard output could not be written.
int StatusAfterOutput(int status, std::ostream& out, std::ostream& err);

}  // namespace verdant
