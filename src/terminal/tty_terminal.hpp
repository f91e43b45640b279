// The Terminal of a Linux text terminal: raw keyboard mode, the screen painted
// with escape sequences, keys decoded from what the terminal sends. It also
// owns what a full-screen program owes the terminal: a resize redraws, a
// terminal too small gets a notice instead of a broken screen, and the
// terminal is handed back as it was found, after a crash too.
#pragma once

#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "charset/terminal_charset.hpp"
#include "console/key_decoder.hpp"
#include "console/screen.hpp"
#include "console/terminal.hpp"
#include "terminal/renderer.hpp"

namespace verdant {

// True when both descriptors are terminals, so the program can run full-screen.
bool IsInteractiveTerminal(int input_fd, int output_fd);

// False for a TERM that names no terminal the screen can be drawn on: an
// empty one (TERM unset), or one without cursor addressing (dumb, a
// printer, a glass tty, an Emacs buffer), also with a suffix (dumb-emacs-ansi).
// Decided by the name alone: the screen goes out in the sequences every
// terminal emulator takes, so a TERM the terminfo database lacks
// (xterm-kitty over ssh) still draws it.
bool CanDrive(std::string_view term);
// The message, one line without its line end, for a TERM that CanDrive
// refuses (null: TERM unset).
std::string CannotDriveMessage(const char* term);

// One at a time: the signal handlers it installs belong to the process.
class TtyTerminal : public Terminal {
 public:
  // Puts the terminal in raw mode and installs the signal handlers; the
  // screen goes out, and keys are read, in the terminal's character set.
  // Throws std::system_error when input_fd is not a terminal,
  // std::logic_error when another TtyTerminal is alive.
  explicit TtyTerminal(const Screen& screen, int input_fd = 0, int output_fd = 1,
                       TerminalCharset charset = TerminalCharset::Utf8);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  // Sends the cells that changed since the last paint, and a BEL for every
  // bell since then.
  void Paint();
  // Final paint, then the terminal back as it was found, with the drawn
  // screen left on it and the cursor at the model's cursor; after a stop
  // signal, the cursor on a fresh line below the drawing. Safe to repeat.
  void Restore() noexcept;

  // The waiting calls throw TerminalGone when the terminal hung up, input
  // ended or a stop signal (SIGTERM, SIGHUP, SIGINT) came. Ctrl+Z, and
  // SIGTSTP from outside, hand the terminal back and stop the program
  // within them; once it is continued, the screen comes back as it was.
  std::optional<Key> TakeKey() override;
  void AwaitKey() override;
  void Bell() override { ++bells_pending_; }
  void DiscardTypeAhead() override;
  void Pause(std::chrono::milliseconds duration) override;
  bool KeepUp() override;

  // While the program works, the screen is shown at least this often.
  static constexpr std::chrono::milliseconds kKeepUpInterval{50};
  // How long the last bytes may take to reach a terminal that has stopped
  // reading, when the program ends by a signal.
  static constexpr std::chrono::milliseconds kHandBackPatience{500};

 private:
  using Clock = std::chrono::steady_clock;
  enum class Readiness { Nothing, Input, Signal };

  void EnterRawMode();
  std::string LastPaintAndFarewell();
  std::string HandBackOnAFreshLine();
  void ActOnSignals();
  void Suspend();
  void FitToTerminalSize();
  void ThrowIfGone() const;
  // Reads what the terminal has sent so far, without blocking, as much as
  // the key queue has room for.
  void ReadAvailableInput();
  void ReadInput();
  void EndOverdueSequence();
  void DropKeysWhileHidden();
  bool KeyWaiting() const;
  std::optional<Key> NextDecodedKey();
  std::optional<std::chrono::milliseconds> EscapeTimeLeft();
  // Blocks until input, a signal or the timeout (none: no timeout).
  Readiness WaitFor(bool with_input, std::optional<std::chrono::milliseconds> timeout);
  // Sends the bytes, blocking while the terminal is slow to take them; a
  // stop signal cuts that short. Returns what was not sent.
  std::string_view Write(std::string_view bytes) noexcept;
  // Sends what it can in the given time, never blocking past it.
  void WriteWithin(std::string_view bytes, std::chrono::milliseconds patience) noexcept;

  const Screen& screen_;
  int input_fd_;
  int output_fd_;
  termios saved_termios_{};
  Renderer renderer_;
  KeyDecoder decoder_;
  Clock::time_point last_tick_{};  // when the decoder was last told the time
  Clock::time_point last_paint_{};
  int bells_pending_ = 0;
  bool too_small_ = false;
  bool break_while_hidden_ = false;  // Ctrl+C typed while the notice was shown
  bool output_failed_ = false;
  bool restored_ = false;
};

}  // namespace verdant
