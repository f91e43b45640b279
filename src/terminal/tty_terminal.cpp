#include "terminal/tty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "base/fatal.hpp"

namespace verdant {

// ---------------------------------------------------------------------------
// Signals. The handlers only record what happened and wake the waiting code
// through a self-pipe; the waiting code acts. Only a crash handler does work
// itself, with async-signal-safe calls, since nothing runs after it.
// ---------------------------------------------------------------------------

namespace {

constexpr int kGoneStatus = 129;  // the terminal hung up, input ended, output failed
constexpr int kSignalStatusBase = 128;

// What the handlers share with the terminal. A handler touches nothing else.
struct SignalShared {
  int wake_read_fd = -1;
  int wake_write_fd = -1;
  int input_fd = -1;
  int output_fd = -1;
  termios saved_termios{};
  std::string_view reset_sequence = Renderer::ResetSequence();
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t continued = 0;
  volatile std::sig_atomic_t stop_signal = 0;
  volatile std::sig_atomic_t suspend = 0;
};
SignalShared g_shared;
bool g_terminal_alive = false;

void WakeWaiter() {
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = write(g_shared.wake_write_fd, &byte, 1);
  errno = saved_errno;
}

void OnResize(int) {
  g_shared.resized = 1;
  WakeWaiter();
}

void OnContinue(int) {
  g_shared.continued = 1;
  WakeWaiter();
}

void OnSuspend(int) {
  g_shared.suspend = 1;
  WakeWaiter();
}

void OnStop(int signal_number) {
  g_shared.stop_signal = signal_number;
  WakeWaiter();
}

void OnCrash(int signal_number) {
  constexpr char kFreshLine[] = "\r\n";
  const std::string_view reset = g_shared.reset_sequence;
  [[maybe_unused]] ssize_t written = write(g_shared.output_fd, reset.data(), reset.size());
  written = write(g_shared.output_fd, kFreshLine, sizeof kFreshLine - 1);
  tcsetattr(g_shared.input_fd, TCSANOW, &g_shared.saved_termios);
  // The action is the default again (SA_RESETHAND): the process ends as it would have.
  raise(signal_number);
}

struct Handling {
  int signal_number;
  void (*handler)(int);
  int flags;
};
constexpr int kCrashFlags = SA_RESETHAND | SA_NODEFER;
const Handling kHandlings[] = {
    {SIGWINCH, OnResize, SA_RESTART},
    // Stopped from outside (SIGSTOP cannot be caught), the shell may have
    // changed the terminal's settings and screen meanwhile.
    {SIGCONT, OnContinue, SA_RESTART},
    {SIGTSTP, OnSuspend, SA_RESTART},
    // Not restarted: a write blocked on a terminal that has stopped reading
    // returns, and the program ends instead of waiting for it.
    {SIGTERM, OnStop, 0},
    {SIGHUP, OnStop, 0},
    {SIGINT, OnStop, 0},
    // A vanished terminal shows as a failed write, not as the end of the process.
    {SIGPIPE, SIG_IGN, 0},
    {SIGSEGV, OnCrash, kCrashFlags},
    {SIGABRT, OnCrash, kCrashFlags},
    {SIGFPE, OnCrash, kCrashFlags},
    {SIGILL, OnCrash, kCrashFlags},
    {SIGBUS, OnCrash, kCrashFlags},
};
std::array<struct sigaction, std::size(kHandlings)> g_previous_actions{};

void InstallHandlers() {
  for (std::size_t i = 0; i < std::size(kHandlings); ++i) {
    struct sigaction action {};
    action.sa_handler = kHandlings[i].handler;
    action.sa_flags = kHandlings[i].flags;
    sigemptyset(&action.sa_mask);
    sigaction(kHandlings[i].signal_number, &action, &g_previous_actions[i]);
  }
}

void RestoreHandlers() {
  for (std::size_t i = 0; i < std::size(kHandlings); ++i) {
    sigaction(kHandlings[i].signal_number, &g_previous_actions[i], nullptr);
  }
}

void SetFlags(int fd, int status_flags, int descriptor_flags) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | status_flags);
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | descriptor_flags);
}

void OpenWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  for (const int fd : fds) SetFlags(fd, O_NONBLOCK, FD_CLOEXEC);
  g_shared.wake_read_fd = fds[0];
  g_shared.wake_write_fd = fds[1];
}

void CloseWakePipe() {
  for (int* fd : {&g_shared.wake_read_fd, &g_shared.wake_write_fd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void DrainWakePipe() {
  std::array<char, 64> buffer;
  while (read(g_shared.wake_read_fd, buffer.data(), buffer.size()) > 0) {
  }
}

// ---------------------------------------------------------------------------
// Terminal settings and size.
// ---------------------------------------------------------------------------

// No echo, no line editing, no signals or flow control from keys, bytes
// passed through untranslated both ways.
termios RawModeOf(termios settings) {
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_oflag &= ~OPOST;
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

struct TerminalSize {
  int rows;
  int columns;
};

// The terminal's size, if it reports one (a fresh pseudo-terminal says 0 x 0).
std::optional<TerminalSize> QuerySize(int output_fd, int input_fd) {
  for (const int fd : {output_fd, input_fd}) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      return TerminalSize{size.ws_row, size.ws_col};
    }
  }
  return std::nullopt;
}

// GNU screen erases in the terminal's default colours unless told otherwise
// (defbce), which would leave a cleared blue screen black. It announces
// itself with STY, or with a TERM of screen where tmux (which sets TMUX and
// erases in colour) is not the one using that name.
bool ErasesInCurrentColours() {
  if (std::getenv("STY") != nullptr) return false;
  const char* term = std::getenv("TERM");
  const bool screen_name = term != nullptr && std::string_view(term).starts_with("screen");
  return !screen_name || std::getenv("TMUX") != nullptr;
}

bool TooSmall(const TerminalSize& size) {
  return size.rows < kScreenRows || size.columns < kScreenColumns;
}

// The longest wording that fits on the terminal's one row, so even a narrow
// terminal says how big it has to be.
std::string SizeNotice(const TerminalSize& size) {
  const std::string needed = std::to_string(kScreenColumns) + " x " + std::to_string(kScreenRows);
  const std::string now = std::to_string(size.columns) + " x " + std::to_string(size.rows);
  const std::string wordings[] = {
      "Verdant needs an " + needed + " terminal; this one is " + now + ". Please enlarge it.",
      "Verdant needs " + needed + ", this is " + now + ": please enlarge",
      "Needs " + needed + ", now " + now,
      "Needs " + needed,
  };
  const auto width = static_cast<std::size_t>(std::max(size.columns, 0));
  for (const std::string& wording : wordings) {
    if (wording.size() <= width) return wording;
  }
  return wordings[std::size(wordings) - 1].substr(0, width);
}

template <typename Duration>
std::chrono::milliseconds WholeMillisecondsAbove(Duration duration) {
  return std::max(std::chrono::ceil<std::chrono::milliseconds>(duration),
                  std::chrono::milliseconds::zero());
}

}  // namespace

bool IsInteractiveTerminal(int input_fd, int output_fd) {
  return isatty(input_fd) == 1 && isatty(output_fd) == 1;
}

namespace {

// The terminals that cannot place the cursor, by their terminfo names.
constexpr std::string_view kUndrivableTerminals[] = {
    "dumb",      // Emacs shell buffers, CI logs, anything that only prints lines
    "unknown",   // what a login sets when it does not know the terminal
    "lpr",       // a line printer
    "printer",   // another name for one
    "glasstty",  // a glass tty: characters and line ends only
    "emacs",     // the shell buffers of older Emacsen
};

constexpr char kVariantMark = '-';

bool Printable(char c) { return c >= ' ' && c <= '~'; }

}  // namespace

bool CanDrive(std::string_view term) {
  if (term.empty()) return false;
  const std::string_view family = term.substr(0, term.find(kVariantMark));
  return std::ranges::find(kUndrivableTerminals, family) == std::end(kUndrivableTerminals);
}

std::string CannotDriveMessage(const char* term) {
  std::string named = "TERM not set";
  if (term != nullptr) {
    // A TERM is the user's own, but its bytes still never act on their terminal.
    named = "TERM=";
    for (const char c : std::string_view(term)) named += Printable(c) ? c : '?';
  }
  return "verdant: this terminal (" + named + ") cannot show the " +
         std::to_string(kScreenColumns) + " x " + std::to_string(kScreenRows) +
         " screen; run it in a terminal such as xterm, the Linux console, tmux or screen";
}

// ---------------------------------------------------------------------------
// Lifetime.
// ---------------------------------------------------------------------------

TtyTerminal::TtyTerminal(const Screen& screen, int input_fd, int output_fd, TerminalCharset charset)
    : screen_(screen),
      input_fd_(input_fd),
      output_fd_(output_fd),
      renderer_(ErasesInCurrentColours(), charset),
      decoder_(charset) {
  if (g_terminal_alive) throw std::logic_error("a TtyTerminal is already in use");
  if (tcgetattr(input_fd_, &saved_termios_) != 0) {
    throw std::system_error(errno, std::generic_category(), "tcgetattr");
  }
  OpenWakePipe();
  EnterRawMode();
  g_terminal_alive = true;
  g_shared.input_fd = input_fd_;
  g_shared.output_fd = output_fd_;
  g_shared.saved_termios = saved_termios_;
  g_shared.reset_sequence = Renderer::ResetSequence(charset);
  g_shared.resized = 0;
  g_shared.continued = 0;
  g_shared.stop_signal = 0;
  g_shared.suspend = 0;
  InstallHandlers();
  FitToTerminalSize();
  // The process's first clock reading maps the kernel's time page; taken
  // here, that cost goes with the start and not with the first key.
  last_tick_ = Clock::now();
}

TtyTerminal::~TtyTerminal() {
  Restore();
  CloseWakePipe();
  g_terminal_alive = false;
}

void TtyTerminal::EnterRawMode() {
  const termios raw = RawModeOf(saved_termios_);
  if (tcsetattr(input_fd_, TCSANOW, &raw) != 0) {
    const int error = errno;
    CloseWakePipe();
    throw std::system_error(error, std::generic_category(), "tcsetattr");
  }
}

void TtyTerminal::Restore() noexcept {
  if (restored_) return;
  try {
    // The last paint and the settings for the shell in one write: the
    // program's end is that much sooner.
    const std::string last = g_shared.stop_signal != 0 ? HandBackOnAFreshLine()
                             : too_small_              ? std::string(g_shared.reset_sequence)
                                                       : LastPaintAndFarewell();
    // Ended by a signal, the program waits only so long for a terminal
    // that does not read.
    const std::string_view unsent = Write(last);
    if (!unsent.empty()) WriteWithin(unsent, kHandBackPatience);
  } catch (...) {
    // Out of memory for the last bytes: the settings below matter more.
  }
  restored_ = true;
  tcsetattr(input_fd_, TCSANOW, &saved_termios_);
  RestoreHandlers();
}

// In this order: the farewell places the cursor from where the last paint
// left it.
std::string TtyTerminal::LastPaintAndFarewell() {
  std::string out = renderer_.Paint(screen_, std::exchange(bells_pending_, 0));
  out += renderer_.Farewell(screen_);
  return out;
}

// A stop signal or a suspension hands the terminal over where the user did
// not choose to end: the shell's prompt then starts on a fresh line below
// the drawing (or below the notice), never inside it.
std::string TtyTerminal::HandBackOnAFreshLine() {
  std::string out =
      too_small_ ? std::string() : renderer_.Paint(screen_, std::exchange(bells_pending_, 0));
  out += renderer_.FarewellOnAFreshLine();
  return out;
}

// ---------------------------------------------------------------------------
// Output.
// ---------------------------------------------------------------------------

void TtyTerminal::Paint() {
  last_paint_ = Clock::now();
  if (restored_ || output_failed_) return;
  if (too_small_) {
    bells_pending_ = 0;  // the notice stands in for the screen; there is nothing to ring for
    return;
  }
  Write(renderer_.Paint(screen_, std::exchange(bells_pending_, 0)));
}

std::string_view TtyTerminal::Write(std::string_view bytes) noexcept {
  while (!bytes.empty() && !output_failed_) {
    if (g_shared.stop_signal != 0) break;
    const ssize_t written = write(output_fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{output_fd_, POLLOUT, 0};  // someone made the descriptor non-blocking
      poll(&ready, 1, -1);
    } else {
      output_failed_ = true;  // reported by the next wait, never from here
    }
  }
  return output_failed_ ? std::string_view{} : bytes;
}

void TtyTerminal::WriteWithin(std::string_view bytes, std::chrono::milliseconds patience) noexcept {
  // A non-blocking descriptor of the program's own: the flag on the one it
  // was started with would be the shell's too, and outlive a killed program.
  const std::string own = "/proc/self/fd/" + std::to_string(output_fd_);
  const int fd = open(own.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  const Clock::time_point give_up = Clock::now() + patience;
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
    const Clock::time_point now = Clock::now();
    if (now >= give_up) break;
    pollfd ready{fd, POLLOUT, 0};
    poll(&ready, 1, static_cast<int>(WholeMillisecondsAbove(give_up - now).count()));
  }
  close(fd);
}

void TtyTerminal::FitToTerminalSize() {
  const std::optional<TerminalSize> size = QuerySize(output_fd_, input_fd_);
  renderer_.RequestFullRepaint();
  too_small_ = size && TooSmall(*size);
  if (too_small_) Write(renderer_.Notice(SizeNotice(*size)));
}

// ---------------------------------------------------------------------------
// Input and waiting.
// ---------------------------------------------------------------------------

void TtyTerminal::ThrowIfGone() const {
  if (g_shared.stop_signal != 0) throw TerminalGone(kSignalStatusBase + g_shared.stop_signal);
  if (output_failed_) throw TerminalGone(kGoneStatus);
}

void TtyTerminal::ActOnSignals() {
  DrainWakePipe();
  ThrowIfGone();
  if (g_shared.suspend != 0) Suspend();
  if (g_shared.continued != 0) {
    g_shared.continued = 0;
    const termios raw = RawModeOf(saved_termios_);
    tcsetattr(input_fd_, TCSANOW, &raw);
    g_shared.resized = 1;  // and the whole screen again, at whatever size it now has
  }
  if (g_shared.resized != 0) {
    g_shared.resized = 0;
    FitToTerminalSize();
  }
}

// The terminal back to the shell as it was found, the program stopped as a
// job, and on its continuing the terminal taken again and the screen shown
// as it was.
void TtyTerminal::Suspend() {
  g_shared.suspend = 0;
  if (restored_) return;
  Write(HandBackOnAFreshLine());
  tcsetattr(input_fd_, TCSANOW, &saved_termios_);

  struct sigaction stop_now {};
  struct sigaction ours {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  sigaction(SIGTSTP, &stop_now, &ours);
  sigset_t suspend_signal;
  sigemptyset(&suspend_signal);
  sigaddset(&suspend_signal, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &suspend_signal, nullptr);
  // The whole process group, as the shell's job control expects: a script
  // that started the program stops with it.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);

  const termios raw = RawModeOf(saved_termios_);
  tcsetattr(input_fd_, TCSANOW, &raw);
  g_shared.continued = 0;
  FitToTerminalSize();  // and the whole screen again, as the shell may have drawn over it
}

// While the notice hides the screen a key would act on something the user
// cannot see, so keys are dropped then: all but Ctrl+C, which still ends the
// program.
void TtyTerminal::DropKeysWhileHidden() {
  if (!too_small_) return;
  while (const std::optional<Key> key = decoder_.Next()) {
    if (*key == Key::Char(keycode::kBreak)) break_while_hidden_ = true;
  }
}

bool TtyTerminal::KeyWaiting() const { return break_while_hidden_ || decoder_.HasKey(); }

std::optional<Key> TtyTerminal::NextDecodedKey() {
  if (std::exchange(break_while_hidden_, false)) return Key::Char(keycode::kBreak);
  return decoder_.Next();
}

std::optional<Key> TtyTerminal::TakeKey() {
  ThrowIfGone();
  ActOnSignals();
  if (!KeyWaiting()) {
    ReadAvailableInput();
    EndOverdueSequence();
  }
  return NextDecodedKey();
}

void TtyTerminal::AwaitKey() {
  ThrowIfGone();
  ActOnSignals();
  Paint();
  while (!KeyWaiting()) {
    switch (WaitFor(true, EscapeTimeLeft())) {
      case Readiness::Nothing:
        EndOverdueSequence();
        break;
      case Readiness::Input:
        ReadInput();
        break;
      case Readiness::Signal:
        ActOnSignals();
        break;
    }
    ThrowIfGone();
    Paint();  // a resize or a bell for a refused character shows at once
  }
}

void TtyTerminal::Pause(std::chrono::milliseconds duration) {
  ThrowIfGone();
  ActOnSignals();
  Paint();
  const Clock::time_point end = Clock::now() + duration;
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    if (WaitFor(false, WholeMillisecondsAbove(end - now)) == Readiness::Signal) {
      ActOnSignals();
      Paint();
    }
    ThrowIfGone();
  }
}

bool TtyTerminal::KeepUp() {
  ThrowIfGone();
  if (Clock::now() - last_paint_ < kKeepUpInterval) return false;
  ActOnSignals();
  ReadAvailableInput();
  EndOverdueSequence();
  if (break_while_hidden_ || decoder_.Holds(Key::Char(keycode::kBreak))) return true;
  Paint();
  return false;
}

void TtyTerminal::DiscardTypeAhead() {
  tcflush(input_fd_, TCIFLUSH);
  decoder_.Clear();
}

TtyTerminal::Readiness TtyTerminal::WaitFor(bool with_input,
                                            std::optional<std::chrono::milliseconds> timeout) {
  std::array<pollfd, 2> fds = {pollfd{g_shared.wake_read_fd, POLLIN, 0},
                               pollfd{input_fd_, POLLIN, 0}};
  const nfds_t count = with_input ? 2 : 1;
  const int ready = poll(fds.data(), count, timeout ? static_cast<int>(timeout->count()) : -1);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return Readiness::Signal;
    throw TerminalGone(kGoneStatus);
  }
  if (ready == 0) return Readiness::Nothing;
  if (fds[0].revents != 0) return Readiness::Signal;
  if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw TerminalGone(kGoneStatus);
  return Readiness::Input;
}

void TtyTerminal::ReadAvailableInput() {
  if (WaitFor(true, std::chrono::milliseconds::zero()) == Readiness::Input) ReadInput();
}

void TtyTerminal::ReadInput() {
  // No more bytes than the decoder can queue as keys, so none is refused.
  std::array<char, KeyDecoder::kMaxQueuedKeys> buffer;
  const std::size_t room = std::min(buffer.size(), decoder_.Room());
  if (room == 0) return;
  const ssize_t count = read(input_fd_, buffer.data(), room);
  if (count > 0) {
    decoder_.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    last_tick_ = Clock::now();  // the decoder's quiet starts again at this byte
    bells_pending_ += decoder_.TakeBells();
    if (decoder_.TakeOut(Key::Char(keycode::kSuspend))) Suspend();
    DropKeysWhileHidden();
    return;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  throw TerminalGone(kGoneStatus);  // end of input, or the terminal hung up (EIO)
}

// Tells the decoder how much time has passed; what is left of a
// millisecond is kept for the next time.
void TtyTerminal::EndOverdueSequence() {
  const auto quiet = std::chrono::floor<std::chrono::milliseconds>(Clock::now() - last_tick_);
  last_tick_ += quiet;
  decoder_.Elapse(quiet);
  bells_pending_ += decoder_.TakeBells();
  DropKeysWhileHidden();
}

std::optional<std::chrono::milliseconds> TtyTerminal::EscapeTimeLeft() {
  EndOverdueSequence();
  return decoder_.PatienceLeft();
}

}  // namespace verdant
