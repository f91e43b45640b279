/*
 * Keys are scripted into the terminal, a prompt call consumes them, and the checks compare both
 * the returned answer and the rows left on the screen. Each table case queues an acceptable second
 * answer behind the tested one, so a refusal still ends in a normal return. Two of the later
 * layout tests let the keys run out on purpose: ScriptExhausted then stops the prompt while the
 * retry is still on view.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/prompt_parse.hpp"
#include "support/console_fixture.hpp"

namespace verdant::testing {
namespace {

constexpr const char* kRetry = "ok";
constexpr const char* kRedo = "Redo from start";

// ---- Text answers -------------------------------------------------------

struct TextCase {
  const char* name;
  const char* typed;
  bool refused;       // then kRetry is typed and taken
  const char* value;  // when taken at once
};

class TextAnswerTest : public ConsoleTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextAnswerTest, TakesOrRefusesTheAnswer) {
  const TextCase& c = GetParam();
  console.SetCursor(5, 1);
  // With both answers queued up front, a case refused by mistake returns the retry text and fails
  // a comparison instead of running out of keys.
  terminal.Type(std::string(c.typed) + "\r" + kRetry + "\r");

  const std::string answer = console.PromptInputText("");
  if (c.refused) {
    // From row 5 Enter moves to row 6, the refusal goes on row 7, the second answer on row 8, and
    // its Enter leaves the cursor on row 9.
    EXPECT_EQ(answer, kRetry);
    EXPECT_EQ(Row(6), "") << "the row after the answer stays blank";
    EXPECT_EQ(Row(7), kRedo);
    EXPECT_EQ(Row(8), kRetry);
    EXPECT_EQ(screen.Row(), 9);
  } else {
    EXPECT_EQ(answer, c.value);
    // The two letters of the retry and its Enter must still be queued, so the prompt stopped at
    // the first Enter.
    EXPECT_EQ(terminal.KeysLeft(), std::string(kRetry).size() + 1);
    EXPECT_EQ(screen.Row(), 6);
  }
}

// A quote has meaning only as the first character after leading blanks, so the one in 5" pot is
// plain text. Inside quotes commas and blanks belong to the value, and an unclosed quote keeps its
// trailing blank too.
INSTANTIATE_TEST_SUITE_P(
    Answers, TextAnswerTest,
    ::testing::Values(TextCase{"Word", "tulip", false, "tulip"}, TextCase{"Empty", "", false, ""},
                      TextCase{"BlanksAroundTrimmed", "   tulip   ", false, "tulip"},
                      TextCase{"BlanksInsideKept", " red tulip ", false, "red tulip"},
                      TextCase{"CommaRefused", "red,white", true, ""},
                      TextCase{"TrailingCommaRefused", "red,", true, ""},
                      TextCase{"QuotedCommaKept", "\"red, white\"", false, "red, white"},
                      TextCase{"QuotedBlanksKept", "  \"  a  \"  ", false, "  a  "},
                      TextCase{"UnclosedQuoteRunsToEnd", "\"open, end ", false, "open, end "},
                      TextCase{"TextAfterClosingQuoteRefused", "\"red\" white", true, ""},
                      TextCase{"CommaAfterClosingQuoteRefused", "\"red\",", true, ""},
                      TextCase{"QuoteInsideKept", "5\" pot", false, "5\" pot"},
                      TextCase{"EmptyQuotes", "\"\"", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Integer answers ----------------------------------------------------

struct IntegerCase {
  const char* name;
  const char* typed;
  AnswerVerdict verdict;
  std::int16_t value;
};

class IntegerAnswerTest : public ConsoleTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerAnswerTest, TakesRoundsOrRefusesTheAnswer) {
  const IntegerCase& c = GetParam();
  console.SetCursor(5, 1);
  terminal.Type(std::string(c.typed) + "\r" + "7\r");

  const std::int16_t answer = console.PromptInputInteger("");
  switch (c.verdict) {
    case AnswerVerdict::Taken:
      EXPECT_EQ(answer, c.value);
      EXPECT_EQ(screen.Row(), 6);
      break;
    case AnswerVerdict::Refused:
      EXPECT_EQ(answer, 7);
      EXPECT_EQ(Row(7), kRedo);
      EXPECT_EQ(Row(8), "7");
      break;
    // The overflow message takes row 7, so the redo text and the second answer each stand one row
    // lower than after a plain refusal.
    case AnswerVerdict::Overflow:
      EXPECT_EQ(answer, 7);
      EXPECT_EQ(Row(6), "");
      EXPECT_EQ(Row(7), "Overflow");
      EXPECT_EQ(Row(8), kRedo);
      EXPECT_EQ(Row(9), "7");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, IntegerAnswerTest,
    ::testing::Values(IntegerCase{"Empty", "", AnswerVerdict::Taken, 0},
                      IntegerCase{"OnlyBlanks", "   ", AnswerVerdict::Taken, 0},
                      IntegerCase{"BetweenBlanks", " 18 ", AnswerVerdict::Taken, 18},
                      IntegerCase{"BlankBetweenDigits", "1 8", AnswerVerdict::Taken, 18},
                      IntegerCase{"Signed", "+7", AnswerVerdict::Taken, 7},
                      IntegerCase{"HalfToEvenDown", "2.5", AnswerVerdict::Taken, 2},
                      IntegerCase{"HalfToEvenUp", "1.5", AnswerVerdict::Taken, 2},
                      IntegerCase{"NegativeHalf", "-2.5", AnswerVerdict::Taken, -2},
                      IntegerCase{"Fraction", "3.7", AnswerVerdict::Taken, 4},
                      IntegerCase{"Exponent", "1E3", AnswerVerdict::Taken, 1000},
                      IntegerCase{"ExponentD", "12d-1", AnswerVerdict::Taken, 1},
                      IntegerCase{"Smallest", "-32768", AnswerVerdict::Taken, -32768},
                      IntegerCase{"Largest", "32767", AnswerVerdict::Taken, 32767},
                      IntegerCase{"WordAfterNumber", "3 feet", AnswerVerdict::Refused, 0},
                      IntegerCase{"Word", "many", AnswerVerdict::Refused, 0},
                      IntegerCase{"CommaAfterNumber", "12,", AnswerVerdict::Refused, 0},
                      IntegerCase{"TooLarge", "40000", AnswerVerdict::Overflow, 0},
                      IntegerCase{"HalfPastLargest", "32767.5", AnswerVerdict::Overflow, 0},
                      IntegerCase{"BelowSmallest", "-32769", AnswerVerdict::Overflow, 0},
                      IntegerCase{"HugeExponent", "1E400", AnswerVerdict::Overflow, 0},
                      IntegerCase{"ZeroWithALargeExponent", "0E6", AnswerVerdict::Taken, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Refusal layout -----------------------------------------------------

TEST_F(ConsoleTest, RefusalAtRow24OfTheFullWindowScrollsTwoRows) {
  // Enter moves from row 24 to row 25 without scrolling. The line ends before the redo text and
  // before the retry scroll once each, so the answer row climbs from 24 to 22 and old row 25 to
  // 23.
  LabelRows();
  UseColors(console, {kYellow, kBlue});
  console.SetCursor(24, 40);
  terminal.Type("red,white\r").Type("ok");  // no Enter: look while retyping

  EXPECT_THROW(console.PromptInputText(""), ScriptExhausted);
  EXPECT_EQ(Row(16), Label(18));
  EXPECT_EQ(Row(22), Label(24).substr(0, 6) + std::string(33, ' ') + "red,white");
  EXPECT_EQ(Row(23), Label(25)) << "the row Enter moved to is left as it was";
  EXPECT_EQ(Row(24), kRedo);
  EXPECT_EQ(Row(25), "ok");
  EXPECT_EQ(RowsScrolled(), 2);
}

TEST_F(ConsoleTest, OverflowAtTheBottomScrollsThreeRows) {
  console.SetCursor(24, 40);
  // One scroll more than for a refusal, because the overflow message needs its own row: the answer
  // climbs from row 24 to row 21.
  terminal.Type("40000\r").Type("5");
  EXPECT_THROW(console.PromptInputInteger(""), ScriptExhausted);
  EXPECT_EQ(RowText(screen, 21, 40, 44), "40000");
  EXPECT_EQ(Row(22), "");
  EXPECT_EQ(Row(23), "Overflow");
  EXPECT_EQ(Row(24), kRedo);
  EXPECT_EQ(Row(25), "5");
}

// Each refused round uses three rows: prompt with answer, blank row, redo text. The prompts
// therefore stand on rows 10, 13 and 16.
TEST_F(ConsoleTest, PromptIsWrittenAgainAfterARefusal) {
  console.SetCursor(10, 1);
  terminal.Type("a,b\r").Type("c,d\r").Type("x\r");
  EXPECT_EQ(console.PromptInputText("Name "), "x");
  EXPECT_EQ(Row(10), "Name a,b");
  EXPECT_EQ(Row(12), kRedo);
  EXPECT_EQ(Row(13), "Name c,d");
  EXPECT_EQ(Row(15), kRedo);
  EXPECT_EQ(Row(16), "Name x");
  EXPECT_EQ(screen.Row(), 17);
}

TEST_F(ConsoleTest, ReadLineReturnsTheLineUnchanged) {
  // PromptInputText would refuse this line for its unquoted comma; ReadLine must hand back commas,
  // quotes and outer blanks alike.
  const std::string typed = "  red, \"white\" ,  ";
  terminal.Type(typed + "\r");
  EXPECT_EQ(console.ReadLine(""), typed);
  EXPECT_EQ(screen.Row(), 2);
  EXPECT_EQ(Row(3), "") << "no refusal";
}

}  // namespace
}  // namespace verdant::testing
