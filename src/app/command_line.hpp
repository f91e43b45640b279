// What the command line asks of the program: the full-screen program on a
// data folder, the usage, the version, a copy of the sample database, or a
// command for scripts.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/exit_status.hpp"
#include "commands/script_commands.hpp"

namespace verdant {

struct Invocation {
  enum class Action { kRun, kHelp, kVersion, kInit, kCommand };
  Action action = Action::kRun;
  // Where the data files are: -C DIR, else the current folder.
  std::filesystem::path data_folder = ".";
  // For init: the folder named after it, else the data folder.
  std::filesystem::path init_folder;
  // For a command for scripts: its name and operands, and its options
  // (--format, --count, --dry-run, --fix).
  std::vector<std::string> command;
  CommandOptions command_options;
};

// A command line that asks for nothing the program does: what is wrong
// with it, in one line without the program's name.
struct UsageError {
  std::string problem;
};

// GNU style: -h/--help, -V/--version, -C DIR/--data=DIR/--data DIR,
// --format=FORMAT, --count, --dry-run and --fix for the commands for
// scripts, "--" ending the options; the command init with an optional folder, or a command for
// scripts with its operands (checked by the command itself).
std::variant<Invocation, UsageError> ParseCommandLine(const std::vector<std::string>& arguments);

// The usage, for --help.
std::string_view UsageText();

// What a usage error prints: "verdant: " and the problem on one line, the
// synopsis, and where the whole usage is.
std::string UsageErrorText(std::string_view problem);

// "verdant 0.1.0".
std::string VersionLine();

// Why the data folder cannot be used ("DIR: no such folder"), or empty.
std::string DataFolderProblem(const std::filesystem::path& folder);

// The folder as a message names it for the user: whole, without a "." at
// its end.
std::filesystem::path WholeFolder(const std::filesystem::path& folder);

}  // namespace verdant
