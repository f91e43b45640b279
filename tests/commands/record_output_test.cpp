/*
 * Holds the bytes printed as tsv, csv and json to expected text made without the printer. Rows go
 * through Printed, which takes one printer from its header to its finish and returns all it wrote.
 * Fixed cases compare that with literals, while random texts are compared with a row that
 * RowAsPrinted builds a byte at a time by the rules in ByteAsPrinted. Texts go in as code page 437
 * and come out as UTF-8, so one byte of input may be several of output. The names of the formats
 * are checked as well.
 */
#include "commands/record_output.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "charset/cp437.hpp"

namespace verdant {
namespace {

// Used for the header and again for the fields of each row, so the two agree in names and order.
constexpr std::array<std::string_view, 2> kNames{"Names", "Height"};

// The output for rows of a name and a height, in a format.
std::string Printed(OutputFormat format, const std::vector<std::pair<std::string, int>>& rows) {
  std::ostringstream out;
  RecordPrinter printer(out, format, kNames);
  for (const auto& [names, height] : rows) {
    // The name is a text field without a number; the height is a number beside an empty text. The
    // cast is needed because braces refuse to narrow an int, and a height outside 16 bits would
    // not keep its value.
    const std::array<PrintedField, 2> fields{{
        {kNames[0], names, std::nullopt},
        {kNames[1], {}, static_cast<std::int16_t>(height)},
    }};
    printer.Row(fields);
  }
  // Must come before the text is taken: the closing bracket of json can be written only once no
  // more rows will follow.
  printer.Finish();
  return out.str();
}

struct FormatCase {
  const char* name;
  OutputFormat format;
  std::vector<std::pair<std::string, int>> rows;
  // The whole output, header and line ends included.
  std::string expected;
};

class RecordOutputTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RecordOutputTest, PrintsTheHeaderAndEachRowInTheFormat) {
  EXPECT_EQ(Printed(GetParam().format, GetParam().rows), GetParam().expected);
}

// Byte 130 is é in code page 437, 26 a right arrow, 27 a left arrow.
const std::string kAwkward = std::string("a\tb\nc\rd\\e,f\"g ") + "\x82\x1a\x1b";

// The quote in kAwkward shows how the formats differ: tsv leaves it bare, csv doubles it and
// quotes the field, and json puts a backslash before it. Tabs and line ends stay raw inside the
// csv quotes but become escapes in the other two. With no rows, tsv and csv still print their
// header.
INSTANTIATE_TEST_SUITE_P(
    Formats, RecordOutputTest,
    ::testing::Values(
        FormatCase{"TsvEmpty", OutputFormat::kTsv, {}, "Names\tHeight\n"},
        FormatCase{"CsvEmpty", OutputFormat::kCsv, {}, "Names,Height\r\n"},
        FormatCase{"JsonEmpty", OutputFormat::kJson, {}, "[]\n"},
        FormatCase{"TsvRows",
                   OutputFormat::kTsv,
                   {{"Tulip", 18}, {"", -32768}},
                   "Names\tHeight\nTulip\t18\n\t-32768\n"},
        FormatCase{"TsvEscapes",
                   OutputFormat::kTsv,
                   {{kAwkward, 0}},
                   "Names\tHeight\na\\tb\\nc\\rd\\\\e,f\"g \xC3\xA9\xE2\x86\x92\xE2\x86\x90\t0\n"},
        FormatCase{"CsvPlainFieldsUnquoted",
                   OutputFormat::kCsv,
                   {{"Tulip", 18}},
                   "Names,Height\r\nTulip,18\r\n"},
        FormatCase{
            "CsvQuotesWhatNeedsIt",
            OutputFormat::kCsv,
            {{kAwkward, 0}},
            "Names,Height\r\n\"a\tb\nc\rd\\e,f\"\"g \xC3\xA9\xE2\x86\x92\xE2\x86\x90\",0\r\n"},
        FormatCase{
            "JsonRows",
            OutputFormat::kJson,
            {{"Tulip", 18}, {"Lily", 4}},
            "[\n{\"Names\":\"Tulip\",\"Height\":18},\n{\"Names\":\"Lily\",\"Height\":4}\n]\n"},
        FormatCase{"JsonEscapes",
                   OutputFormat::kJson,
                   {{kAwkward, 0}},
                   "[\n{\"Names\":\"a\\tb\\nc\\rd\\\\e,f\\\"g "
                   "\xC3\xA9\xE2\x86\x92\xE2\x86\x90\",\"Height\":0}\n]\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputFormatNamed, KnowsTheThreeNamesExactly) {
  EXPECT_EQ(OutputFormatNamed("tsv"), OutputFormat::kTsv);
  EXPECT_EQ(OutputFormatNamed("csv"), OutputFormat::kCsv);
  EXPECT_EQ(OutputFormatNamed("json"), OutputFormat::kJson);
  EXPECT_EQ(OutputFormatNamed("JSON"), std::nullopt);
  EXPECT_EQ(OutputFormatNamed(""), std::nullopt);
}

// No byte of a file reaches a terminal as a control: every byte below 32
// but tab and the line ends, and byte 127, comes out as a glyph.
TEST(RecordOutput, NoControlByteButTabAndLineEndsComesOut) {
  std::string every_byte;
  // The counter is an int because an unsigned char would wrap to 0 after 255 and the loop would
  // never end.
  for (int byte = 1; byte < 256; ++byte) every_byte.push_back(static_cast<char>(byte));
  for (const OutputFormat format : {OutputFormat::kTsv, OutputFormat::kCsv, OutputFormat::kJson}) {
    const std::string out = Printed(format, {{every_byte, 1}});
    for (const char c : out) {
      // Where char is signed, the bytes of UTF-8 sequences are negative and would be taken for
      // control bytes without this.
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 32 ? byte != 127 : (c == '\t' || c == '\n' || c == '\r'))
          << "byte " << int{byte} << " in format " << static_cast<int>(format);
    }
  }
}

// Each byte as the formats write it, one at a time: the plain rule that
// the printer's runs of plain bytes are held to.
std::string ByteAsPrinted(unsigned char byte, OutputFormat format) {
  // Csv has no backslash escapes; the only byte it changes for the format's sake is the quote,
  // which it doubles.
  const bool escapes = format != OutputFormat::kCsv;
  if (escapes) {
    switch (byte) {
      case '\t':
        return "\\t";
      case '\n':
        return "\\n";
      case '\r':
        return "\\r";
      case '\\':
        return "\\\\";
      case '"':
        if (format == OutputFormat::kJson) return "\\\"";
        break;
      default:
        break;
    }
  } else if (byte == '"') {
    return "\"\"";
  }
  // Only csv gets here with a tab or a line end, since the other formats have returned an escape
  // for them above.
  if (byte == '\t' || byte == '\n' || byte == '\r' || (byte >= 0x20 && byte < 0x7F)) {
    return std::string(1, static_cast<char>(byte));
  }
  // What is left are the other control bytes, 127 and the high bytes: 130, for one, becomes the
  // two bytes C3 A9.
  return std::string(cp437::Utf8(byte));
}

std::string RowAsPrinted(const std::string& text, OutputFormat format) {
  std::string field;
  for (const char c : text) field += ByteAsPrinted(static_cast<unsigned char>(c), format);
  switch (format) {
    case OutputFormat::kTsv:
      return "Names\tHeight\n" + field + "\t7\n";
    case OutputFormat::kCsv:
      // Looks at the text as given, before quotes are doubled. A tab or a backslash alone brings
      // no quotes, while a"b comes out as "a""b".
      if (text.find_first_of(",\"\r\n") != std::string::npos) field = "\"" + field + "\"";
      return "Names,Height\r\n" + field + ",7\r\n";
    case OutputFormat::kJson:
      return "[\n{\"Names\":\"" + field + "\",\"Height\":7}\n]\n";
  }
  return {};
}

// Texts of long plain runs broken by every kind of byte that is not plain,
// at every place: the runs appended whole must come out as byte by byte.
TEST(RecordOutput, RunsOfPlainBytesComeOutAsEachByteWould) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Up to 7 pieces, each a run of 0 to 39 of one letter with a random byte after it about half
    // the time. No pieces gives the empty text, and empty runs can put special bytes side by side.
    const int pieces = static_cast<int>(random() % 8);
    for (int piece = 0; piece < pieces; ++piece) {
      text.append(random() % 40, static_cast<char>('A' + random() % 26));
      if (random() % 2) text.push_back(static_cast<char>(random() % 256));
    }
    for (const OutputFormat format :
         {OutputFormat::kTsv, OutputFormat::kCsv, OutputFormat::kJson}) {
      ASSERT_EQ(Printed(format, {{text, 7}}), RowAsPrinted(text, format))
          << ::testing::PrintToString(text) << " in format " << static_cast<int>(format);
    }
  }
}

}  // namespace
}  // namespace verdant
