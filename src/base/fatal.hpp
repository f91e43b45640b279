// The ways the program ends early: exceptions that unwind to RunProgram, which
// ends the run with the report, *Break* or at once. The commands for
// scripts, which run without it, catch FatalError themselves.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace verdant {

// Where in the code a failure was raised: the file and line of the call that
// takes Here() as a default argument. (std::source_location is not available
// to every compiler the project builds with.)
struct CodePlace {
  const char* file;
  unsigned line;
  static constexpr CodePlace Here(const char* file = __builtin_FILE(),
                                  unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// What a failure is about, for code that acts on it: a data file whose
// record runs past its end of data, one whose integer field is out of range,
// or anything else. The message says the same to the user; the kind is what
// code compares.
enum class FaultKind { kOther, kInputPastEnd, kOverflow };

// An unhandled failure: RunProgram writes the report and ends the program.
class FatalError : public std::exception {
 public:
  FatalError(std::string message, CodePlace where, FaultKind kind = FaultKind::kOther);
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  FaultKind Kind() const { return kind_; }
  // The code location of the failing step, as shown after "at address ".
  const std::string& Location() const { return location_; }
  // The data file the failure concerns ("bulbs2.dat"); empty for a failure
  // of no file. Told apart from the report on the screen, which never names
  // one, for the line the program leaves on standard error.
  const std::string& File() const { return file_; }
  void SetFile(std::string file) { file_ = std::move(file); }

 private:
  std::string message_;
  std::string location_;
  std::string file_;
  FaultKind kind_;
};

// Ctrl+C (or Ctrl+Break) typed while the program waited for a key.
class BreakRequest : public std::exception {
 public:
  const char* what() const noexcept override { return "*Break*"; }
};

// The terminal went away or the process was asked to stop (SIGTERM, SIGHUP,
// SIGINT): nothing more can be shown, the program ends with this status.
class TerminalGone : public std::exception {
 public:
  explicit TerminalGone(int exit_status) : exit_status_(exit_status) {}
  const char* what() const noexcept override { return "terminal gone"; }
  int ExitStatus() const { return exit_status_; }

 private:
  int exit_status_;
};

// The report of an operation called with arguments it cannot act on.
inline constexpr std::string_view kIllegalFunctionCall = "Illegal function call";

// Ends the program through the fatal report with the given message.
[[noreturn]] void FatalReport(std::string_view message, CodePlace where = CodePlace::Here());
// The same for a failure of a known kind.
[[noreturn]] void FatalReport(FaultKind kind, std::string_view message,
                              CodePlace where = CodePlace::Here());

}  // namespace verdant
