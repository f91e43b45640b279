/*
 * Checks how decimal text becomes a 16-bit integer, with two tables of cases. The first follows
 * ParseNumber through the notation and compares both the rounded value and the offset where
 * reading ended; the second compares the value alone, for inputs at the edges of the range, of the
 * exponent and of a double's precision. Both chain ParseNumber into RoundToInteger, so a digit or
 * a power of ten lost in the parsed form shows up as a wrong integer or a wrong range result.
 */
#include "base/number_parse.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace verdant {
namespace {

struct ParseCase {
  const char* name;
  const char* text;
  std::optional<std::int16_t> rounded;  // the integer the number rounds to
  // Offset just past the last byte the reader took, not the length of the number: the two blanks
  // before 18 count, which gives 4, and the two after it do not, which gives 2. It can move
  // without a number being read, as a lone sign ends at 1.
  std::size_t end;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsAsFarAsTheNumberGoesAndRoundsHalfToEven) {
  const ParseCase& c = GetParam();
  const ParsedNumber parsed = ParseNumber(c.text);
  EXPECT_EQ(RoundToInteger(parsed), c.rounded);
  EXPECT_EQ(parsed.end, c.end);
}

// Some rows need working out. 25d-1 is 2.5, a tie that goes to the even 2. 12000E-3 is 12. 1E
// takes the E although no digits follow, so it ends at 2 with the value 1. Text without a number
// gives 0, not an empty result, so only the end offset tells "abc" from a written zero.
INSTANTIATE_TEST_SUITE_P(
    Notation, ParseNumberTest,
    ::testing::Values(
        ParseCase{"Digits", "18", 18, 2}, ParseCase{"LeadingBlanksSkipped", "  18", 18, 4},
        ParseCase{"TrailingBlanksNotTaken", "18  ", 18, 2},
        ParseCase{"BlanksBetweenDigits", "1 8", 18, 3},
        ParseCase{"TabsAndLineFeedsBetweenDigits", "1\t2\n3", 123, 5},
        ParseCase{"StopsAtAWord", "3 feet", 3, 1}, ParseCase{"StopsAtAComma", "12,5", 12, 2},
        ParseCase{"Negative", "-4", -4, 2}, ParseCase{"PlusSign", "+4", 4, 2},
        ParseCase{"SignThenBlank", "- 4", -4, 3}, ParseCase{"Fraction", "2.25", 2, 4},
        ParseCase{"NoWholePart", ".5", 0, 2}, ParseCase{"Exponent", "1.5E2", 150, 5},
        ParseCase{"ExponentD", "25d-1", 2, 5}, ParseCase{"ExponentPlus", "3e+1", 30, 4},
        ParseCase{"ExponentWithoutDigitsReadsTheMantissa", "1E", 1, 2},
        ParseCase{"ExponentBeyondTheDigits", "5E2", 500, 3}, ParseCase{"NoNumber", "abc", 0, 0},
        ParseCase{"Empty", "", 0, 0}, ParseCase{"LoneSign", "-", 0, 1},
        ParseCase{"LonePoint", ".", 0, 1}, ParseCase{"LeadingZeros", "007", 7, 3},
        ParseCase{"ManyLeadingZeros", "000000000000000000000012", 12, 24},
        ParseCase{"TrailingZerosScaledDown", "12000E-3", 12, 8}),
    [](const auto& info) { return std::string(info.param.name); });

struct RoundCase {
  const char* name;
  // A std::string, not a pointer as in ParseCase, because the long rows are joined from kZeros
  // when the table is built.
  std::string text;
  // Empty when the rounded value lies outside -32768 to 32767.
  std::optional<std::int16_t> rounded;
};

// Mantissas with more digits than a million: an exponent clamp that does not
// grow with the digit count reads them wrongly.
constexpr std::size_t kLongRun = 1'500'000;
const std::string kZeros(kLongRun, '0');

class RoundToIntegerTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToIntegerTest, RoundsTheWrittenDecimalHalfToEvenWithin16Bits) {
  EXPECT_EQ(RoundToInteger(ParseNumber(GetParam().text)), GetParam().rounded);
}

// The range applies to the rounded value, so its two ends differ: -32768.5 ties to the even -32768
// and fits, while 32767.5 ties to 32768 and does not. In the long rows the exponent works against
// the 1,500,000 zeros: a 1 behind them stands at decimal place 1,500,001, so E1500001 makes it 1,
// and a 4 before them with E-1499996 is 4 times 10 to the 4th, 40000, out of range.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundToIntegerTest,
    ::testing::Values(
        RoundCase{"Whole", "18", 18}, RoundCase{"HalfDown", "2.5", 2},
        RoundCase{"HalfUp", "1.5", 2}, RoundCase{"NegativeHalf", "-0.5", 0},
        RoundCase{"NegativeHalfUp", "-1.5", -2}, RoundCase{"Nearest", "3.49", 3},
        RoundCase{"SmallFraction", "0.05", 0}, RoundCase{"Largest", "32767", 32767},
        RoundCase{"Smallest", "-32768", -32768}, RoundCase{"SmallestHalf", "-32768.5", -32768},
        RoundCase{"HalfPastLargest", "32767.5", std::nullopt},
        RoundCase{"BelowSmallest", "-32769", std::nullopt},
        RoundCase{"SixDigits", "100000", std::nullopt},
        RoundCase{"HugeExponent", "1E99999999999999999999", std::nullopt},
        RoundCase{"TinyExponent", "1E-99999999999999999999", 0},
        // Values a binary double cannot tell from the halfway point.
        RoundCase{"JustAboveHalf", "0.50000000000000001", 1},
        RoundCase{"JustAboveTwoAndAHalf", "2.50000000000000001", 3},
        RoundCase{"JustBelowLargestHalf", "32767.49999999999999", 32767},
        RoundCase{"JustBelowSmallestHalf", "-32768.50000000000001", std::nullopt},
        // Zero at any power of ten, whatever its zeros and sign.
        RoundCase{"ZeroWithALargeExponent", "0E6", 0},
        RoundCase{"PointZeroWithALargeExponent", "0.0e9", 0},
        RoundCase{"LeadingZerosWithALargeExponent", "00000000E7", 0},
        RoundCase{"NegativeZeroWithAHugeExponent", "-0D99999999999999999999", 0},
        RoundCase{"LonePointWithAnExponent", ".E6", 0},
        RoundCase{"ZerosWithATinyExponent", "000.000E-99999999999999999999", 0},
        RoundCase{"LongRunOfZerosWithAHugeExponent", kZeros + "E2000000", 0},
        // Zeros on both sides of the point around significant digits.
        RoundCase{"ZerosAroundThePoint", "0000000000.0000000001E10", 1},
        RoundCase{"ZerosAroundTheLargest", "000032.767000E3", 32767},
        RoundCase{"HalfBehindFractionZeros", "0.00000000025E10", 2},
        RoundCase{"ExponentWithLeadingZeros", "1E000000000000000000000000003", 1000},
        // Exponents at and past the ends of long long.
        RoundCase{"LargestExponent", "1E9223372036854775807", std::nullopt},
        RoundCase{"ExponentPastLongLong", "5E9223372036854775808", std::nullopt},
        RoundCase{"FractionWithTheLargestExponent", "0.01E9223372036854775807", std::nullopt},
        RoundCase{"FractionWithTheSmallestExponent", "0.05E-9223372036854775807", 0},
        RoundCase{"SmallestExponent", "9E-9223372036854775808", 0},
        // Digit runs longer than a million with exponents to match.
        RoundCase{"LongFractionScaledUp", "0." + kZeros + "1E+2000000", std::nullopt},
        RoundCase{"LongFractionScaledToOne", "0." + kZeros + "1E1500001", 1},
        RoundCase{"LongFractionScaledToTheLargest", "-0." + kZeros + "32767E1500005", -32767},
        RoundCase{"LongFractionScaledPastTheRange", "0." + kZeros + "32768E1500005", std::nullopt},
        RoundCase{"LongWholeScaledDown", "1" + kZeros + "E-1500000", 1},
        RoundCase{"LongWholeScaledToAHalf", "5" + kZeros + "E-1500001", 0},
        RoundCase{"LongWholeScaledBelowATenth", "9" + kZeros + "E-1500002", 0},
        RoundCase{"LongWholeScaledPastTheRange", "4" + kZeros + "E-1499996", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace verdant
