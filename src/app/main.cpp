// Verdant: a reference database of flowering plants in an 80 x 25 terminal.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.hpp"
#include "app/fatal_line.hpp"
#include "app/main_loop.hpp"
#include "app/sample_database.hpp"
#include "base/exit_status.hpp"
#include "base/fatal.hpp"
#include "commands/record_output.hpp"
#include "commands/script_commands.hpp"
#include "console/console.hpp"
#include "console/screen.hpp"
#include "files/data_files.hpp"
#include "terminal/tty_terminal.hpp"

namespace {

// A terminal it cannot drive is refused as a usage error is.
constexpr int kExitNotATerminal = verdant::kExitUsage;

// The full-screen program; the line about a fatal report goes to standard
// error only once the terminal is the shell's again.
int RunOnTheTerminal(const std::filesystem::path& data_folder) {
  std::optional<verdant::FatalError> failure;
  int status;
  {
    verdant::Screen screen;
    // The terminal shows the character set of the user's locale. Only
    // LC_CTYPE is taken: numbers and texts keep their one fixed form.
    std::setlocale(LC_CTYPE, "");
    const verdant::TerminalCharset charset = verdant::CharsetForCodeset(nl_langinfo(CODESET));
    verdant::TtyTerminal terminal(screen, STDIN_FILENO, STDOUT_FILENO, charset);
    verdant::Console console(screen, terminal);
    verdant::DataFiles files(data_folder);
    files.CallBetweenReads([&console] { console.KeepUp(); });
    status = verdant::RunProgram(console, files, &failure);
    terminal.Restore();
  }
  if (failure) std::cerr << verdant::FatalLine(*failure, data_folder) << "\n";
  return status;
}

int RunFullScreen(const std::filesystem::path& data_folder) {
  if (const std::string problem = verdant::DataFolderProblem(data_folder); !problem.empty()) {
    std::cerr << "verdant: " << problem << "\n";
    return verdant::kExitUsage;
  }
  if (!verdant::IsInteractiveTerminal(STDIN_FILENO, STDOUT_FILENO)) {
    std::cerr << "verdant: needs a terminal: standard input and output must both be one\n";
    return kExitNotATerminal;
  }
  if (const char* term = std::getenv("TERM"); !verdant::CanDrive(term == nullptr ? "" : term)) {
    std::cerr << verdant::CannotDriveMessage(term) << "\n";
    return kExitNotATerminal;
  }
  // Past a file-size limit an append must fail with EFBIG, so it is cut back
  // and reported as "Disk full", instead of the signal killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return RunOnTheTerminal(data_folder);
  } catch (const std::exception& failure) {
    // Only taking over the terminal can fail here; RunProgram reports the rest.
    std::cerr << "verdant: cannot use the terminal: " << failure.what() << "\n";
    return verdant::kExitFatal;
  }
}

std::filesystem::path ThisProgram(const char* invoked_as) {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path(invoked_as) : program;
}

int ReportUsageError(std::string_view problem) {
  std::cerr << verdant::UsageErrorText(problem);
  return verdant::kExitUsage;
}

int Init(const std::filesystem::path& folder, const char* invoked_as, std::ostream& out) {
  const std::filesystem::path sample = verdant::SampleFolder(ThisProgram(invoked_as));
  if (sample.empty()) {
    std::cerr << "verdant: the sample database is not installed beside the program\n";
    return verdant::kExitFatal;
  }
  return verdant::CopySampleInto(sample, folder, out, std::cerr);
}

// A command for scripts: no terminal, the answer on standard output.
int RunCommand(const verdant::Invocation& invocation, std::ostream& out) {
  std::setlocale(LC_CTYPE, "");
  const auto parsed = verdant::ParseScriptCommand(invocation.command, invocation.command_options,
                                                  verdant::CharsetForCodeset(nl_langinfo(CODESET)));
  if (const auto* problem = std::get_if<std::string>(&parsed)) return ReportUsageError(*problem);
  if (const std::string problem = verdant::DataFolderProblem(invocation.data_folder);
      !problem.empty()) {
    std::cerr << "verdant: " << problem << "\n";
    return verdant::kExitUsage;
  }
  const auto open_failure_line = [&invocation](const verdant::FatalError& failure) {
    return verdant::FatalLine(failure, invocation.data_folder);
  };
  return verdant::RunScriptCommand(std::get<verdant::ScriptCommand>(parsed), invocation.data_folder,
                                   {out, std::cerr, open_failure_line});
}

// Everything but the full-screen program answers on standard output, and
// says so when that answer could not be written.
int Answer(const verdant::Invocation& invocation, const char* invoked_as) {
  verdant::DescriptorOutput buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  switch (invocation.action) {
    case verdant::Invocation::Action::kHelp:
      out << verdant::UsageText();
      break;
    case verdant::Invocation::Action::kVersion:
      out << verdant::VersionLine() << "\n";
      break;
    case verdant::Invocation::Action::kInit:
      return verdant::StatusAfterOutput(Init(invocation.init_folder, invoked_as, out), out,
                                        std::cerr);
    case verdant::Invocation::Action::kCommand:
      return RunCommand(invocation, out);
    case verdant::Invocation::Action::kRun:
      break;
  }
  return verdant::StatusAfterOutput(verdant::kExitDone, out, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = verdant::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
  if (const auto* error = std::get_if<verdant::UsageError>(&parsed)) {
    return ReportUsageError(error->problem);
  }
  const verdant::Invocation& invocation = std::get<verdant::Invocation>(parsed);
  if (invocation.action == verdant::Invocation::Action::kRun) {
    return RunFullScreen(invocation.data_folder);
  }
  return Answer(invocation, argv[0]);
}
