// The skim held to the plain reader and to the search key: the records it
// skims, where it stops and the records it reports, over hand-made cases at
// the places a block kernel is most easily wrong (a block's last and first
// bytes, the edges of the integers' range, bytes the key folds and does
// not) and over many random files of records, some with a byte replaced,
// put in or taken out. Built twice: over the kernels this processor runs,
// and over the word-at-a-time ones.
#include "scan/record_skim.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/record_reading.hpp"
#include "skim_reference.hpp"

namespace verdant {
namespace {

using testing::kCulturalRecordKinds;
using testing::kSortRecordKinds;
using testing::PaddedBytes;
using testing::SkimDifference;
using IntegerRange = std::pair<int, int>;

// Paddings full of what means something to a record and to the keys the
// cases look for, and one of NULs.
const std::string kPaddings[] = {"\",\r\n-7\"TULIPtulip\xe9zq", std::string(1, '\0')};

std::string SortLine(std::string_view first, std::string_view height, std::string_view names,
                     std::string_view uses = "Border", std::string_view kind = "BULB") {
  const auto quoted = [](std::string_view text) { return '"' + std::string(text) + '"'; };
  return quoted(first) + "," + std::string(height) + "," + quoted(names) + "," + quoted(uses) +
         "," + quoted(kind) + "\r\n";
}

const std::string kUsualLine = SortLine("Sun", "12", "Tulip");

std::string UsualLines(std::size_t count) {
  std::string lines;
  for (std::size_t i = 0; i < count; ++i) lines += kUsualLine;
  return lines;
}

// A usual line of exactly size bytes, its first text grown to fit.
std::string SortLineOfSize(std::size_t size) {
  const std::size_t least = SortLine("", "12", "Tulip").size();
  return SortLine(std::string(size - least, 'x'), "12", "Tulip");
}

std::string CulturalLine(std::string_view text_of_each) {
  std::string line;
  for (std::size_t field = 0; field < kCulturalRecordKinds.size(); ++field) {
    line += (field == 0 ? "\"" : ",\"") + std::string(text_of_each) + '"';
  }
  return line + "\r\n";
}

// One hand-made case: bytes and what to skim of them for, and how many
// records the plain reader reads of them, which tells what the case shows.
struct SkimCase {
  std::string name;
  std::string_view kinds;
  std::string bytes;
  std::size_t plain_records;
  std::string key = "";
  std::optional<IntegerRange> range = std::nullopt;
  std::size_t start = 0;
  std::size_t cut = std::string::npos;  // npos: the bytes' end
  std::size_t end = std::string::npos;
};

void AddBlockBoundaryCases(std::vector<SkimCase>& cases) {
  // A first line of these sizes puts its CR, its LF and the next record's
  // opening quote at a block's last and first bytes.
  for (const std::size_t size : {61, 62, 63, 64, 65, 66, 127, 128, 129}) {
    cases.push_back({.name = "FirstLineOf" + std::to_string(size),
                     .kinds = kSortRecordKinds,
                     .bytes = SortLineOfSize(size) + UsualLines(2),
                     .plain_records = 3,
                     .key = "tulip",
                     .range = IntegerRange{12, 12}});
  }
  // The key of the second record across the bytes 63 and 64.
  for (const std::size_t size : {58, 59, 60, 61, 62, 63}) {
    cases.push_back({.name = "KeyAcrossBlocksAfter" + std::to_string(size),
                     .kinds = kSortRecordKinds,
                     .bytes = SortLineOfSize(size) + SortLine("LILIES", "9", "Tulip"),
                     .plain_records = 2,
                     .key = "lilies"});
  }
  // A comma, a CR, an LF, a CR LF and two quotes inside a text at bytes 62
  // to 65.
  const std::string_view insides[] = {",", "\r", "\n", "\r\n", "\"\""};
  for (std::size_t inside = 0; inside < std::size(insides); ++inside) {
    for (const std::size_t before : {61, 62, 63}) {
      const std::string text = std::string(before, 'x') + std::string(insides[inside]) + "x";
      cases.push_back(
          {.name = "InsideText" + std::to_string(inside) + "AtByte" + std::to_string(1 + before),
           .kinds = kSortRecordKinds,
           .bytes = SortLine(text, "1", "A") + kUsualLine,
           .plain_records = insides[inside] == "\"\"" ? 0u : 2u,
           .key = "xa"});
    }
  }
}

// Integers of five digits and more across bytes 63 and 64 of a block.
void AddIntegerAcrossBlocksCases(std::vector<SkimCase>& cases) {
  const std::size_t before_height = std::string_view("\"\",").size();
  for (const std::string_view height : {"99999", "123456", "12345", "-1234", "-0"}) {
    for (std::size_t at = 59; at <= 64; ++at) {
      const std::string first(at - before_height, 'x');
      cases.push_back({.name = "Height" + std::string(height.substr(0, 1) == "-" ? "Minus" : "") +
                               std::string(height.substr(height.front() == '-' ? 1 : 0)) + "At" +
                               std::to_string(at),
                       .kinds = kSortRecordKinds,
                       .bytes = SortLine(first, height, "Tulip") + UsualLines(4),
                       .plain_records = height.size() > 5 || height == "99999" ? 0u : 5u,
                       .key = "tulip"});
    }
  }
}

// Heights of one to four digits whose first byte is a block's bytes 58 to
// 65, and whose record ends in the next block, each in a range that takes
// it or one that takes an integer of another length with its first digit:
// the range is looked for as a key is, by each integer's first digit and
// length, which the bytes after a block's last few do not tell.
void AddRangeAcrossBlocksCases(std::vector<SkimCase>& cases) {
  struct InRange {
    std::string_view name;
    std::string_view height;
    IntegerRange range;
  };
  const InRange heights[] = {
      {"7", "7", {7, 7}},
      {"35", "35", {35, 35}},
      {"123", "123", {123, 123}},
      {"1234", "1234", {1234, 1234}},
      {"Minus12", "-12", {-12, -12}},
      {"1234Of100s", "1234", {100, 199}},
      {"123Of1000s", "123", {1000, 1999}},
      {"35Of3s", "35", {3, 3}},
  };
  const std::size_t before_height = std::string_view("\"\",").size();
  for (const InRange& height : heights) {
    for (std::size_t at = 58; at <= 65; ++at) {
      const std::string first(at - before_height, 'x');
      cases.push_back({.name = "InRange" + std::string(height.name) + "At" + std::to_string(at),
                       .kinds = kSortRecordKinds,
                       .bytes = SortLine(first, height.height, "Tulip") + UsualLines(4),
                       .plain_records = 5,
                       .key = "tulip",
                       .range = height.range});
    }
  }
}

void AddIntegerCases(std::vector<SkimCase>& cases) {
  struct Height {
    std::string_view name;
    std::string_view text;
    bool read;
  };
  const Height heights[] = {
      {"MinusZero", "-0", true},
      {"FiveZeros", "00000", true},
      {"Largest", "32767", true},
      {"Smallest", "-32768", true},
      {"FourNines", "9999", true},
      {"One", "1", true},
      {"PastLargest", "32768", false},
      {"PastSmallest", "-32769", false},
      {"FiveNines", "99999", false},
      {"SixDigits", "123456", false},
      {"SixZeros", "000000", false},
      {"MinusAlone", "-", false},
      {"Empty", "", false},
      {"TwoMinuses", "--1", false},
      {"MinusAfter", "1-", false},
      {"Plus", "+1", false},
      {"SpaceBefore", " 1", false},
      {"Hex", "0x1", false},
      {"Point", "1.5", false},
      {"Quoted", "\"1\"", false},
  };
  for (const Height& height : heights) {
    cases.push_back({.name = "Height" + std::string(height.name),
                     .kinds = kSortRecordKinds,
                     .bytes = UsualLines(4) + SortLine("Sun", height.text, "Tulip") + UsualLines(4),
                     .plain_records = height.read ? 9u : 4u,
                     .key = "tulip",
                     .range = IntegerRange{0, 0}});
  }
}

void AddRestartCases(std::vector<SkimCase>& cases) {
  // A five-digit Height is left to the record reads and the block kernel
  // goes on after its record, again and again.
  std::string lines;
  for (int run = 0; run < 4; ++run) lines += UsualLines(5) + SortLine("Sun", "32767", "Tulip");
  cases.push_back({.name = "FiveDigitHeightsAmongMany",
                   .kinds = kSortRecordKinds,
                   .bytes = lines + UsualLines(5),
                   .plain_records = 29,
                   .key = "tulip",
                   .range = IntegerRange{32767, 32767}});
  // No byte before a record's first tells that it begins with a text, as
  // the kinds have it: where the skim starts, and where the block kernel
  // goes on after a five-digit Height.
  const std::string integer_first = "12,34,\"Tulip\",\"Border\",\"BULB\"\r\n";
  cases.push_back({.name = "IntegerForFirstTextAtStart",
                   .kinds = kSortRecordKinds,
                   .bytes = integer_first + UsualLines(4),
                   .plain_records = 0});
  cases.push_back(
      {.name = "IntegerForFirstTextAfterFiveDigitHeight",
       .kinds = kSortRecordKinds,
       .bytes = SortLine(std::string(40, 'x'), "32767", "Tulip") + integer_first + UsualLines(4),
       .plain_records = 1});
  const std::string cultural = CulturalLine("a");
  cases.push_back({.name = "IntegerForFirstCulturalTextAtStart",
                   .kinds = kCulturalRecordKinds,
                   .bytes = "7" + cultural.substr(std::string_view("\"a\"").size()) + cultural,
                   .plain_records = 0});
  cases.push_back({.name = "FiveDigitHeightsThenAFault",
                   .kinds = kSortRecordKinds,
                   .bytes = lines + "\"Sun\",1,,\"a\",\"b\"\r\n" + UsualLines(5),
                   .plain_records = 24,
                   .key = "tulip"});
}

void AddFormCases(std::vector<SkimCase>& cases) {
  // Four usual lines on either side put the odd one in a block whole
  // before the end, where the block kernel alone proves it.
  const auto after_usual = [&](std::string name, std::string odd_line, std::size_t read = 4) {
    cases.push_back({.name = std::move(name),
                     .kinds = kSortRecordKinds,
                     .bytes = UsualLines(4) + odd_line + UsualLines(4),
                     .plain_records = read,
                     .key = "sun",
                     .range = IntegerRange{12, 12}});
  };
  after_usual("UsualLines", kUsualLine, 9);
  after_usual("EmptyTexts", "\"\",0,\"\",\"\",\"\"\r\n", 9);
  after_usual("CommaCrLfInTexts", "\"a,b\",7,\"c\rd\",\"e\nf\",\"g\r\nh\"\r\n", 9);
  after_usual("QuoteInText", "\"S\"un\",12,\"Tulip\",\"Border\",\"BULB\"\r\n");
  after_usual("DoubledQuote", "\"S\"\"un\",12,\"Tulip\",\"Border\",\"BULB\"\r\n");
  after_usual("NoCommaAfterText", "\"Sun\"12,\"Tulip\",\"Border\",\"BULB\"\r\n");
  after_usual("NoCommaAfterInteger", "\"Sun\",12\"Tulip\",\"Border\",\"BULB\"\r\n");
  after_usual("TextAfterInteger", "\"Sun\",12\"x\",\"Tulip\",\"Border\",\"BULB\"\r\n");
  after_usual("CarriageReturnAfterInteger", "\"Sun\",12\r,\"Tulip\",\"Border\",\"BULB\"\r\n");
  after_usual("FieldTooMany", "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\",\"X\"\r\n");
  after_usual("FieldTooFew", "\"Sun\",12,\"Tulip\",\"BULB\"\r\n");
  after_usual("TextForInteger", "\"Sun\",\"12\",\"Tulip\",\"Border\",\"BULB\"\r\n");
  after_usual("IntegerForText", "\"Sun\",12,13,\"Border\",\"BULB\"\r\n");
  after_usual("IntegerLast", "\"Sun\",12,\"Tulip\",\"Border\",7\r\n");
  after_usual("EmptyField", "\"Sun\",12,,\"Border\",\"BULB\"\r\n");
  after_usual("EmptyLastField", "\"Sun\",12,\"Tulip\",\"Border\",\r\n");
  after_usual("BareWord", "\"Sun\",12,Tulip,\"Border\",\"BULB\"\r\n");
  after_usual("SpaceAfterComma", "\"Sun\", 12,\"Tulip\",\"Border\",\"BULB\"\r\n");
  after_usual("SpaceAfterText", "\"Sun\" ,12,\"Tulip\",\"Border\",\"BULB\"\r\n");
  after_usual("LineFeedAlone", "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\"\n");
  after_usual("CarriageReturnAlone", "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\"\r");
  after_usual("CarriageReturnTwice", "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\"\r\r\n");
  after_usual("LetterForCarriageReturn", "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\"x\n");
  after_usual("LineFeedFirst", "\n" + kUsualLine);
  after_usual("CommaFirst", "," + kUsualLine);
  std::string many_fields;
  for (int field = 0; field < 70; ++field) many_fields += field == 66 ? "7," : "\"a\",";
  after_usual("IntegerAfterManyFields", many_fields + "\"a\"\r\n");
  after_usual("TextOpenToTheEnd", "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\r\n");
  cases.push_back({.name = "NoLineEndAtEnd",
                   .kinds = kSortRecordKinds,
                   .bytes = kUsualLine + "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\"",
                   .plain_records = 1});
  cases.push_back({.name = "CarriageReturnAtEnd",
                   .kinds = kSortRecordKinds,
                   .bytes = kUsualLine + "\"Sun\",12,\"Tulip\",\"Border\",\"BULB\"\r",
                   .plain_records = 1});
  cases.push_back({.name = "Nothing", .kinds = kSortRecordKinds, .bytes = "", .plain_records = 0});
  cases.push_back({.name = "StartAfterOtherBytes",
                   .kinds = kSortRecordKinds,
                   .bytes = "\"x\r\n" + UsualLines(2),
                   .plain_records = 2,
                   .key = "sun",
                   .start = 4});
}

void AddCutAndEndCases(std::vector<SkimCase>& cases) {
  const std::size_t line = kUsualLine.size();
  const auto three_lines = [&](std::string name, std::size_t cut, std::size_t end,
                               std::size_t read) {
    cases.push_back({.name = std::move(name),
                     .kinds = kSortRecordKinds,
                     .bytes = UsualLines(3),
                     .plain_records = read,
                     .key = "tulip",
                     .range = IntegerRange{12, 12},
                     .cut = cut,
                     .end = end});
  };
  three_lines("CutInSecondRecord", line + 5, std::string::npos, 2);
  three_lines("CutAtSecondRecord", line, std::string::npos, 1);
  three_lines("CutAfterFirstByte", 1, std::string::npos, 1);
  three_lines("CutAtStart", 0, std::string::npos, 0);
  three_lines("EndInThirdRecord", std::string::npos, 2 * line + 9, 2);
  three_lines("EndBeforeLastLineFeed", std::string::npos, 3 * line - 1, 2);
  three_lines("EndAfterSecondRecord", std::string::npos, 2 * line, 2);
  three_lines("EndInFirstKey", std::string::npos, 10, 0);
  three_lines("CutAndEndInSecondRecord", line + 3, line + 9, 1);
}

void AddKeyCases(std::vector<SkimCase>& cases) {
  const auto lines = [&](std::string name, std::string bytes, std::string key) {
    cases.push_back({.name = std::move(name),
                     .kinds = kSortRecordKinds,
                     .bytes = std::move(bytes),
                     .plain_records = 3,
                     .key = std::move(key)});
  };
  lines("KeyInOneFieldOnly", kUsualLine + SortLine("Sun", "3", "Lily") + kUsualLine, "lily");
  lines("KeyAcrossFields", kUsualLine + SortLine("Sun", "3", "TU", "LIP") + kUsualLine, "tulip");
  lines("KeyWithQuoteAndComma", UsualLines(3), "n\",1");
  lines("KeyCaseMixed", kUsualLine + SortLine("Sun", "3", "tUlIp") + kUsualLine, "TuLiP");
  lines("KeyHighBytesExact",
        SortLine("\xe9t\xc9", "1", "a") + SortLine("\xc9T\xe9", "1", "a") + kUsualLine,
        "\xe9T\xc9");
  lines("KeyHighByteNotFolded",
        SortLine("\xe9", "1", "a") + SortLine("\xc9", "1", "a") + kUsualLine, "\xc9");
  lines("KeyBracketNotFolded", SortLine("{`", "1", "a") + SortLine("[@", "1", "a") + kUsualLine,
        "[@");
  lines("KeyBracketNotFoldedInTheMiddle",
        SortLine("ab{c", "1", "a") + SortLine("ab[c", "1", "a") + kUsualLine, "AB[C");
  lines("KeyBracketNotFoldedAfterTwoBytes",
        SortLine("ab{}", "1", "a") + SortLine("ab[]", "1", "a") + kUsualLine, "AB[]");
  lines("KeyOfOneByte", kUsualLine + SortLine("Sun", "3", "Ziz") + kUsualLine, "z");
  lines("KeyOfTwoBytes", kUsualLine + SortLine("Sun", "3", "zq") + kUsualLine, "ZQ");
  lines("KeyAcrossRecords", UsualLines(3), "b\"\r\n\"s");
  lines("KeyAtTheVeryEnd", UsualLines(3), "ulb\"\r\n");
  // The padding begins with a quote and a comma, which these keys run into
  // after the last line feed, as they do into the next line after the others.
  lines("KeyOfTwoIntoPadding", UsualLines(3), "\n\"");
  // The key stands at a line feed in a text and at the record's own after
  // it, in one block: the record's is the one reported.
  lines("KeyFromALineFeedInATextAndTheRecordsOwn",
        SortLine("Sun", "3", "a\n") + kUsualLine + kUsualLine, "\n\"");
  lines("KeyIntoPadding", UsualLines(3), "\n\",");
  lines("KeyLongerThanARecord", UsualLines(3), std::string(200, 'x'));
  lines("KeyNowhere", UsualLines(3), "zzqx");
  lines("KeyIntegerDigits", kUsualLine + SortLine("Sun", "-345", "a") + kUsualLine, "-34");
  // Records that hold the key one in three, among those that hold its
  // first and last bytes where it would stand but not its second, or not
  // its third: many enough that the key's second byte is looked for too,
  // after the first of them.
  std::string many;
  constexpr std::size_t kManyRecords = 90;
  for (std::size_t i = 0; i < kManyRecords; ++i) {
    const std::string_view names[] = {"Tulipa", "tBlipa", "TuXip"};
    many += SortLine("Sun", "3", names[i % std::size(names)]);
  }
  cases.push_back({.name = "KeyInManyRecordsBesideItsFirstAndLastBytes",
                   .kinds = kSortRecordKinds,
                   .bytes = many,
                   .plain_records = kManyRecords,
                   .key = "TULIP"});
  // Or held by one record alone, among many that hold only its first and
  // last bytes where it would stand.
  std::string marked;
  for (std::size_t i = 0; i < kManyRecords; ++i) {
    marked += SortLine("Sun", "3", i == 2 * kManyRecords / 3 ? "Primrose" : "Rate, Ride");
  }
  cases.push_back({.name = "KeyAmongManyRecordsOfItsFirstAndLastBytes",
                   .kinds = kSortRecordKinds,
                   .bytes = marked,
                   .plain_records = kManyRecords,
                   .key = "ROSE"});
}

// A NUL or a byte 26 ends the data: the skim stops before the record that
// holds it, wherever it stands in a block, though the plain reader would
// read on over one in a text.
void AddEndOfDataCases(std::vector<SkimCase>& cases) {
  for (const char end_byte : {'\0', '\x1a'}) {
    const std::string byte_name = end_byte == '\0' ? "Nul" : "EndMark";
    for (const std::size_t at : {0, 1, 62, 63, 64, 65, 127}) {
      const std::string text = std::string(at, 'x') + end_byte + "x";
      cases.push_back({.name = byte_name + "InSecondRecordAtByte" + std::to_string(at + 1),
                       .kinds = kSortRecordKinds,
                       .bytes = kUsualLine + SortLine(text, "1", "A") + kUsualLine,
                       .plain_records = 3,
                       .key = "xa",
                       .range = IntegerRange{1, 1}});
    }
    for (const std::size_t size : {63, 64, 65}) {
      cases.push_back({.name = byte_name + "AfterFirstLineOf" + std::to_string(size),
                       .kinds = kSortRecordKinds,
                       .bytes = SortLineOfSize(size) + end_byte + kUsualLine,
                       .plain_records = 1,
                       .key = "tulip"});
    }
    // The key stands only across the end of the data.
    cases.push_back({.name = byte_name + "EndsAKeyThatStandsAcrossIt",
                     .kinds = kSortRecordKinds,
                     .bytes = UsualLines(2) + end_byte + kUsualLine,
                     .plain_records = 2,
                     .key = std::string("BULB\"\r\n") + end_byte});
    cases.push_back({.name = byte_name + "IsTheKey",
                     .kinds = kSortRecordKinds,
                     .bytes = UsualLines(2) + end_byte + kUsualLine,
                     .plain_records = 2,
                     .key = std::string(1, end_byte)});
  }
}

void AddCulturalCases(std::vector<SkimCase>& cases) {
  const std::string usual = CulturalLine("Rock, garden\r\nbed");
  const auto after_usual = [&](std::string name, std::string odd_line, std::size_t read) {
    cases.push_back({.name = std::move(name),
                     .kinds = kCulturalRecordKinds,
                     .bytes = usual + odd_line + usual,
                     .plain_records = read,
                     .key = "garden"});
  };
  after_usual("CulturalLines", CulturalLine(""), 3);
  after_usual("CulturalFieldTooMany", "\"x\"," + usual, 1);
  after_usual("CulturalFieldTooFew", CulturalLine("x").substr(4), 1);
  std::string with_integer = CulturalLine("x");
  with_integer.replace(0, 3, "7");
  after_usual("CulturalInteger", with_integer, 1);
  cases.push_back({.name = "CulturalLinesAsSort",
                   .kinds = kSortRecordKinds,
                   .bytes = usual,
                   .plain_records = 0});
  cases.push_back({.name = "SortLinesAsCultural",
                   .kinds = kCulturalRecordKinds,
                   .bytes = UsualLines(2),
                   .plain_records = 0});
}

std::vector<SkimCase> HandCases() {
  std::vector<SkimCase> cases;
  AddBlockBoundaryCases(cases);
  AddIntegerCases(cases);
  AddIntegerAcrossBlocksCases(cases);
  AddRangeAcrossBlocksCases(cases);
  AddFormCases(cases);
  AddRestartCases(cases);
  AddCutAndEndCases(cases);
  AddKeyCases(cases);
  AddEndOfDataCases(cases);
  AddCulturalCases(cases);
  return cases;
}

// Each case with no filter, with its key, with its range and with both.
std::vector<SkimFilter> FiltersOf(const SkimCase& skim_case) {
  return {
      {}, {skim_case.key, std::nullopt}, {"", skim_case.range}, {skim_case.key, skim_case.range}};
}

std::string DifferenceOver(const PaddedBytes& bytes, std::size_t start, std::size_t cut,
                           std::size_t end, std::string_view kinds, const SkimFilter& filter) {
  return SkimDifference(bytes.At(start), bytes.At(std::min(cut, bytes.Size())),
                        bytes.At(std::min(end, bytes.Size())), kinds, filter);
}

class SkimHandMade : public ::testing::TestWithParam<SkimCase> {};

TEST_P(SkimHandMade, SkimsAsThePlainReaderReads) {
  const SkimCase& skim_case = GetParam();
  for (const std::string& padding : kPaddings) {
    const PaddedBytes bytes(skim_case.bytes, padding);
    const std::size_t end = std::min(skim_case.end, bytes.Size());
    const std::vector<testing::PlainRecord> plain = testing::ReadPlainly(
        bytes.At(skim_case.start), bytes.At(std::min(skim_case.cut, bytes.Size())), bytes.At(end),
        testing::FieldKindsOf(skim_case.kinds));
    ASSERT_EQ(plain.size(), skim_case.plain_records) << "the case is not what its name says";
    for (const SkimFilter& filter : FiltersOf(skim_case)) {
      EXPECT_EQ(DifferenceOver(bytes, skim_case.start, skim_case.cut, end, skim_case.kinds, filter),
                "")
          << "key \"" << filter.folded_key << "\", range "
          << (filter.integer_range ? "given" : "none");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SkimHandMade, ::testing::ValuesIn(HandCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Random files.

// Texts hold letters of both cases, digits, bytes above 127 and now and then
// a comma, a CR or an LF; integers are drawn from those the usual form takes
// at its edges.
constexpr std::string_view kTextBytes =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -/.,\xe9\xc9\x80\xff";
constexpr std::string_view kRareTextBytes = ",\r\n";
// And now and then one at or past those edges, or no integer at all.
constexpr std::string_view kOddIntegers[] = {"32768", "-32769", "123456", "-",  "",   "--1",
                                             "1-",    "99999",  "-1234",  "+1", " 1", "-32768"};
constexpr std::string_view kIntegers[] = {"0",   "-0", "00000", "7",      "42",    "-42",
                                          "999", "-9", "32767", "-32768", "12345", "-1234"};
// What a mutation puts in: the bytes that mean something to a record.
// A NUL and a byte 26 among them, where the data ends.
constexpr std::string_view kMutationBytes("\"\r\n,-09aZ\xe9 \0\x1a", 13);
const std::optional<IntegerRange> kRanges[] = {
    std::nullopt,         IntegerRange{12, 12},       IntegerRange{0, 0},
    IntegerRange{-1, 1},  IntegerRange{32767, 32767}, IntegerRange{-32768, -32768},
    IntegerRange{5, 4},   IntegerRange{-100, 100},    IntegerRange{INT_MIN, INT_MAX},
    IntegerRange{42, 999}};

using Random = std::mt19937;

std::size_t Below(Random& random, std::size_t count) { return random() % count; }

std::string RandomText(Random& random) {
  // Most texts are short; a few run over a whole block.
  const std::size_t size = Below(random, 8) == 0 ? 60 + Below(random, 90) : Below(random, 24);
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    const bool rare = Below(random, 40) == 0;
    const std::string_view from = rare ? kRareTextBytes : kTextBytes;
    text += from[Below(random, from.size())];
  }
  return text;
}

std::string RandomFile(Random& random, std::string_view kinds, std::size_t records) {
  std::string file;
  for (std::size_t record = 0; record < records; ++record) {
    for (std::size_t field = 0; field < kinds.size(); ++field) {
      if (field > 0) file += ',';
      if (kinds[field] == 'I') {
        file += Below(random, 12) == 0 ? kOddIntegers[Below(random, std::size(kOddIntegers))]
                                       : kIntegers[Below(random, std::size(kIntegers))];
      } else {
        file += '"' + RandomText(random) + '"';
      }
    }
    file += "\r\n";
  }
  return file;
}

void Mutate(Random& random, std::string& file) {
  const char byte = kMutationBytes[Below(random, kMutationBytes.size())];
  const std::size_t at = Below(random, file.size() + 1);
  switch (Below(random, 3)) {
    case 0:
      if (at < file.size()) file[at] = byte;
      break;
    case 1:
      file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), byte);
      break;
    default:
      if (at < file.size()) file.erase(at, 1);
  }
}

// A key that the file holds, its letters' cases changed at random, most of
// the time, or one it most likely does not hold.
std::string RandomKey(Random& random, const std::string& file) {
  if (file.empty() || Below(random, 4) == 0) return Below(random, 2) == 0 ? "" : "zzqx";
  const std::size_t size = 1 + Below(random, 6);
  const std::size_t at = Below(random, file.size());
  std::string key = file.substr(at, size);
  for (char& byte : key) {
    if (Below(random, 2) == 0 && std::isalpha(static_cast<unsigned char>(byte))) byte ^= 0x20;
  }
  return key;
}

// A place in the file, most often its end.
std::size_t RandomPlace(Random& random, const std::string& file) {
  return Below(random, 2) == 0 ? file.size() : Below(random, file.size() + 1);
}

constexpr int kRandomFiles = 3000;

void ExpectRandomFilesSkimmed(std::string_view kinds, unsigned seed) {
  Random random(seed);
  for (int file_number = 0; file_number < kRandomFiles; ++file_number) {
    std::string file = RandomFile(random, kinds, 1 + Below(random, 24));
    const std::size_t mutations = Below(random, 4);
    for (std::size_t i = 0; i < mutations; ++i) Mutate(random, file);
    const PaddedBytes bytes(file, kPaddings[file_number % std::size(kPaddings)]);
    const std::size_t end = RandomPlace(random, file);
    const std::size_t cut = RandomPlace(random, file);
    const std::string key = RandomKey(random, file);
    const SkimFilter filter{key, kRanges[Below(random, std::size(kRanges))]};
    const std::string difference = DifferenceOver(bytes, 0, cut, end, kinds, filter);
    ASSERT_EQ(difference, "") << "file " << file_number << " cut " << cut << " end " << end
                              << " key \"" << filter.folded_key << "\"";
  }
}

TEST(SkimRandomFiles, SortRecordsSkimAsThePlainReaderReads) {
  ExpectRandomFilesSkimmed(kSortRecordKinds, 1);
}

TEST(SkimRandomFiles, CulturalRecordsSkimAsThePlainReaderReads) {
  ExpectRandomFilesSkimmed(kCulturalRecordKinds, 2);
}

// Forms the skim does not take are left to the plain reader whole.
TEST(SkimForms, ThoseNotTakenAreNotSkimmed) {
  const std::string line = "\"a\",7\r\n";
  const PaddedBytes bytes(line, kPaddings[0]);
  const std::vector<FieldKind> integer_last = {FieldKind::kText, FieldKind::kInteger};
  const std::vector<FieldKind> too_many(65, FieldKind::kText);
  for (const auto& field_kinds : {integer_last, too_many, std::vector<FieldKind>{}}) {
    const SkimResult result = SkimRecords(bytes.At(0), bytes.At(line.size()), bytes.At(line.size()),
                                          field_kinds, {}, [](const char*, std::uint32_t) {});
    EXPECT_EQ(result.stop, bytes.At(0));
    EXPECT_EQ(result.records, 0u);
  }
}

}  // namespace
}  // namespace verdant
