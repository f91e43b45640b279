// The statuses the program exits with, named once for every way it ends, so
// that a script can tell the ends apart (the README's "Exit statuses").
#pragma once

namespace verdant {

inline constexpr int kExitDone = 0;     // Quit to DOS, --help, --version, a command done
inline constexpr int kExitFatal = 1;    // a fatal report, a command that failed
inline constexpr int kExitUsage = 2;    // a usage error, as grep, diff and ls give
inline constexpr int kExitBreak = 130;  // *Break*: Ctrl+C, as a shell reports SIGINT

}  // namespace verdant
