/*
 * Runs the terminal backend on a real pseudo-terminal and watches it from the other side: keys are
 * typed into the master, output is read back from it, and the settings are looked up on the slave.
 * Stop, resize and continue signals are raised in the test process itself, while a TtyTerminal is
 * alive; the default action of SIGTERM or SIGHUP would end the run. Since just one TtyTerminal may
 * exist at a time, tests that need several build them in a loop or a scope of their own. Output is
 * collected up to an expected text, so earlier paints have to be read away before a test looks for
 * something new.
 */
#include "terminal/tty_terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/fatal.hpp"
#include "console/colors.hpp"
#include "console/console.hpp"

namespace verdant {
namespace {

using namespace std::chrono_literals;

// How long a test waits for the other end of the pseudo-terminal before it
// gives up; only a broken backend ever waits this long.
constexpr int kPatienceMs = 5000;

// The exit status a TerminalGone thrown by the call carries; -1 when the
// call returns instead.
template <typename Call>
int GoneStatusOf(Call call) {
  // Any other exception passes through and fails the test. The -1 cannot be mistaken for a
  // signal's status, such as 128 + 15 = 143 for SIGTERM.
  try {
    call();
  } catch (const TerminalGone& gone) {
    return gone.ExitStatus();
  }
  return -1;
}

// Compares member by member, since a bytewise comparison could trip over padding, and asks for the
// speeds through their accessors because where they are stored differs between systems.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A pseudo-terminal: the backend runs on its terminal side, the test types
// into and reads the screen from the other.
class TtyTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order is fixed: the slave can be opened only after grantpt and unlockpt. O_NOCTTY keeps
    // the pseudo-terminal from becoming the test's controlling terminal, so closing the master
    // later sends this process no SIGHUP.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    // A new pseudo-terminal has no useful size, and the backend shows a notice instead of the
    // screen when the terminal is too small.
    SetSize(kScreenRows, kScreenColumns);
    // Taken before a backend exists, as the state that it must bring back.
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
  }

  // A descriptor of -1 was never opened, or was closed by the test itself.
  void TearDown() override {
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // The kernel announces a new size to the terminal's foreground process group. This process does
  // not belong to one there, so a test that resizes under a running backend raises SIGWINCH
  // itself.
  void SetSize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }

  // The bytes go in one write, so that they reach the backend as a burst.
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads what the terminal side wrote until the text appears (or patience runs out).
  std::string ReadUntil(std::string_view text) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (received_.find(text) == std::string::npos &&
           std::chrono::steady_clock::now() < give_up) {
      pollfd ready{master_, POLLIN, 0};
      // A timeout goes back to the loop condition, so the deadline is looked at again at least
      // every 50 ms while nothing arrives.
      if (poll(&ready, 1, 50) <= 0) continue;
      char buffer[4096];
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count > 0) received_.append(buffer, static_cast<std::size_t>(count));
    }
    EXPECT_NE(received_.find(text), std::string::npos) << "never received: " << text;
    // Hands out whatever has arrived, including bytes after the text, and empties the buffer. The
    // next call therefore sees later output alone and cannot find something this one already
    // returned.
    return std::exchange(received_, {});
  }

  // Waits until the terminal side holds the typed bytes unread.
  void AwaitTypedBytes(int count) {
    // Up to 500 tries of 10 ms make the 5 seconds of patience. The count must match exactly, so
    // bytes typed earlier have to be consumed first. Call it with a backend alive: in line mode,
    // bytes without a line end would not be counted as readable.
    int waiting = 0;
    for (int tries = 0; tries < kPatienceMs / 10 && waiting < count; ++tries) {
      ioctl(slave_, FIONREAD, &waiting);
      if (waiting < count) std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(waiting, count);
  }

  // AwaitKey blocks until there is a key, TakeKey then fetches it without waiting. A missing key
  // is reported and replaced by an empty one, so the test can go on.
  Key NextKey(TtyTerminal& terminal) {
    terminal.AwaitKey();
    const std::optional<Key> key = terminal.TakeKey();
    EXPECT_TRUE(key.has_value());
    return key.value_or(Key{});
  }

  int master_ = -1;
  int slave_ = -1;
  termios original_{};
  std::string received_;
  Screen screen_;
};

TEST_F(TtyTerminalTest, RawModeWhileAliveAndTheSettingsAsFoundAfterwards) {
  {
    // The inner scope ends the backend's life, so the settings read after it are those its
    // destructor left.
    TtyTerminal terminal(screen_, slave_, slave_);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave_, &raw), 0);
    // With ISIG off Ctrl+C arrives as byte 3 instead of raising a signal, with ICRNL off Enter
    // stays a carriage return, and with OPOST off the output reaches the terminal unaltered. VMIN
    // of 1 makes a read wait for at least one byte.
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | BRKINT | ISTRIP), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(SameSettings(original_, after));
}

TEST_F(TtyTerminalTest, RestoreLeavesTheScreenWithTheCursorAtTheModelCursorOnce) {
  TtyTerminal terminal(screen_, slave_, slave_);
  screen_.SetColors(kBrightWhite, kRed);
  screen_.ClearWindow();
  screen_.WriteCellAt(5, 33, 'H');
  screen_.MoveCursor(19, 1);
  // Nothing has been painted yet, so Restore has to send the waiting cells itself before the
  // farewell; the H looked for below shows that it does.
  terminal.Restore();
  const std::string farewell = "\x1b[19;1H\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h";
  const std::string bytes = ReadUntil(farewell);
  EXPECT_TRUE(bytes.ends_with(farewell));
  EXPECT_NE(bytes.find('H'), std::string::npos);
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(SameSettings(original_, after));
  // The second call must send nothing: a repeated farewell would turn up in front of the echoed x.
  terminal.Restore();
  Type("x");  // the terminal echoes again: the only thing to come back
  EXPECT_EQ(ReadUntil("x"), "x");
}

// The cursor already stood at the model cursor before the last paint, which
// then moves it to write a cell: the farewell must still move it back.
TEST_F(TtyTerminalTest, TheFarewellPlacesTheCursorAfterTheLastPaint) {
  TtyTerminal terminal(screen_, slave_, slave_);
  screen_.MoveCursor(19, 1);
  screen_.SetCursorShape(CursorShape::Underline);
  terminal.Paint();
  ReadUntil("\x1b[?25h");
  // With the cursor hidden, the last paint has no reason to put it back after writing the Q, so
  // the move must come from the farewell.
  screen_.SetCursorShape(CursorShape::Hidden);
  screen_.WriteCellAt(5, 33, 'Q');
  screen_.MoveCursor(19, 1);
  terminal.Restore();
  const std::string bytes = ReadUntil("\x1b[?7h");
  ASSERT_NE(bytes.find('Q'), std::string::npos);
  // The search starts at the Q, because a move to row 19 sent before it would prove nothing.
  EXPECT_NE(bytes.find("\x1b[19;1H", bytes.find('Q')), std::string::npos) << bytes;
}

TEST_F(TtyTerminalTest, AfterAStopSignalTheShellGetsAFreshLineBelowTheDrawing) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    TtyTerminal terminal(screen_, slave_, slave_);
    screen_.MoveCursor(19, 1);
    raise(signal_number);
    // The signal has to be noticed by the backend before Restore: that is what makes it end below
    // the drawing, on row 25, instead of at the model's cursor on row 19.
    EXPECT_EQ(GoneStatusOf([&] { terminal.AwaitKey(); }), 128 + signal_number);
    terminal.Restore();
    const std::string hand_back = "\x1b[25;1H\x1b[0m\r\n\x1b[0 q\x1b[?25h\x1b[?7h";
    EXPECT_TRUE(ReadUntil(hand_back).ends_with(hand_back));
  }
}

TEST_F(TtyTerminalTest, ALatinOneTerminalGetsAndSendsLatinOne) {
  TtyTerminal terminal(screen_, slave_, slave_, TerminalCharset::Latin1);
  screen_.WriteCellAt(3, 3, 130);  // é
  screen_.WriteCellAt(3, 4, 219);  // █
  terminal.Paint();
  // Latin-1 has é at 0xe9 but no full block, which is sent as a blank in reverse video.
  ReadUntil("\xe9\x1b[7m ");
  Type("\xe9\xc3\xa9x");  // é, then UTF-8's é (two characters not in the code page)
  EXPECT_EQ(NextKey(terminal), Key::Char(130));
  EXPECT_EQ(NextKey(terminal), Key::Char('x'));
  // The two bytes of UTF-8's é are two separate Latin-1 characters here. Neither gives a key, and
  // each rings a bell.
  ReadUntil("\a\a");
}

TEST_F(TtyTerminalTest, KeysTypedIntoTheTerminalAreDecoded) {
  TtyTerminal terminal(screen_, slave_, slave_);
  EXPECT_EQ(terminal.TakeKey(), std::nullopt) << "nothing typed yet";
  // One burst holds six keys, among them sequences of several bytes; they must come out one by one
  // and in order.
  Type("\x1b[Ax\xc3\xa9\r\x1b[1;5D\x03");
  EXPECT_EQ(NextKey(terminal), Key::Scan(scan::kUp));
  EXPECT_EQ(NextKey(terminal), Key::Char('x'));
  EXPECT_EQ(NextKey(terminal), Key::Char(130));
  EXPECT_EQ(NextKey(terminal), Key::Char(keycode::kEnter));
  EXPECT_EQ(NextKey(terminal), Key::Scan(scan::kCtrlLeft));
  EXPECT_EQ(NextKey(terminal), Key::Char(keycode::kBreak));
}

TEST_F(TtyTerminalTest, ALoneEscapeIsAKeyAfterTheEscapeDelay) {
  TtyTerminal terminal(screen_, slave_, slave_);
  Type("\x1b");
  // An escape byte may be the start of a longer sequence, so the wait has to end by the delay
  // running out, not by another byte.
  EXPECT_EQ(NextKey(terminal), Key::Char(keycode::kEscape));
}

TEST_F(TtyTerminalTest, TakeKeyEndsALoneEscapeOnceTheDelayHasPassed) {
  TtyTerminal terminal(screen_, slave_, slave_);
  Type("\x1b");
  // Makes sure that the next TakeKey finds the escape byte. That call reads it and starts the
  // delay, but must not yet report a key.
  AwaitTypedBytes(1);
  EXPECT_EQ(terminal.TakeKey(), std::nullopt);
  std::this_thread::sleep_for(KeyDecoder::kEscapeDelay + 10ms);
  EXPECT_EQ(terminal.TakeKey(), Key::Char(keycode::kEscape));
}

TEST_F(TtyTerminalTest, DiscardTypeAheadThrowsAwayEveryWaitingKey) {
  TtyTerminal terminal(screen_, slave_, slave_);
  Type("abc");
  AwaitTypedBytes(3);
  // After this call b and c may still be in the kernel or already in the backend's own queue;
  // discarding has to reach them in either place.
  EXPECT_EQ(terminal.TakeKey(), Key::Char('a'));
  terminal.DiscardTypeAhead();
  EXPECT_EQ(terminal.TakeKey(), std::nullopt);
  Type("z");
  EXPECT_EQ(NextKey(terminal), Key::Char('z'));
}

TEST_F(TtyTerminalTest, TheBellSoundsWithTheNextPaint) {
  TtyTerminal terminal(screen_, slave_, slave_);
  terminal.Paint();
  // Reads away the first paint up to its last sequence, so that the bell is the sole output left
  // to compare.
  ReadUntil("\x1b[?25l");
  terminal.Bell();
  terminal.Paint();
  EXPECT_EQ(ReadUntil("\a"), "\a");
}

// Keys that arrive in one burst are handled between two paints; each one
// that is refused still rings a bell of its own.
struct BellBurstCase {
  const char* name;
  std::string typed;  // in one write, Enter after it
  int bells;
};

class BellBurstTest : public TtyTerminalTest,
                      public ::testing::WithParamInterface<BellBurstCase> {};

TEST_P(BellBurstTest, EveryRefusedKeyRingsItsOwnBell) {
  {
    // The scope destroys the backend before the output is read, so the sequence that turns
    // autowrap back on marks the end and no bell can come after the count.
    TtyTerminal terminal(screen_, slave_, slave_);
    Console console(screen_, terminal);
    Type(GetParam().typed + "\r");
    console.ReadLine("");
  }
  const std::string sent = ReadUntil("\x1b[?7h");  // the terminal handed back
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), GetParam().bells);
}

// A line holds 255 characters: the a's fill it and the four b's after them are refused, one bell
// for each.
INSTANTIATE_TEST_SUITE_P(Bursts, BellBurstTest,
                         ::testing::Values(BellBurstCase{"ThreeUpKeys", "\x1b[A\x1b[A\x1b[A", 3},
                                           BellBurstCase{
                                               "FourCharactersPastAFullLine",
                                               std::string(255, 'a') + std::string(4, 'b'), 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TtyTerminalTest, ACharacterWithoutACodePageByteRingsTheBell) {
  TtyTerminal terminal(screen_, slave_, slave_);
  // Split into two literals because a hex escape takes in as many hex digits as follow, and the
  // letter a is one of them.
  Type(
      "\xe2\x82\xac"
      "a");  // the euro sign, then a
  EXPECT_EQ(NextKey(terminal), Key::Char('a'));
  ReadUntil("\a");
}

TEST_F(TtyTerminalTest, TheTerminalIsGoneWhenItsOtherSideCloses) {
  TtyTerminal terminal(screen_, slave_, slave_);
  close(master_);
  // Keeps TearDown from closing the same descriptor number a second time.
  master_ = -1;
  // The status is 128 + 1, as for SIGHUP, although no signal is sent here: the backend has to
  // learn of the closed side from the descriptor itself.
  EXPECT_EQ(GoneStatusOf([&] { terminal.AwaitKey(); }), 129);
}

TEST_F(TtyTerminalTest, StopSignalsEndTheWaitWithTheirStatus) {
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal_number);
    // A new backend for each signal also shows that the last stop is not carried over: a leftover
    // SIGTERM would give 143 where SIGHUP must give 129.
    TtyTerminal terminal(screen_, slave_, slave_);
    raise(signal_number);
    EXPECT_EQ(GoneStatusOf([&] { terminal.AwaitKey(); }), 128 + signal_number);
  }
}

TEST_F(TtyTerminalTest, APauseIsCutShortByAStopSignal) {
  TtyTerminal terminal(screen_, slave_, slave_);
  // The delay lets the pause begin before the signal comes. The signal is sent to the process as a
  // whole, not to the thread that is pausing.
  std::thread stopper([] {
    std::this_thread::sleep_for(50ms);
    kill(getpid(), SIGTERM);
  });
  EXPECT_THROW(terminal.Pause(std::chrono::milliseconds(kPatienceMs)), TerminalGone);
  // EXPECT_THROW catches the exception, so the join is reached; a thread destroyed unjoined would
  // end the program.
  stopper.join();
}

// While the program works between keys.
TEST_F(TtyTerminalTest, KeepUpShowsTheScreenOnlyOnceItIsDue) {
  TtyTerminal terminal(screen_, slave_, slave_);
  terminal.Paint();
  ReadUntil("\x1b[?25l");
  screen_.WriteCellAt(5, 5, 'Q');
  // The paint has just taken place, so the interval has not passed and the new cell must wait. The
  // zero unread bytes on the master confirm that nothing was sent.
  EXPECT_FALSE(terminal.KeepUp());
  int unread = -1;
  ASSERT_EQ(ioctl(master_, FIONREAD, &unread), 0);
  EXPECT_EQ(unread, 0) << "painted again at once";
  std::this_thread::sleep_for(TtyTerminal::kKeepUpInterval + 10ms);
  EXPECT_FALSE(terminal.KeepUp());
  ReadUntil("Q");
}

TEST_F(TtyTerminalTest, KeepUpQueuesTheKeysTypedAndTellsOfCtrlC) {
  TtyTerminal terminal(screen_, slave_, slave_);
  Type("ab");
  AwaitTypedBytes(2);
  // KeepUp looks at the keyboard only when its interval is over, hence a sleep before each of the
  // two calls.
  std::this_thread::sleep_for(TtyTerminal::kKeepUpInterval + 10ms);
  EXPECT_FALSE(terminal.KeepUp());
  Type("\x03");
  // The count of one holds because the first KeepUp has already taken a and b out of the kernel's
  // buffer.
  AwaitTypedBytes(1);
  std::this_thread::sleep_for(TtyTerminal::kKeepUpInterval + 10ms);
  EXPECT_TRUE(terminal.KeepUp());
  // Telling of Ctrl+C must not cost the keys typed before it.
  EXPECT_EQ(terminal.TakeKey(), Key::Char('a'));
  EXPECT_EQ(terminal.TakeKey(), Key::Char('b'));
}

TEST_F(TtyTerminalTest, KeepUpActsOnAStopSignalAtOnce) {
  TtyTerminal terminal(screen_, slave_, slave_);
  terminal.Paint();
  raise(SIGTERM);
  // There is no sleep here, unlike in the two tests above: a stop signal must not wait for the
  // interval.
  EXPECT_EQ(GoneStatusOf([&] { terminal.KeepUp(); }), 128 + SIGTERM);
}

TEST_F(TtyTerminalTest, ASmallTerminalShowsANoticeUntilItIsBigEnough) {
  SetSize(10, 40);
  screen_.WriteCellAt(12, 30, 'Q');
  TtyTerminal terminal(screen_, slave_, slave_);
  // A pause of no length still lets the backend act on pending signals and paint.
  terminal.Pause(0ms);
  // The notice gives columns before rows, the reverse of SetSize: 10 rows of 40 columns read as
  // "40 x 10".
  const std::string notice = ReadUntil("Needs 80 x 25, now 40 x 10");
  EXPECT_EQ(notice.find("Verdant needs"), std::string::npos) << "the wording that fits 40 columns";
  EXPECT_EQ(notice.find('Q'), std::string::npos) << "no cells on a small terminal";

  SetSize(25, 80);
  raise(SIGWINCH);
  terminal.Pause(0ms);
  const std::string repaint = ReadUntil("Q");
  // The notice has overwritten the terminal, so the screen must come back with a clear and not as
  // differences.
  EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
}

TEST_F(TtyTerminalTest, KeysTypedWhileTheNoticeIsShownAreDroppedButCtrlC) {
  SetSize(10, 40);
  TtyTerminal terminal(screen_, slave_, slave_);
  Type("x\r\x03y");
  AwaitTypedBytes(4);
  // The x and the Enter before Ctrl+C are skipped by the wait, and the y after it must not turn up
  // later either.
  EXPECT_EQ(NextKey(terminal), Key::Char(keycode::kBreak));
  EXPECT_EQ(terminal.TakeKey(), std::nullopt);

  SetSize(25, 80);
  raise(SIGWINCH);
  Type("z");
  EXPECT_EQ(NextKey(terminal), Key::Char('z'));
}

TEST_F(TtyTerminalTest, AfterAStopFromOutsideRawModeAndTheScreenComeBack) {
  screen_.WriteCellAt(12, 30, 'Q');
  TtyTerminal terminal(screen_, slave_, slave_);
  terminal.Paint();
  ReadUntil("Q");
  termios cooked{};
  ASSERT_EQ(tcgetattr(slave_, &cooked), 0);
  cooked.c_lflag |= ICANON | ECHO;  // as a shell leaves it while the program is stopped
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &cooked), 0);
  // The process is never really stopped; the signal that follows a stop is enough to make the
  // backend set raw mode again and forget what it believes is on the terminal.
  raise(SIGCONT);
  terminal.Pause(0ms);
  ReadUntil("Q");  // painted again in full
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
}

TEST_F(TtyTerminalTest, ShrinkingTheTerminalReplacesTheScreenWithTheNotice) {
  TtyTerminal terminal(screen_, slave_, slave_);
  terminal.Paint();
  ReadUntil("\x1b[?25l");
  // Wide enough, but one row short: either dimension alone calls for the notice. At 100 columns
  // the long wording fits.
  SetSize(24, 100);
  raise(SIGWINCH);
  terminal.Pause(0ms);
  ReadUntil("Verdant needs an 80 x 25 terminal; this one is 100 x 24. Please enlarge it.");
}

TEST_F(TtyTerminalTest, ACrashRestoresTheTerminalBeforeTheProcessEnds) {
  // The child is forked, so it works on this test's pseudo-terminal.
  GTEST_FLAG_SET(death_test_style, "fast");
  // abort runs no destructors, so the settings must be restored on the way out through SIGABRT,
  // and the process must still die of that signal. The parent then reads the settings that the
  // child left on the shared pseudo-terminal.
  EXPECT_EXIT(
      {
        Screen screen;
        TtyTerminal terminal(screen, slave_, slave_);
        std::abort();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(SameSettings(original_, after));
  ReadUntil("\x1b[?25h");
}

TEST_F(TtyTerminalTest, OnlyOneTerminalAtATime) {
  TtyTerminal terminal(screen_, slave_, slave_);
  // The first backend is still alive, so the second constructor has to throw.
  EXPECT_THROW(TtyTerminal(screen_, slave_, slave_), std::logic_error);
}

struct TermCase {
  const char* term;
  bool drivable;
};

TEST(CanDriveTest, OnlyTerminalsThatPlaceTheCursor) {
  // The refusal covers more than the exact name "dumb", as "dumb-emacs-ansi" shows, and an empty
  // name counts as a terminal that cannot be driven.
  const TermCase cases[] = {
      {"xterm-256color", true}, {"xterm", true}, {"linux", true},        {"screen", true},
      {"tmux-256color", true},  {"vt100", true}, {"rxvt-unicode", true}, {"xterm-kitty", true},
      {"eterm-color", true},    {"", false},     {"dumb", false},        {"dumb-emacs-ansi", false},
      {"unknown", false},       {"lpr", false},  {"printer", false},     {"glasstty", false},
      {"emacs", false},
  };
  for (const TermCase& c : cases) EXPECT_EQ(CanDrive(c.term), c.drivable) << '"' << c.term << '"';
}

TEST(CanDriveTest, TheMessageNamesTheTerminalAndWhereTheProgramRuns) {
  EXPECT_EQ(CannotDriveMessage("dumb"),
            "verdant: this terminal (TERM=dumb) cannot show the 80 x 25 screen; run it in a "
            "terminal such as xterm, the Linux console, tmux or screen");
  // A null pointer stands for an unset TERM and gets wording of its own.
  EXPECT_NE(CannotDriveMessage(nullptr).find("(TERM not set)"), std::string::npos);
  // Control characters in the name are printed as question marks, here the escape and the bell, so
  // the message cannot send the terminal a sequence.
  EXPECT_NE(CannotDriveMessage("dumb\x1b]0;x\a").find("(TERM=dumb?]0;x?)"), std::string::npos);
}

TEST_F(TtyTerminalTest, InteractiveOnlyWhenBothSidesAreTerminals) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  EXPECT_TRUE(IsInteractiveTerminal(slave_, slave_));
  EXPECT_FALSE(IsInteractiveTerminal(pipe_fds[0], slave_));
  EXPECT_FALSE(IsInteractiveTerminal(slave_, pipe_fds[1]));
  // A pipe has no terminal settings to read, so construction fails with the system's error instead
  // of leaving a half-working backend.
  EXPECT_THROW(TtyTerminal(screen_, pipe_fds[0], pipe_fds[1]), std::system_error);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

}  // namespace
}  // namespace verdant
