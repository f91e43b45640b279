/*
 * Feeds keys to a number field and checks the value, the bells, the drawn cells and the cursor.
 * Scripts in the first table end with an accepted Enter, so the field returns its number. Those in
 * the second run out while the field still waits, and the exception leaves the screen as it stood
 * in the middle of typing. Both draw over a row of x, which shows any cell written outside the
 * field.
 */
#include "search/number_field.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "console/glyphs.hpp"
#include "console/keys.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr int kRow = 24;
constexpr int kColumn = 35;
const std::string kEmptyCell(1, glyph::kLightShade);

Key Char(char c) { return Key::Char(static_cast<std::uint8_t>(c)); }

std::vector<Key> Typed(std::string_view text) {
  std::vector<Key> keys;
  for (const char c : text) keys.push_back(Char(c));
  return keys;
}

class NumberFieldTest : public ConsoleTest {
 protected:
  void SetUp() override {
    console.SetTextWindow(1, 25);
    UseColors(console, {kLightGreen, kBlack});
    console.SetCursor(kRow, 30);
    // Fills columns 30 to 41, so there is an x on each side of the field at 35.
    console.PutText(std::string(12, 'x'));  // what the field is drawn over
  }
  int Run(int minimum = 1, int maximum = 99) {
    // The last argument is the number of digits the field takes, here two.
    return NumberField(console, kRow, kColumn, minimum, maximum, 2);
  }
};

struct AcceptedCase {
  const char* name;
  std::vector<Key> keys;
  int minimum;
  int maximum;
  int value;
  int bells;
  std::string_view shown;  // columns 35 to 37 afterwards
};

// A refused number rings once and clears the field. With bounds 10 to 20, both 9 and 21 are
// refused before 20 is taken, hence two bells. In the last case a leftover 3 would join the 4 as
// 34, which is within 4 to 99, so only the expected value 4 proves the clearing. A third digit
// rings and is dropped: 123 gives 12.
const AcceptedCase kAccepted[] = {
    {"LeadingZero", Typed("07\r"), 1, 99, 7, 0, "  7"},
    {"TwoDigits", Typed("12\r"), 1, 99, 12, 0, " 12"},
    {"EnterOnEmptyBeeps", Typed("\r5\r"), 1, 99, 5, 1, "  5"},
    {"BackspaceOnEmptyBeeps", Typed("\b5\r"), 1, 99, 5, 1, "  5"},
    {"ThirdDigitBeeps", Typed("123\r"), 1, 99, 12, 1, " 12"},
    {"BackspaceOnFullField", Typed("12\b3\r"), 1, 99, 13, 0, " 13"},
    {"RetypedDigit", Typed("5\b8\r"), 1, 99, 8, 0, "  8"},
    {"LetterBlankEscapeTabBeep", Typed("a \x1b\t9\r"), 1, 99, 9, 4, "  9"},
    {"CursorAndFunctionKeysBeep",
     {Key::Scan(scan::kUp), Key::Scan(scan::kF1), Char('4'), Char('\r')},
     1,
     99,
     4,
     2,
     "  4"},
    {"ZeroBelowMinimumRestarts", Typed("0\r00\r3\r"), 1, 99, 3, 2, "  3"},
    {"MinimumIsAccepted", Typed("10\r"), 10, 20, 10, 0, " 10"},
    {"MaximumIsAccepted", Typed("20\r"), 10, 20, 20, 0, " 20"},
    {"OutsideBoundsRestart", Typed("9\r21\r20\r"), 10, 20, 20, 2, " 20"},
    {"FirstEntryDroppedAfterRestart", Typed("3\r4\r"), 4, 99, 4, 1, "  4"},
};

void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.name; }

class NumberFieldKeys : public NumberFieldTest,
                        public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(NumberFieldKeys, ReturnsTheAcceptedValueShownRightAligned) {
  const AcceptedCase& c = GetParam();
  terminal.Press(c.keys);
  EXPECT_EQ(Run(c.minimum, c.maximum), c.value);
  EXPECT_EQ(terminal.Bells(), c.bells);
  EXPECT_EQ(terminal.KeysLeft(), 0u);
  // The accepted number is redrawn one cell wider than the entry: 12 is typed in columns 35 and
  // 36, then shown as a blank and 12 in 35 to 37. That is why the x at 38 must survive here, while
  // the typing test expects one at 37.
  EXPECT_TRUE(CellsShow(screen, kRow, kColumn, c.shown, {kBrightWhite, kRed}));
  EXPECT_TRUE(CellsShow(screen, kRow, 34, "x", {kLightGreen, kBlack}));
  EXPECT_TRUE(CellsShow(screen, kRow, 38, "x", {kLightGreen, kBlack}));
  EXPECT_EQ(screen.Row(), kRow);
  EXPECT_EQ(screen.Column(), 38);
  // The field's colours stay set after it returns, so a caller that draws on must choose its own.
  EXPECT_EQ(screen.Foreground(), kBrightWhite);
  EXPECT_EQ(screen.Background(), kRed);
}

INSTANTIATE_TEST_SUITE_P(KeyTable, NumberFieldKeys, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

// The states while typing, seen where the script runs out.
struct TypingCase {
  const char* name;
  std::string_view typed;
  std::string_view shown;  // columns 35 and 36
  int cursor_column;
  int bells;
};

// The byte b0 is the light shade of an empty cell. The cursor stands after the last digit, so a
// full field leaves it at 37, just outside the two cells. A refused 00 brings back both shades and
// column 35, with one bell.
const TypingCase kTyping[] = {
    {"EmptyField", "", "\xb0\xb0", 35, 0},
    {"OneDigit", "5", "5\xb0", 36, 0},
    {"FullField", "12", "12", 37, 0},
    {"BackspaceRestoresTheCell", "5\b", "\xb0\xb0", 35, 0},
    {"RetypedBeforeEnter", "5\b8", "8\xb0", 36, 0},
    {"RefusedValueClearsTheField", "00\r", "\xb0\xb0", 35, 1},
};

void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }

class NumberFieldTyping : public NumberFieldTest,
                          public ::testing::WithParamInterface<TypingCase> {};

TEST_P(NumberFieldTyping, ShowsTheEntryOverLightShadeCells) {
  const TypingCase& c = GetParam();
  terminal.Type(c.typed);
  // No script here ends in an accepted Enter, so the field must ask for a key that is not there.
  EXPECT_THROW(Run(), ScriptExhausted);
  EXPECT_TRUE(CellsShow(screen, kRow, kColumn, c.shown, {kBrightWhite, kRed}));
  EXPECT_TRUE(CellsShow(screen, kRow, 37, "x", {kLightGreen, kBlack}));
  EXPECT_EQ(screen.Column(), c.cursor_column);
  EXPECT_EQ(terminal.Bells(), c.bells);
}

INSTANTIATE_TEST_SUITE_P(States, NumberFieldTyping, ::testing::ValuesIn(kTyping),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumberFieldTest, WiderFieldTakesMoreDigits) {
  terminal.Type("1234\r");
  // Four digits are again shown in five cells, with the thousands comma taking the extra one.
  EXPECT_EQ(NumberField(console, kRow, kColumn, 1, 9999, 4), 1234);
  EXPECT_TRUE(CellsShow(screen, kRow, kColumn, "1,234", {kBrightWhite, kRed}));
}

}  // namespace
}  // namespace verdant::testing
