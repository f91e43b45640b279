/*
 * Checks the tsv rows made straight from a record's line against the rows the printer makes field
 * by field. Hand-picked lines state whether a row should be made, which also checks the model that
 * predicts it; random sort and cultural lines then rely on that model. RowOfLineFault does the
 * comparing and returns an empty string when all agrees. Both tests are skipped on processors
 * where no such rows are made, but the last test, of a line with a wrong end, runs everywhere.
 */
#include "commands/usual_line_row.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "commands/usual_line_reference.hpp"
#include "format/records.hpp"

namespace verdant {
namespace {

using testing::RowOfLineFault;

// A sort line of the given texts and Height as written, its first text
// padded with x to the length given, so that a byte lands at a step's edge.
std::string SortLineOf(std::size_t first_length, std::string_view height,
                       std::string_view names = "Tulipa, Kaufmanniana") {
  // A quote comes before this text and a quote and a comma after it, so Height starts at
  // first_length + 3.
  const std::string first = std::string(first_length, 'x');
  return "\"" + first + "\"," + std::string(height) + ",\"" + std::string(names) +
         "\",\"Bedding\",\"BULB\"\r\n";
}

struct LineCase {
  const char* name;
  std::string line;
  bool row_made;
};

// GoogleTest finds this by the type of its argument and prints the case's name in place of its raw
// bytes.
void PrintTo(const LineCase& line_case, std::ostream* out) { *out << line_case.name; }

class UsualLineRowTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(UsualLineRowTest, MakesTheRowThePrinterMakesOrLeavesIt) {
  if (!MakesRowsOfUsualLines()) GTEST_SKIP() << "the processor has no AVX-512 VBMI2";
  const LineCase& line_case = GetParam();
  std::string padded;
  SortRecordView record;
  // Lines whose row is left must still read as records: they are valid, only not fit for copying.
  ASSERT_TRUE(testing::ReadInPlace(line_case.line, padded, record));
  // Holds the model to the answer set by hand. The next check judges by that model, so an error in
  // it could otherwise go unseen.
  ASSERT_EQ(testing::RowMayComeFromLine(line_case.line), line_case.row_made);
  EXPECT_EQ(RowOfLineFault<SortRecordView>(line_case.line), "");
}

// The Height of a line whose first text is 61 bytes long starts at byte 64,
// the second step's first; a text of 62 bytes puts its separator there.
INSTANTIATE_TEST_SUITE_P(
    Lines, UsualLineRowTest,
    ::testing::Values(LineCase{"Plain", SortLineOf(5, "18"), true},
                      LineCase{"CommasInTexts", SortLineOf(5, "18", ",a,,b,"), true},
                      LineCase{"EmptyTexts", SortLineOf(0, "0", ""), true},
                      LineCase{"Negative", SortLineOf(5, "-32768"), true},
                      LineCase{"Zero", SortLineOf(5, "0"), true},
                      LineCase{"LeadingZero", SortLineOf(5, "018"), false},
                      LineCase{"MinusZero", SortLineOf(5, "-0"), false},
                      LineCase{"MinusLeadingZero", SortLineOf(5, "-07"), false},
                      LineCase{"ZeroInATextBeforeADigit", SortLineOf(5, "1", "05"), true},
                      LineCase{"LeadingZeroAtTheSecondStep", SortLineOf(61, "05"), false},
                      LineCase{"MinusZeroAcrossSteps", SortLineOf(60, "-0"), false},
                      LineCase{"SeparatorAtTheSecondStep", SortLineOf(62, "7"), true},
                      LineCase{"TextAcrossSteps", SortLineOf(130, "7", std::string(70, 'n') + ",x"),
                               true},
                      LineCase{"Backslash", SortLineOf(5, "7", "a\\b"), false},
                      LineCase{"Tab", SortLineOf(5, "7", "a\tb"), false},
                      LineCase{"CodePage437", SortLineOf(5, "7", "caf\x82"), false},
                      LineCase{"Delete", SortLineOf(5, "7", "\x7f"), false},
                      LineCase{"ControlByteLast", SortLineOf(5, "7", "a\x1f"), false},
                      LineCase{"LineEndsInAText", SortLineOf(5, "7", "a\r\nb"), false},
                      LineCase{"BackslashAtTheSecondStep", SortLineOf(64, "7", "\\"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Random lines of both kinds, of texts from bytes that mean something to
// the line or to tsv, at every place in the steps.
template <typename View>
void CheckRandomLines(std::uint32_t seed) {
  std::mt19937 random(seed);
  // No quote is among these, since it would close the text early. Commas are repeated to be drawn
  // more often.
  const std::string bytes = "aZ ,,,0123456789-\\\t\x82\x7f";
  const auto text = [&] {
    // Up to 89 bytes, so a single text can reach past a step of 64.
    std::string t(random() % 90, 'a');
    for (char& c : t) c = random() % 8 == 0 ? bytes[random() % bytes.size()] : 'a' + random() % 26;
    // One bad byte in any text rules out the whole line, so two texts in three are cleaned;
    // otherwise few lines with many texts would have a row made. Commas, digits and minus signs
    // stay.
    if (random() % 3 != 0) {
      for (char& c : t) c = (c < ' ' || c > '~' || c == '\\') ? 'q' : c;
    }
    return "\"" + t + "\"";
  };
  // The first six print just as they are written. The last four don't, as 007 prints as 7 and -0
  // as 0, so their lines must be left.
  const std::string heights[] = {"0", "7", "-5", "12", "32767", "-32768", "007", "-0", "00", "-05"};
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    for (const FieldKind kind : kFieldKinds<View>) {
      // Every field adds at least one byte, so the line is empty only before the first.
      if (!line.empty()) line += ",";
      line += kind == FieldKind::kInteger ? heights[random() % std::size(heights)] : text();
    }
    line += "\r\n";
    // A failure leaves only this function; the caller still goes on to the next kind of record.
    ASSERT_EQ(RowOfLineFault<View>(line), "") << line;
  }
}

TEST(UsualLineRowRandomTest, AgreesWithThePrinterOnSortAndCulturalLines) {
  if (!MakesRowsOfUsualLines()) GTEST_SKIP() << "the processor has no AVX-512 VBMI2";
  CheckRandomLines<SortRecordView>(1);
  CheckRandomLines<CulturalRecordView>(2);
}

TEST(UsualLineRowRandomTest, LeavesALineWithoutItsLineEnd) {
  // Text already there shows that a refusal leaves the output as it was.
  std::string out = "x";
  EXPECT_FALSE(AppendTsvRowOfUsualLine("\"a\",1,\"b\",\"c\",\"d\"\n", out));
  EXPECT_EQ(out, "x");
}

}  // namespace
}  // namespace verdant
