/*
 * Drives a console with scripted keys, then looks at what the call returned or threw, which cells
 * changed and what the terminal was asked to do. The scripted terminal throws once its keys run
 * out, so a read that would block ends the test instead of hanging it. Fatal reports are judged by
 * the rows they land on. The return to the system needs someone typing both before and after the
 * message, so it runs on a terminal that logs its calls in order.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "base/fatal.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr Key kUp = Key::Scan(scan::kUp);

// ---- ReadKey and WaitKey --------------------------------------------------

struct KeyReadCase {
  const char* name;
  Key key;
  // What WaitKey has to give: the key's own code for a character, 0 for an extended key.
  std::uint8_t waited;
};

class KeyReadTest : public ConsoleTest, public ::testing::WithParamInterface<KeyReadCase> {};

TEST_P(KeyReadTest, ReadKeyGivesTheKeyWholeAndWaitKeyOneCharacter) {
  const KeyReadCase& c = GetParam();
  // Each read takes one press, hence the same key twice. The z is a probe: if WaitKey gave 0 for
  // Up but left the scan code queued, the last read would return that instead.
  terminal.Press(c.key).Press(c.key).Type("z");
  EXPECT_EQ(console.ReadKey(), c.key);
  EXPECT_EQ(console.WaitKey(), c.waited);
  EXPECT_EQ(console.ReadKey(), Key::Char('z')) << "WaitKey left no scan code behind";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyReadTest,
    ::testing::Values(KeyReadCase{"Letter", Key::Char('a'), 'a'},
                      KeyReadCase{"Enter", kEnterKey, 13},
                      KeyReadCase{"Backspace", Key::Char(keycode::kBackspace), 8},
                      KeyReadCase{"CodePage437", Key::Char(0xe9), 0xe9}, KeyReadCase{"Up", kUp, 0},
                      KeyReadCase{"F1", Key::Scan(scan::kF1), 0},
                      KeyReadCase{"Delete", Key::Scan(scan::kDelete), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, KeysStayQueuedInOrderAndNothingIsEchoed) {
  terminal.Type("12");
  EXPECT_EQ(console.ReadKey(), Key::Char('1'));
  EXPECT_EQ(console.WaitKey(), '2');
  EXPECT_TRUE(SameCells(screen, Screen{}));
}

TEST_F(ConsoleTest, KeyReadsBlockThroughTheTerminal) {
  // With nothing scripted, the exception shows that the read went to the terminal for a key and
  // did not make one up.
  EXPECT_THROW(console.ReadKey(), ScriptExhausted);
  EXPECT_THROW(console.WaitKey(), ScriptExhausted);
}

struct BreakCase {
  const char* name;
  // Lambdas without captures convert to this pointer type, so one table can hold all three calls
  // with their results ignored.
  void (*read)(Console&);
};

class KeyBreakTest : public ConsoleTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(KeyBreakTest, CtrlCWritesBreakAtTheCursorAndStops) {
  console.SetCursor(5, 10);
  terminal.Press(kBreakKey).Type("x");
  EXPECT_THROW(GetParam().read(console), BreakRequest);
  // Seven characters starting in column 10 end in column 16.
  EXPECT_EQ(RowText(screen, 5, 10, 16), "*Break*");
  EXPECT_EQ(screen.Cursor(), CursorShape::Hidden);
}

INSTANTIATE_TEST_SUITE_P(Reads, KeyBreakTest,
                         ::testing::Values(BreakCase{"ReadKey", [](Console& c) { c.ReadKey(); }},
                                           BreakCase{"WaitKey", [](Console& c) { c.WaitKey(); }},
                                           BreakCase{"KeepUp", [](Console& c) { c.KeepUp(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, BeepRingsWithoutChangingTheScreen) {
  UseColors(console, {kYellow, kBlue});  // so that even a blank written shows
  console.Beep();
  EXPECT_EQ(terminal.Bells(), 1);
  EXPECT_TRUE(SameCells(screen, Screen{}));
}

// ---- The fatal report and the return to the system ------------------------

TEST_F(ConsoleTest, FatalReportStartsOnTheNextRowAndEndsWithALineEnd) {
  UseColors(console, {kBrightWhite, kBlue});
  console.SetCursor(10, 5);
  console.PutText("abc");
  console.WriteFatalReport("File not found", "files.cpp:42");
  EXPECT_EQ(Row(10), "    abc");
  EXPECT_EQ(Row(11), "File not found in module VERDANT at address files.cpp:42");
  EXPECT_EQ(screen.At(11, 1).foreground, kBrightWhite);
  EXPECT_EQ(screen.Row(), 12);
  EXPECT_EQ(screen.Column(), 1);
}

TEST_F(ConsoleTest, FatalReportAfterAFullRowLeavesNoBlankRow) {
  console.SetCursor(10, 1);
  // Eighty characters fill row 10 exactly. The report has to start on row 11; one line end too
  // many would put it on row 12.
  console.PutText(std::string(80, 'x'));
  console.WriteFatalReport("Input past end", "files.cpp:7");
  EXPECT_EQ(Row(11).substr(0, 14), "Input past end");
}

TEST_F(ConsoleTest, FatalReportOnTheBottomRowScrolls) {
  console.SetTextWindow(3, 25);
  console.SetCursor(25, 1);
  console.WriteFatalReport("Bad file name", "files.cpp:9");
  // The report's closing line end scrolls the window, which lifts the text from row 25 to row 24
  // and leaves the cursor on the bottom row.
  EXPECT_EQ(Row(24), "Bad file name in module VERDANT at address files.cpp:9");
  EXPECT_EQ(screen.Row(), 25);
}

TEST_F(ConsoleTest, FatalReportCarriesTheLocationOfTheFailingCall) {
  try {
    console.SetColors(40, 0);
    FAIL();
  } catch (const FatalError& error) {
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // location starts with the file name.
    EXPECT_EQ(error.Location().rfind("console.cpp:", 0), 0u) << error.Location();
  }
}

// A user at the keyboard: the keys typed before the report are thrown away by
// DiscardTypeAhead, and the key pressed afterwards arrives while waiting.
class UserTerminal : public Terminal {
 public:
  std::optional<Key> TakeKey() override {
    if (typed_ahead.empty()) return std::nullopt;
    const Key key = typed_ahead.front();
    typed_ahead.pop_front();
    return key;
  }
  void AwaitKey() override {
    calls.push_back("await");
    // A key is added only to an empty queue, so type-ahead that was not discarded would be taken
    // in place of the later key.
    if (typed_ahead.empty()) typed_ahead.push_back(pressed_later);
  }
  void Bell() override { calls.push_back("bell"); }
  void DiscardTypeAhead() override {
    calls.push_back("discard");
    typed_ahead.clear();
  }
  void Pause(std::chrono::milliseconds duration) override {
    calls.push_back("pause");
    paused = duration;
  }
  bool KeepUp() override { return false; }

  std::deque<Key> typed_ahead;
  // Ctrl+C by default, the key that makes the ordinary reads throw BreakRequest.
  Key pressed_later = Key::Char(keycode::kBreak);
  std::vector<std::string> calls;
  std::chrono::milliseconds paused{0};
};

class ReturnToSystemTest : public ::testing::Test, public BasicConsoleFixture<UserTerminal> {};

TEST_F(ReturnToSystemTest, PausesDiscardsTypeAheadAndWaitsForAnyKeyEvenCtrlC) {
  terminal.typed_ahead = {Key::Char('x'), Key::Char('y')};
  UseColors(console, {kLightRed, kBlue});
  console.SetCursor(10, 1);
  console.PutText("Redo");

  EXPECT_NO_THROW(console.ReturnToSystem());
  EXPECT_EQ(TrimmedRow(screen, 11), "Hit any key to return to system");
  EXPECT_EQ(screen.At(11, 1).foreground, kLightRed);
  EXPECT_EQ(screen.Row(), 12);
  EXPECT_EQ(screen.Column(), 1);
  // The order matters: discarding after the pause also drops keys typed during it, and discarding
  // after the wait could lose the awaited key. The exact comparison rules out a bell too.
  EXPECT_EQ(terminal.calls, (std::vector<std::string>{"pause", "discard", "await"}));
  EXPECT_GT(terminal.paused.count(), 0);
  EXPECT_TRUE(terminal.typed_ahead.empty()) << "the key pressed later was taken";
}

}  // namespace
}  // namespace verdant::testing
