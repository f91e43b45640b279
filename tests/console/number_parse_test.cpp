/*
 * Checks the two steps that turn typed text into an integer, each by itself. ParseNumber reads a
 * number from the front of a text and reports its value and where it stopped; RoundToInteger then
 * fits a double into 16 bits or gives nothing.
 */
#include "console/number_parse.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace verdant {
namespace {

struct ParseCase {
  const char* name;
  const char* text;
  double value;
  // Offset just past the last character used, counting skipped blanks: "  18" gives 4. It also
  // tells "abc" (0) from a lone sign (1), though both have the value 0.
  std::size_t end;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsAsFarAsTheNumberGoes) {
  const ParseCase& c = GetParam();
  const ParsedNumber parsed = ParseNumber(c.text);
  EXPECT_DOUBLE_EQ(parsed.value, c.value);
  EXPECT_EQ(parsed.end, c.end);
}

// Blanks inside a number are skipped, so "1 8" is 18, and a D marks an exponent as E does: "25d-1"
// is 2.5. An E without digits is still used up, so "1E" ends at 2.
INSTANTIATE_TEST_SUITE_P(
    Notation, ParseNumberTest,
    ::testing::Values(
        ParseCase{"Digits", "18", 18, 2}, ParseCase{"LeadingBlanksSkipped", "  18", 18, 4},
        ParseCase{"TrailingBlanksNotTaken", "18  ", 18, 2},
        ParseCase{"BlanksBetweenDigits", "1 8", 18, 3},
        ParseCase{"TabsAndLineFeedsBetweenDigits", "1\t2\n3", 123, 5},
        ParseCase{"StopsAtAWord", "3 feet", 3, 1}, ParseCase{"StopsAtAComma", "12,5", 12, 2},
        ParseCase{"Negative", "-4", -4, 2}, ParseCase{"SignThenBlank", "- 4", -4, 3},
        ParseCase{"Fraction", "2.25", 2.25, 4}, ParseCase{"NoWholePart", ".5", 0.5, 2},
        ParseCase{"Exponent", "1.5E2", 150, 5}, ParseCase{"ExponentD", "25d-1", 2.5, 5},
        ParseCase{"ExponentWithoutDigitsReadsTheMantissa", "1E", 1, 2},
        ParseCase{"NoNumber", "abc", 0, 0}, ParseCase{"Empty", "", 0, 0},
        ParseCase{"LoneSign", "-", 0, 1}, ParseCase{"LonePoint", ".", 0, 1},
        ParseCase{"LeadingZeros", "007", 7, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundCase {
  const char* name;
  double value;
  std::optional<std::int16_t> rounded;
};

class RoundToIntegerTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToIntegerTest, RoundsHalfToEvenWithin16Bits) {
  EXPECT_EQ(RoundToInteger(GetParam().value), GetParam().rounded);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundToIntegerTest,
    ::testing::Values(RoundCase{"Whole", 18, 18}, RoundCase{"HalfDown", 2.5, 2},
                      RoundCase{"HalfUp", 1.5, 2}, RoundCase{"NegativeHalf", -0.5, 0},
                      RoundCase{"Nearest", 3.49, 3}, RoundCase{"Largest", 32767, 32767},
                      RoundCase{"Smallest", -32768, -32768},
                      RoundCase{"SmallestHalf", -32768.5, -32768},
                      RoundCase{"HalfPastLargest", 32767.5, std::nullopt},
                      RoundCase{"BelowSmallest", -32769, std::nullopt},
                      RoundCase{"Infinite", std::numeric_limits<double>::infinity(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace verdant
