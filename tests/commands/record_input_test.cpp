// The input reader of add against the printer of the commands: what one
// prints, the other reads back as the same records, in every format and
// from input handed over a byte at a time; and where a refusal is placed.
#include "commands/record_input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "commands/record_output.hpp"
#include "format/records.hpp"
#include "support/printed_records.hpp"

namespace verdant {
namespace {

constexpr OutputFormat kFormats[] = {OutputFormat::kTsv, OutputFormat::kCsv, OutputFormat::kJson};

using testing::PrintedRecords;

// Reads every record, the bytes handed over block bytes at a time.
template <typename Record>
std::vector<Record> ReadBack(const std::string& bytes, OutputFormat format, std::size_t block) {
  std::size_t at = 0;
  // Each call hands over the least of what the reader asks for, the block and what is left. Ten
  // bytes in blocks of 7 go over as 7, 3 and then 0, if the reader asks for at least 7 each time;
  // from the end on the count stays 0.
  InputBytes input([&](char* into, std::size_t most) {
    const std::size_t count = std::min({most, block, bytes.size() - at});
    std::copy_n(bytes.data() + at, count, into);
    at += count;
    return count;
  });
  RecordInput<Record> reader(input, format);
  std::vector<Record> records;
  Record record;
  while (reader.Next(record)) records.push_back(record);
  return records;
}

// Texts of every byte a data file's text may hold but byte 0 (which
// prints as a blank) and byte 26 (which ends the data), and of the bytes
// each format escapes or quotes.
std::string RandomText(std::mt19937& random) {
  // Built once, on the first call. The eight bytes listed first come again in the loop, so each of
  // them is drawn twice as often as any other byte.
  static const std::string kBytes = [] {
    std::string bytes = "\t\r\n\\\",' ";
    for (int byte = 1; byte < 256; ++byte) {
      if (byte != 26) bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
  }();
  // The length is 0 to 11, so empty fields are tried too.
  std::string text(random() % 12, ' ');
  for (char& c : text) c = kBytes[random() % kBytes.size()];
  return text;
}

TEST(RecordInput, ReadsBackWhatTheCommandsPrintInEveryFormat) {
  // A fixed seed makes a failure come back on the next run.
  std::mt19937 random(25);
  std::vector<SortRecord> sorts(40);
  std::vector<CulturalRecord> culturals(40);
  for (SortRecord& record : sorts) {
    ForEachField(record, [&](const auto&, auto& value) {
      // The untaken branch must be dropped at compile time, since a text can't be assigned to a
      // Height. The type of value is a reference, which has to be stripped before it is compared.
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::int16_t>) {
        // The cast keeps the low 16 bits, so negative Heights are drawn as well as positive ones.
        value = static_cast<std::int16_t>(random());
      } else {
        value = RandomText(random);
      }
    });
  }
  for (CulturalRecord& record : culturals) {
    ForEachField(record, [&](const auto&, auto& value) { value = RandomText(random); });
  }
  for (const OutputFormat format : kFormats) {
    // Blocks of 1 split every escape, line end and UTF-8 sequence between calls; blocks of 7 split
    // them at shifting places. The last size is more than all the printed text, so only the
    // reader's own requests limit a call.
    for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
      SCOPED_TRACE(::testing::Message()
                   << "format " << static_cast<int>(format) << ", block " << block);
      EXPECT_EQ(ReadBack<SortRecord>(PrintedRecords(sorts, format), format, block), sorts);
      EXPECT_EQ(ReadBack<CulturalRecord>(PrintedRecords(culturals, format), format, block),
                culturals);
    }
  }
}

struct RefusedCase {
  const char* name;
  OutputFormat format;
  // Lines and elements count from 1; element is 0 in the cases that are not json.
  std::string input;
  std::uint64_t line;
  std::uint64_t element;
  std::string what;
};

class RecordInputRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RecordInputRefuses, AtTheLineAndElementOfTheFault) {
  const RefusedCase& c = GetParam();
  try {
    // Blocks of 3 bytes make the reader keep its count of lines and elements across many calls.
    ReadBack<SortRecord>(c.input, c.format, 3);
    FAIL() << "the input was taken";
  } catch (const InputProblem& problem) {
    EXPECT_EQ(problem.line, c.line);
    EXPECT_EQ(problem.element, c.element);
    EXPECT_EQ(problem.what, c.what);
  }
}

const std::string kTsvHeader = "LightColorSeason\tHeight\tNames\tUses\tClass\n";
const std::string kJsonRecord =
    R"({"LightColorSeason":"Sun","Height":3,"Names":"Rose","Uses":"Bed","Class":"BULB"})";

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordInputRefuses,
    ::testing::Values(
        RefusedCase{
            "CsvQuotedLineEndsCountAsLines", OutputFormat::kCsv,
            "LightColorSeason,Height,Names,Uses,Class\r\n\"a\r\nb\",1,c,d,e\r\nx,y,c,d,e\r\n", 4, 0,
            "Height 'y' is not a whole number"},
        RefusedCase{"TsvEscapeAtTheLineEnd", OutputFormat::kTsv, kTsvHeader + "a\t1\tb\tc\td\\\n",
                    2, 0,
                    "a backslash before the line's end, where the output writes only \\t, \\n, "
                    "\\r and \\\\"},
        RefusedCase{"JsonSecondElementOnItsLine", OutputFormat::kJson,
                    "[\n" + kJsonRecord + ",\n\n  " +
                        std::string(kJsonRecord).replace(kJsonRecord.find('3'), 1, "99999") +
                        "\n]\n",
                    4, 2, "Height 99999 is out of range: a Height is from -32768 to 32767"},
        RefusedCase{"JsonLoneHalfOfASurrogatePair", OutputFormat::kJson,
                    "[" + std::string(R"({"Names":"\ud800x")") + "}]", 1, 1,
                    "a \\u escape of half a character that no other half follows"},
        RefusedCase{"Utf8CutShort", OutputFormat::kTsv, kTsvHeader + "a\t1\tb\xc3\tc\td\n", 2, 0,
                    "Names holds \\xc3, which begins no UTF-8 character"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace verdant
