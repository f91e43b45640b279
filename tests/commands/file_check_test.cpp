/*
 * Tests the check of the two data files in layers that share a few small text builders.
 * LineScanner is first fed bytes directly, and its findings and mended bytes are compared; then
 * CheckDataFiles runs on a temporary folder, and its printed report and exit status are compared;
 * last come the runs that mend, where the files, their backups and the names in the folder are
 * compared with what was there before. Expected places are byte offsets worked out from the
 * builders' line lengths, so a change to what SortLine writes shifts many of the numbers below.
 */
#include "commands/file_check.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/fatal.hpp"
#include "commands/file_mend.hpp"
#include "commands/line_scan.hpp"
#include "data/data_files.hpp"
#include "data/file_errors.hpp"
#include "data/records.hpp"
#include "support/record_copies.hpp"
#include "support/temp_folder.hpp"

namespace verdant {

// For the failure messages of the tests.
void PrintTo(const Finding& finding, std::ostream* out) {
  *out << "{kind " << static_cast<int>(finding.kind) << ", line " << finding.place.line << ", byte "
       << finding.place.byte << ", count " << finding.count
       << (finding.mendable ? ", mendable}" : "}");
}

namespace {

using testing::ReadAllRecords;
using testing::TempFolder;
namespace fs = std::filesystem;

constexpr std::string_view kCrLf = "\r\n";
// The field forms of a sort record, five to a line with the number second. The scan helpers take
// them by default, so only the tests of the cultural file name their forms.
constexpr auto& kSortForms = kFieldForms<SortRecord>;

// ---------------------------------------------------------------------------
// Files to check

// Plant n's sort line, its texts quoted as the program writes them or bare.
std::string SortLine(int n, bool quoted = true, std::string_view end = kCrLf) {
  // Quoting adds eight bytes, two for each of the four texts; the number stays bare either way.
  // For a one-digit n the line is 36 bytes quoted and 28 bare, CR LF included.
  const std::string q = quoted ? "\"" : "";
  const std::string number = std::to_string(n);
  return q + "Sun" + q + "," + number + "," + q + "Plant " + number + q + "," + q + "Bedding" + q +
         "," + q + "BULB" + q + std::string(end);
}

// Plant n's cultural line: fifteen quoted texts.
std::string CulturalLine(int n, std::string_view end = kCrLf) {
  std::string line = "\"Plant " + std::to_string(n) + "\"";
  // The plant's name is field 1, so the notes start at 2 and the line ends with the fifteenth
  // field.
  for (int field = 2; field <= 15; ++field) line += ",\"note " + std::to_string(field) + "\"";
  return line + std::string(end);
}

// Numbers the plants from 1, so the lines keep one length only up to nine of them; from 10 on the
// number, which appears twice, makes each line two bytes longer.
std::string SortLines(int count, std::string_view end = kCrLf) {
  std::string lines;
  for (int n = 1; n <= count; ++n) lines += SortLine(n, true, end);
  return lines;
}

std::string CulturalLines(int count, std::string_view end = kCrLf) {
  std::string lines;
  for (int n = 1; n <= count; ++n) lines += CulturalLine(n, end);
  return lines;
}

// ---------------------------------------------------------------------------
// The scan alone

class CollectedFindings : public FindingSink {
 public:
  void Found(const Finding& finding) override { all.push_back(finding); }
  void FoundUnlisted(FindingKind kind, bool mendable, std::uint64_t count) override {
    unlisted.push_back({kind, {0, 0}, count, mendable});
  }
  std::vector<Finding> all;
  std::vector<Finding> unlisted;
};

// Keeps the mended copy in memory. The scan may take back bytes it has already written, through
// CutBackTo, so Bytes() is the final result only after Finish.
class MendedString : public MendedBytes {
 public:
  void Write(std::string_view bytes) override { bytes_.append(bytes); }
  std::uint64_t Size() const override { return bytes_.size(); }
  void CutBackTo(std::uint64_t size) override { bytes_.resize(size); }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Holds the listed findings and the mended bytes. What the sink collected as unlisted is not
// carried over, so a test that needs those counts has to drive LineScanner itself.
struct Scanned {
  std::vector<Finding> findings;
  std::string mended;
};

// The bytes scanned in pieces of the given size (0: whole).
Scanned ScanInPieces(std::string_view bytes, std::size_t piece,
                     std::span<const FieldForm> forms = kSortForms) {
  CollectedFindings findings;
  MendedString mended;
  LineScanner scanner(forms, findings, &mended);
  if (piece == 0) piece = std::max<std::size_t>(bytes.size(), 1);
  // The last piece may be shorter, since substr stops at the end of the bytes. Empty input is not
  // fed at all and reaches the scanner through Finish alone.
  for (std::size_t at = 0; at < bytes.size(); at += piece) scanner.Feed(bytes.substr(at, piece));
  // Some findings depend on nothing more following, such as blank lines after the last record or a
  // missing final line end, so the results are read only after this call.
  scanner.Finish();
  return {findings.all, mended.Bytes()};
}

// The scan's findings and mended bytes, the same whatever pieces the bytes
// come in: a CR LF or a quote split between two reads is no different.
Scanned Scan(std::string_view bytes, std::span<const FieldForm> forms = kSortForms) {
  const Scanned whole = ScanInPieces(bytes, 0, forms);
  // Pieces of one byte split each pair of bytes there is; 2 and 7 move the splits to other places
  // in the lines. The result for the whole text is the reference, and it is the one the callers
  // compare with their expected values.
  for (const std::size_t piece : {1, 2, 7}) {
    const Scanned pieces = ScanInPieces(bytes, piece, forms);
    EXPECT_EQ(pieces.findings, whole.findings) << "in pieces of " << piece;
    EXPECT_EQ(pieces.mended, whole.mended) << "in pieces of " << piece;
  }
  return whole;
}

// A fault made in one line of three, which the check finds at that line.
struct LineFault {
  const char* name;
  // Gets a sound line that ends in CR LF and returns the bytes to put in its place, which may be
  // more than one line. A plain function pointer is enough because the lambdas in the table
  // capture nothing.
  std::string (*make)(const std::string& line);
  FindingKind kind;
  std::uint64_t count;  // kBytesAfterTheMark: the bytes after the byte 26
  bool mendable;
  std::size_t byte_in_line = 0;  // where the finding is, from the line's start
  // An unclosed quote would be closed by the first quote of a later line, so that fault is tried
  // among bare lines only.
  bool quoted_lines_too = true;  // false: the other lines hold no quote
};
// Stands for a count that depends on where the fault lies in the file; the test replaces it with
// the real number before comparing. All bits set is a value no fault in the table has as its own
// count.
constexpr std::uint64_t kBytesAfterTheMark = ~std::uint64_t{0};

// Drops two bytes without looking at them, so the text must end in CR LF. Given a line that ends
// in LF alone, it would also cut the last byte of the last field.
std::string WithoutLineEnd(const std::string& line) { return line.substr(0, line.size() - 2); }
// The comma after the number: it is at byte 7 in a quoted line and at byte 5 in a bare one, for a
// one-digit plant.
std::size_t SecondComma(const std::string& line) { return line.find(',', line.find(',') + 1); }

// What count means depends on the kind. For too few or too many fields it is the number found, 4
// or 7 against the 5 expected; for a line of blanks it is the number of blanks, 3 for space, tab,
// space; for an overflow it is the field's index from 0, so 1 is Height, which the report prints
// as field 2.
const LineFault kLineFaults[] = {
    {"LfAlone", [](const std::string& line) { return WithoutLineEnd(line) + "\n"; },
     FindingKind::kLineEndInLfAlone, 0, true},
    {"OneFieldFewer",
     [](const std::string& line) { return line.substr(0, line.rfind(',')) + "\r\n"; },
     FindingKind::kFewerFields, 4, false},
    {"TwoFieldsMore", [](const std::string& line) { return WithoutLineEnd(line) + ",x,y\r\n"; },
     FindingKind::kMoreFields, 7, false},
    {"HeightOfFiveDigits",
     [](const std::string& line) {
       // Keeps the text up to and including the first comma and goes on from the second one, so
       // only the number is exchanged. 40000 has five digits like 32767 but lies past it.
       return line.substr(0, line.find(',') + 1) + "40000" + line.substr(SecondComma(line));
     },
     FindingKind::kOverflow, 1, false},
    {"EmptyLineBefore", [](const std::string& line) { return "\r\n" + line; },
     FindingKind::kEmptyLine, 0, false},
    {"BlanksLineBefore", [](const std::string& line) { return " \t \r\n" + line; },
     FindingKind::kEmptyLine, 3, false},
    {"EndMarkBefore", [](const std::string& line) { return "\x1a" + line; },
     FindingKind::kHiddenAfterEndMark, kBytesAfterTheMark, false},
    {"QuoteNeverClosed",
     [](const std::string& line) {
       std::string open = line;
       // Puts the quote right after the second comma, at the start of the third field. A quote
       // inside a bare text would not open anything, as the case QuoteInsideABareText shows.
       return open.insert(SecondComma(line) + 1, "\"");
     },
     FindingKind::kOpenQuote, 0, false, /*byte_in_line=*/6 /* after Sun,1, */,
     /*quoted_lines_too=*/false},
};

struct LineFaultCase {
  LineFault fault;
  bool quoted;
  int position;  // of the faulty line, from 0
};

class LineFaultTest : public ::testing::TestWithParam<LineFaultCase> {};

TEST_P(LineFaultTest, IsFoundAtItsLineAndNothingElse) {
  const auto& [fault, quoted, position] = GetParam();
  std::string file;
  FilePlace place;
  for (int n = 1; n <= 3; ++n) {
    if (n == position + 1) {
      place = {static_cast<std::uint64_t>(n), file.size() + fault.byte_in_line};
      file += fault.make(SortLine(n, quoted));
    } else {
      file += SortLine(n, quoted);
    }
  }
  // The byte 26 itself is not counted. Put before the first of three quoted lines, it makes a file
  // of 109 bytes, and 109 - 0 - 1 leaves 108 hidden.
  const std::uint64_t count =
      fault.count == kBytesAfterTheMark ? file.size() - place.byte - 1 : fault.count;
  const std::vector<Finding> expected{{fault.kind, place, count, fault.mendable}};
  EXPECT_EQ(Scan(file).findings, expected);

  TempFolder folder;
  folder.Write(kSortFileName, file);
  // The other file gets one sound line, so that the exit status 1 can come only from the sort
  // file.
  folder.Write(kCulturalFileName, CulturalLine(1));
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(CheckDataFiles(folder.Path(), false, out, err), 1);
  // Only the start of the report is compared. Further lines may follow for the same fault, because
  // the folder's check also reports where reading the records stops.
  EXPECT_TRUE(out.str().starts_with("bulbs2.dat:" + std::to_string(place.line) + ": byte " +
                                    std::to_string(place.byte) + ": "))
      << out.str();
}

// Gives each fault three positions in quoted and in bare lines, except the open quote, which gets
// the bare ones only: 7 x 2 x 3 + 3 = 45 cases.
std::vector<LineFaultCase> AllLineFaultCases() {
  std::vector<LineFaultCase> cases;
  for (const LineFault& fault : kLineFaults) {
    for (const bool quoted : {true, false}) {
      if (quoted && !fault.quoted_lines_too) continue;
      for (int position = 0; position < 3; ++position) cases.push_back({fault, quoted, position});
    }
  }
  return cases;
}

std::string LineFaultCaseName(const ::testing::TestParamInfo<LineFaultCase>& info) {
  static constexpr std::array<const char*, 3> kPositions{"First", "Middle", "Last"};
  // Builds names such as LfAloneInFirstQuotedLine. The parts are letters only because a test name
  // may not hold blanks or punctuation, and together they are unique, as the framework requires.
  return std::string(info.param.fault.name) + "In" + kPositions[info.param.position] +
         (info.param.quoted ? "QuotedLine" : "BareLine");
}

INSTANTIATE_TEST_SUITE_P(FirstMiddleAndLastLine, LineFaultTest,
                         ::testing::ValuesIn(AllLineFaultCases()), LineFaultCaseName);

// Files with what only the end of the data can show, or nothing at all.
struct FileCase {
  const char* name;
  std::string bytes;
  std::vector<Finding> findings;
};

class FileScanTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileScanTest, FindsWhatTheFileShows) {
  EXPECT_EQ(Scan(GetParam().bytes).findings, GetParam().findings);
}

// The plants 1 to 3 have one-digit numbers, which is what makes the lines equally long and 3 *
// kLine, byte 108, the end of the file.
const std::string kThreeLines = SortLines(3);  // 36 bytes a line
constexpr std::uint64_t kLine = 36;
// One record on three lines, as an editor counts them.
const std::string kLineEndsInQuotes = "\"a\r\nb\",1,\"c\nd\",\"e\",\"f\"\r\n";

// Offsets follow from the pieces. After the 108 bytes of records, an empty line takes 2 bytes and
// a line of space, tab, CR LF takes 4, so the three blank lines start at 108, 110 and 114. A
// missing final line end is placed at the start of the last line, not at the end of the file. A
// byte 26 that is the last byte hides nothing and is no finding.
INSTANTIATE_TEST_SUITE_P(
    Files, FileScanTest,
    ::testing::Values(
        FileCase{"Clean", kThreeLines, {}}, FileCase{"Empty", "", {}},
        FileCase{"QuotedTextsHoldingCommasAndLineEnds",
                 "\"Sun, Part Sun\",1,\"a\r\nb, "
                 "c\",\"x,\ny\",\"BULB\"\r\n\"Shade\",-2,\"\",\"\",\"\"\r\n",
                 {}},
        FileCase{"QuoteInsideABareText", "Sun,1,5\" pot,Bedding,BULB\r\n", {}},
        FileCase{"BlanksAroundFields", " \"Sun\" , 1 ,\"a\",  \"b\" ,\"BULB\"  \r\n", {}},
        FileCase{"LineEndsInCrAlone", SortLines(3, "\r"), {}},
        FileCase{"EndMarkAsLastByte", kThreeLines + "\x1a", {}},
        FileCase{"EmptyLineAfterTheLastRecord",
                 kThreeLines + "\r\n",
                 {{FindingKind::kBlankAfterRecords, {4, 3 * kLine}, 0, true}}},
        FileCase{"BlanksAfterTheLastRecord",
                 kThreeLines + "   ",
                 {{FindingKind::kBlankAfterRecords, {4, 3 * kLine}, 3, true}}},
        FileCase{"EmptyAndBlankLinesAfterTheLastRecord",
                 kThreeLines + "\r\n \t\r\n\n",
                 {{FindingKind::kBlankAfterRecords, {4, 3 * kLine}, 0, true},
                  {FindingKind::kBlankAfterRecords, {5, 3 * kLine + 2}, 2, true},
                  {FindingKind::kBlankAfterRecords, {6, 3 * kLine + 6}, 0, true}}},
        FileCase{"OnlyEmptyLines",
                 "\r\n\r\n",
                 {{FindingKind::kBlankAfterRecords, {1, 0}, 0, true},
                  {FindingKind::kBlankAfterRecords, {2, 2}, 0, true}}},
        // The reader takes the empty line as the short record's Class: it
        // is part of the data, and stays.
        FileCase{"EmptyLineAfterAShortLastLine",
                 SortLines(1) + "\"Sun\",2,\"a\",\"b\"\r\n\r\n",
                 {{FindingKind::kFewerFields, {2, kLine}, 4, false},
                  {FindingKind::kEmptyLine, {3, kLine + 17}, 0, false}}},
        FileCase{"NoCrLfAfterTheLastRecord",
                 WithoutLineEnd(kThreeLines),
                 {{FindingKind::kNoFinalLineEnd, {3, 2 * kLine}, 0, true}}},
        FileCase{"LfAloneAfterAShortLine",
                 SortLines(1) + "\"Sun\",2,\"a\"\n" + SortLine(3),
                 {{FindingKind::kFewerFields, {2, kLine}, 3, false},
                  {FindingKind::kLineEndInLfAlone, {2, kLine}, 0, false}}},
        FileCase{"EndMarkInsideALine",
                 SortLines(1) + "\"Sun\",2\x1a,\"a\"\r\n",
                 {{FindingKind::kFewerFields, {2, kLine}, 2, false},
                  {FindingKind::kHiddenAfterEndMark, {2, kLine + 7}, 6, false}}},
        FileCase{"QuoteNeverClosedInTheLastField",
                 SortLines(2) + "\"Sun\",3,\"a\",\"b\",\"BULB\r\n",
                 {{FindingKind::kOpenQuote, {3, 2 * kLine + 16}, 0, false}}},
        FileCase{
            "LineNumbersCountTheLineEndsInsideQuotes",
            kLineEndsInQuotes + SortLine(2) + "\r\n",
            {{FindingKind::kBlankAfterRecords, {5, kLineEndsInQuotes.size() + kLine}, 0, true}}}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.name; });

// Each lone LF is both an empty line and a line end in LF alone, so the two kinds fill up side by
// side. With 20 listed per kind, the 50 line feeds give 40 listed findings and leave 30 of each
// kind to be counted.
TEST(FileScan, ListsTheFirstLinesOfALongRunOfEmptyLinesAndCountsTheRest) {
  CollectedFindings findings;
  LineScanner scanner(kSortForms, findings);
  scanner.Feed(SortLines(1) + std::string(2 * (kListedPerKind + 5), '\n') + SortLine(2));
  scanner.Finish();
  ASSERT_EQ(findings.all.size(), 2 * kListedPerKind);
  EXPECT_EQ(findings.all[0], (Finding{FindingKind::kEmptyLine, {2, kLine}, 0, false}));
  EXPECT_EQ(findings.all[1], (Finding{FindingKind::kLineEndInLfAlone, {2, kLine}, 0, false}));
  // The rest is 2 * (kListedPerKind + 5) - kListedPerKind, which is kListedPerKind + 10. Neither
  // kind is mendable here: the run has a record after it, so its lines are part of the data.
  const std::vector<Finding> unlisted{
      {FindingKind::kEmptyLine, {0, 0}, kListedPerKind + 10, false},
      {FindingKind::kLineEndInLfAlone, {0, 0}, kListedPerKind + 10, false}};
  EXPECT_EQ(findings.unlisted, unlisted);
}

TEST(FileScan, ReadsTheCulturalFileAsFifteenTexts) {
  EXPECT_EQ(Scan(CulturalLines(2), kFieldForms<CulturalRecord>).findings, std::vector<Finding>{});
  // The same bytes are judged by the forms passed in: a sound sort line has 5 fields, 10 fewer
  // than a cultural record.
  const std::vector<Finding> fewer{{FindingKind::kFewerFields, {1, 0}, 5, false}};
  EXPECT_EQ(Scan(SortLines(1), kFieldForms<CulturalRecord>).findings, fewer);
}

// The mended bytes of the scan, for what is mendable.
struct MendCase {
  const char* name;
  std::string bytes;
  std::string mended;
};

class ScanMendTest : public ::testing::TestWithParam<MendCase> {};

// Goes through Scan, so the mended bytes must also agree for all piece sizes, including those
// where the bytes to take back were written during an earlier Feed.
TEST_P(ScanMendTest, MendsWhatHasOneSoundReadingAndKeepsTheRest) {
  EXPECT_EQ(Scan(GetParam().bytes).mended, GetParam().mended);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScanMendTest,
    ::testing::Values(
        MendCase{"LfAlone", SortLines(3, "\n"), kThreeLines},
        MendCase{"LfAloneAfterABareLastField", SortLine(1, false, "\n") + SortLine(2, false, "\n"),
                 SortLine(1, false) + SortLine(2, false)},
        MendCase{"EmptyLinesAfterTheLastRecord", kThreeLines + "\r\n  \r\n\t\n ", kThreeLines},
        MendCase{"NoCrLfAfterTheLastRecord", WithoutLineEnd(kThreeLines), kThreeLines},
        MendCase{"AllThreeAndDataHiddenAfterAByte26",
                 SortLines(2, "\n") + WithoutLineEnd(SortLine(3)) + "\x1a" + "hidden\n\n",
                 kThreeLines + "\x1a" + "hidden\n\n"},
        MendCase{"EmptyLinesAmidTheRecordsStay", SortLine(1) + "\r\n\n" + SortLine(2, true, "\n"),
                 SortLine(1) + "\r\n\n" + SortLine(2)},
        MendCase{"LfAloneAfterAShortLineStays",
                 SortLine(1, true, "\n") + "\"Sun\",2\n" + SortLine(3, true, "\n"),
                 SortLine(1) + "\"Sun\",2\n" + SortLine(3)},
        MendCase{"EmptyLineAfterAShortLastLineStays", "\"Sun\",2,\"a\",\"b\"\r\n\r\n",
                 "\"Sun\",2,\"a\",\"b\"\r\n\r\n"},
        MendCase{"QuoteNeverClosedGetsNoLineEnd", SortLine(1) + "\"Sun\",3,\"a\",\"b\",\"BULB",
                 SortLine(1) + "\"Sun\",3,\"a\",\"b\",\"BULB"},
        MendCase{"OverflowStays", SortLine(1) + "\"Sun\",99999,\"a\",\"b\",\"c\"\r\n",
                 SortLine(1) + "\"Sun\",99999,\"a\",\"b\",\"c\"\r\n"}),
    [](const ::testing::TestParamInfo<MendCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The check of a folder, as the command prints it

struct Checked {
  int status;
  std::string out;
  std::string err;
};

// Runs the check as the command does and keeps the two streams apart: findings go to out, while
// the failure of a mend goes to err.
Checked Check(const fs::path& folder, bool fix = false) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = CheckDataFiles(folder, fix, out, err);
  return {status, out.str(), err.str()};
}

class CheckReportTest : public ::testing::Test {
 protected:
  // Starts each test from two sound files; a test then overwrites or removes just the one it is
  // about.
  void SetUp() override {
    folder_.Write(kSortFileName, kThreeLines);
    folder_.Write(kCulturalFileName, CulturalLines(3));
  }
  TempFolder folder_;
};

TEST_F(CheckReportTest, CleanFilesReportNothingAndExitZero) {
  const Checked checked = Check(folder_.Path());
  EXPECT_EQ(checked.out,
            "bulbs2.dat: 3 records, no findings\n"
            "bulbs.dat: 3 records, no findings\n");
  EXPECT_EQ(checked.status, 0);
  EXPECT_EQ(checked.err, "");
}

// Runs on the sample folder, whose path the build supplies as a macro, and ignores the files SetUp
// wrote. Both of its files must hold 82 records.
TEST_F(CheckReportTest, TheSampleDatabaseReportsNothing) {
  const Checked checked = Check(VERDANT_SAMPLE_FOLDER);
  EXPECT_EQ(checked.out,
            "bulbs2.dat: 82 records, no findings\n"
            "bulbs.dat: 82 records, no findings\n");
  EXPECT_EQ(checked.status, 0);
}

// Each case: the sort file's bytes and the lines its check prints.
struct ReportCase {
  const char* name;
  std::string bytes;
  std::string report;
};

class SortFileReportTest : public CheckReportTest,
                           public ::testing::WithParamInterface<ReportCase> {};

TEST_P(SortFileReportTest, NamesFileLineAndByteOfEachFindingAndWhereTheProgramStops) {
  folder_.Write(kSortFileName, GetParam().bytes);
  const Checked checked = Check(folder_.Path());
  // The sort file is reported first, so the cultural file's line closes the output. Comparing the
  // whole text also catches a line too many.
  EXPECT_EQ(checked.out, GetParam().report + "bulbs.dat: 3 records, no findings\n");
  EXPECT_EQ(checked.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SortFileReportTest,
    ::testing::Values(
        ReportCase{"EmptyLineAfterTheLastRecord", kThreeLines + "\r\n",
                   "bulbs2.dat:4: byte 108: an empty line after the last record (mendable)\n"
                   "bulbs2.dat:4: byte 110: Input past end of file in record 4: the data ends "
                   "here, inside the record\n"
                   "bulbs2.dat: 3 records, 2 findings, 1 of them mendable by check --fix\n"},
        ReportCase{"LfAloneInTheMiddle", SortLine(1) + SortLine(2, true, "\n") + SortLine(3),
                   "bulbs2.dat:2: byte 36: the line ends in LF alone, not CR LF (mendable)\n"
                   "bulbs2.dat: 3 records, 1 finding, 1 of them mendable by check --fix\n"},
        ReportCase{"HeightOutOfRange",
                   SortLine(1) + "\"Sun\",40000,\"a\",\"b\",\"c\"\r\n" + SortLine(3),
                   "bulbs2.dat:2: byte 36: field 2, Height, is outside -32768 to 32767: reading "
                   "it ends the program with Overflow\n"
                   "bulbs2.dat:2: byte 36: Overflow in record 2, which starts on this line: the "
                   "program stops in it\n"
                   "bulbs2.dat: 1 record, 2 findings\n"},
        ReportCase{"HeightOutOfRangeAfterAShortLine",
                   "\"Sun\",1,\"a\",\"b\"\r\n\"c\"\r\n\"Sun\",-40000,\"a\",\"b\",\"c\"\r\n",
                   "bulbs2.dat:1: byte 0: the line holds 4 fields, a record has 5: the reader "
                   "takes the rest from the next line\n"
                   "bulbs2.dat:2: byte 17: the line holds 1 field, a record has 5: the reader "
                   "takes the rest from the next line\n"
                   "bulbs2.dat:3: byte 22: field 2, Height, is outside -32768 to 32767: reading "
                   "it ends the program with Overflow\n"
                   "bulbs2.dat: Overflow in record 2: the program stops in it (the lines before "
                   "it do not each hold one record, so where it starts is not told)\n"
                   "bulbs2.dat: 1 record, 4 findings\n"},
        ReportCase{"HeightOutOfRangeAfterLfAlone",
                   SortLine(1, true, "\n") + "\"Sun\",40000,\"a\",\"b\",\"c\"\r\n",
                   "bulbs2.dat:1: byte 0: the line ends in LF alone, not CR LF (mendable)\n"
                   "bulbs2.dat:2: byte 35: field 2, Height, is outside -32768 to 32767: reading "
                   "it ends the program with Overflow\n"
                   "bulbs2.dat: Overflow in record 2: the program stops in it (the lines before "
                   "it do not each hold one record, so where it starts is not told)\n"
                   "bulbs2.dat: 1 record, 3 findings, 1 of them mendable by check --fix\n"},
        ReportCase{"OneFieldMore", SortLine(1) + WithoutLineEnd(SortLine(2)) + ",\"x\"\r\n",
                   "bulbs2.dat:2: byte 36: the line holds 6 fields, a record has 5: the reader "
                   "takes the 1 after them as the next record's first\n"
                   "bulbs2.dat:2: byte 76: Input past end of file in record 3: the data ends "
                   "here, inside the record\n"
                   "bulbs2.dat: 2 records, 2 findings\n"},
        ReportCase{"DataHiddenAfterAByte26", SortLines(2) + "\x1a" + SortLine(3),
                   "bulbs2.dat:3: byte 72: byte 26 ends the data here: the 36 bytes after it "
                   "are never read\n"
                   "bulbs2.dat: 2 records, 1 finding\n"},
        ReportCase{"QuoteNeverClosed", SortLine(1) + "\"Sun\",2,\"a\",\"b\",\"BULB",
                   "bulbs2.dat:2: byte 52: this double quote opens a text that is never closed: "
                   "the reader takes the rest of the data into it\n"
                   "bulbs2.dat: 2 records, 1 finding\n"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

// A folder under the file's name exists but cannot be read as a file, so the message differs from
// the one for a missing file. The failure counts as one finding, and the other file is still
// checked.
TEST_F(CheckReportTest, AFolderInPlaceOfTheFileIsAnAccessError) {
  fs::remove(folder_.Path() / kSortFileName);
  fs::create_directory(folder_.Path() / kSortFileName);
  const Checked checked = Check(folder_.Path());
  EXPECT_EQ(checked.out,
            "bulbs2.dat: Path/File access error\n"
            "bulbs2.dat: not read, 1 finding\n"
            "bulbs.dat: 3 records, no findings\n");
  EXPECT_EQ(checked.status, 1);
}

TEST_F(CheckReportTest, AMissingFileIsReportedAndTheOtherStillChecked) {
  fs::remove(folder_.Path() / kCulturalFileName);
  // One blank and no line end: the blank line starts at byte 108, and the data runs out one byte
  // later, at 109. The unreadable cultural file must not keep this report from being printed.
  folder_.Write(kSortFileName, kThreeLines + " ");
  const Checked checked = Check(folder_.Path());
  EXPECT_EQ(checked.out,
            "bulbs2.dat:4: byte 108: a line of blanks after the last record (mendable)\n"
            "bulbs2.dat:4: byte 109: Input past end of file in record 4: the data ends here, "
            "inside the record\n"
            "bulbs2.dat: 3 records, 2 findings, 1 of them mendable by check --fix\n"
            "bulbs.dat: File not found\n"
            "bulbs.dat: not read, 1 finding\n");
  EXPECT_EQ(checked.status, 1);
}

TEST_F(CheckReportTest, ListsTheFirstFindingsOfAKindAndCountsTheRest) {
  const int lines = kListedPerKind + 3;
  folder_.Write(kCulturalFileName, CulturalLines(lines, "\n"));
  const Checked checked = Check(folder_.Path());
  std::istringstream report(checked.out);
  std::vector<std::string> printed;
  for (std::string line; std::getline(report, line);) {
    // The colon in the prefix matters: lines of bulbs2.dat do not start this way, so only the
    // cultural file's report is kept.
    if (line.starts_with("bulbs.dat:")) printed.push_back(line);
  }
  // The listed findings, then one line for the end of the data and one for the totals: 20 + 2. The
  // 23 lines give 23 line-end findings, and with the failure in record 24 that makes 24, of which
  // 3 are not listed.
  ASSERT_EQ(printed.size(), kListedPerKind + 2);
  EXPECT_EQ(printed.front(),
            "bulbs.dat:1: byte 0: the line ends in LF alone, not CR LF (mendable)");
  EXPECT_TRUE(printed[kListedPerKind].find("Input past end of file in record 24") !=
              std::string::npos)
      << printed[kListedPerKind];
  EXPECT_EQ(printed.back(),
            "bulbs.dat: 23 records, 24 findings, 23 of them mendable by check --fix, 3 not listed "
            "above");
}

// ---------------------------------------------------------------------------
// check --fix

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Tells an untouched file from one replaced by a copy with equal bytes: a new file put under the
// same name has another inode, even though its content matches.
struct FileIdentity {
  ino_t inode;
  std::string bytes;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const TempFolder& folder, std::string_view name) {
  // The name is qualified below because stat is both a struct and a function. A failed call only
  // marks the test as failed and goes on, leaving the inode 0.
  struct stat status {};
  EXPECT_EQ(::stat((folder.Path() / name).c_str(), &status), 0);
  return {status.st_ino, folder.Read(name)};
}

// Each case: a file's bytes that only mendable faults spoil, and its bytes
// once mended.
struct FixCase {
  const char* name;
  std::string_view file_name;
  std::string bytes;
  std::string mended;
  // Searched for inside the output, so a row may give just the beginning of the line, as some do
  // by stopping before the backup's name.
  std::string said;  // the line --fix prints for the file
};

class FixTest : public ::testing::TestWithParam<FixCase> {
 protected:
  void SetUp() override {
    folder_.Write(kSortFileName, kThreeLines);
    folder_.Write(kCulturalFileName, CulturalLines(3));
    // Written last, so that it replaces one of the two sound files above with the case's spoiled
    // bytes.
    folder_.Write(GetParam().file_name, GetParam().bytes);
  }
  TempFolder folder_;
};

// Follows a mend to its end: the file holds the mended bytes, the first backup holds the original
// ones, a second check without fix is content, and the program's own reader then gets three
// records from each file. The last step shows that the mended form suits the reader and not only
// the scan.
TEST_P(FixTest, MendsTheFileKeepsTheOriginalAndLeavesNothingToReport) {
  const Checked fixed = Check(folder_.Path(), true);
  EXPECT_NE(fixed.out.find(GetParam().said), std::string::npos) << fixed.out;
  EXPECT_EQ(fixed.status, 0) << fixed.out;
  EXPECT_EQ(fixed.err, "");
  EXPECT_EQ(folder_.Read(GetParam().file_name), GetParam().mended);
  // BackupName with 0 gives the plain .bak name, which is free because each case starts in a new
  // folder.
  EXPECT_EQ(folder_.Read(BackupName(GetParam().file_name, 0)), GetParam().bytes);

  const Checked checked = Check(folder_.Path());
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out.find("mendable"), std::string::npos) << checked.out;
  // Every search reads every record.
  DataFiles files(folder_.Path());
  EXPECT_EQ(ReadAllRecords<SortRecord>(files).size(), 3u);
  EXPECT_EQ(ReadAllRecords<CulturalRecord>(files).size(), 3u);
}

// The number in the message counts lines, not bytes: the tail of CR LF, blank with CR LF, LF, and
// a single tab is four lines, the last without a line end. When several mends apply, the message
// lists them in a fixed order, with the line ends made CR LF first.
INSTANTIATE_TEST_SUITE_P(
    Mendable, FixTest,
    ::testing::Values(
        FixCase{"LfAlone", kSortFileName, SortLines(3, "\n"), kThreeLines,
                "bulbs2.dat: mended: 3 line ends in LF alone made CR LF; the original is kept as "
                "bulbs2.dat.bak\n"},
        FixCase{"LfAloneInTheCulturalFile", kCulturalFileName, CulturalLines(3, "\n"),
                CulturalLines(3), "bulbs.dat: mended: 3 line ends in LF alone made CR LF"},
        FixCase{"TrailingEmptyAndBlankLines", kSortFileName, kThreeLines + "\r\n \r\n\n\t",
                kThreeLines,
                "bulbs2.dat: mended: 4 empty or blank lines after the last record removed; the "
                "original is kept as bulbs2.dat.bak\n"},
        FixCase{"NoCrLfAfterTheLastRecord", kSortFileName, WithoutLineEnd(kThreeLines), kThreeLines,
                "bulbs2.dat: mended: CR LF added after the last record; the original is kept as "
                "bulbs2.dat.bak\n"},
        FixCase{"LfAloneAndNoCrLfAfterTheLastRecord", kSortFileName,
                SortLines(2, "\n") + WithoutLineEnd(SortLine(3)), kThreeLines,
                "bulbs2.dat: mended: 2 line ends in LF alone made CR LF, CR LF added after the "
                "last record; the original"},
        FixCase{"LfAloneAndBlanksAfterTheLastRecord", kSortFileName, SortLines(3, "\n") + "\r\n  ",
                kThreeLines,
                "bulbs2.dat: mended: 3 line ends in LF alone made CR LF, 2 empty or blank lines "
                "after the last record removed; the original"}),
    [](const ::testing::TestParamInfo<FixCase>& info) { return info.param.name; });

class FixFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write(kSortFileName, kThreeLines);
    folder_.Write(kCulturalFileName, CulturalLines(3));
  }
  fs::path SortPath() const { return folder_.Path() / kSortFileName; }
  TempFolder folder_;
};

// A sound file and three whose faults have no single right mend: a short line, data behind a byte
// 26 and an open quote. For these, neither the file's inode nor the folder's list of names may
// change, so an unneeded backup or copy would fail the test.
TEST_F(FixFolderTest, NothingIsWrittenWhenNothingIsMendable) {
  const std::string unmendable[] = {
      kThreeLines,
      SortLine(1) + "\"Sun\",2\r\n" + SortLine(3),
      SortLines(2) + "\x1a" + "hidden",
      SortLine(1) + "\"Sun\",2,\"open\r\n",
  };
  for (const std::string& bytes : unmendable) {
    folder_.Write(kSortFileName, bytes);
    // Taken after the write above, so that it describes the file exactly as the mend finds it.
    const FileIdentity before = IdentityOf(folder_, kSortFileName);
    const std::set<std::string> names = NamesIn(folder_.Path());
    const Checked fixed = Check(folder_.Path(), true);
    EXPECT_EQ(IdentityOf(folder_, kSortFileName), before);
    EXPECT_EQ(NamesIn(folder_.Path()), names);
    EXPECT_TRUE(fixed.out.starts_with("bulbs2.dat: nothing to mend\n")) << fixed.out;
  }
}

TEST_F(FixFolderTest, AMissingFileIsReportedNotCreated) {
  fs::remove(SortPath());
  const Checked fixed = Check(folder_.Path(), true);
  EXPECT_FALSE(fs::exists(SortPath()));
  EXPECT_TRUE(fixed.out.starts_with("bulbs2.dat: File not found\n")) << fixed.out;
  EXPECT_EQ(fixed.status, 1);
}

// The backup takes the first free name in the order .bak, .bak.1, .bak.2. The two earlier ones
// hold short marker texts, so an overwritten one would be noticed at once.
TEST_F(FixFolderTest, AnEarlierBackupIsNeverReplaced) {
  const std::string original = SortLines(3, "\n");
  folder_.Write(kSortFileName, original);
  folder_.Write("bulbs2.dat.bak", "first");
  folder_.Write("bulbs2.dat.bak.1", "second");
  const Checked fixed = Check(folder_.Path(), true);
  EXPECT_EQ(folder_.Read("bulbs2.dat.bak"), "first");
  EXPECT_EQ(folder_.Read("bulbs2.dat.bak.1"), "second");
  EXPECT_EQ(folder_.Read("bulbs2.dat.bak.2"), original);
  EXPECT_NE(fixed.out.find("the original is kept as bulbs2.dat.bak.2 (bulbs2.dat.bak was taken: "
                           "earlier backups are left as they are)\n"),
            std::string::npos)
      << fixed.out;
}

TEST_F(FixFolderTest, MendsWhatItCanAndLeavesTheRestAsItIs) {
  // The second line has two faults, a lone LF and a number out of range. The overflow keeps the
  // line from being touched, so its LF stays while the lines around it are mended.
  folder_.Write(kSortFileName, SortLine(1, true, "\n") + "\"Sun\",99999,\"a\",\"b\",\"c\"\n" +
                                   SortLine(3, true, "\n"));
  const Checked fixed = Check(folder_.Path(), true);
  EXPECT_EQ(folder_.Read(kSortFileName),
            SortLine(1) + "\"Sun\",99999,\"a\",\"b\",\"c\"\n" + SortLine(3));
  EXPECT_NE(fixed.out.find("bulbs2.dat:2: byte 36: field 2, Height"), std::string::npos);
  EXPECT_EQ(fixed.status, 1);
}

TEST_F(FixFolderTest, TheMendedFileHasTheOriginalsPermissions) {
  folder_.Write(kSortFileName, SortLines(3, "\n"));
  // Mode 0640 is an uncommon one for a new file, so the comparison can tell permissions carried
  // over from those a file gets by default. This matters because the mended file is a new one that
  // takes over the name.
  fs::permissions(SortPath(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Check(folder_.Path(), true);
  EXPECT_EQ(fs::status(SortPath()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A run of empty lines longer than the copy writes at once is cut off from
// the file, not only from what is still to be written.
TEST_F(FixFolderTest, CutsOffALongRunOfEmptyLines) {
  const std::uint64_t empty_lines = 40000;
  std::string bytes = kThreeLines;
  // Adds 80,000 bytes that all have to go again, leaving the 108 of the records.
  for (std::uint64_t i = 0; i < empty_lines; ++i) bytes += kCrLf;
  folder_.Write(kSortFileName, bytes);
  const Checked fixed = Check(folder_.Path(), true);
  EXPECT_EQ(folder_.Read(kSortFileName), kThreeLines);
  EXPECT_NE(fixed.out.find("mended: 40000 empty or blank lines after the last record removed"),
            std::string::npos)
      << fixed.out;
  EXPECT_EQ(fixed.status, 0);
}

// A file-size limit makes the copy's write fail as a full disk does (and
// would end the test with SIGXFSZ if the mend did not ignore it).
TEST_F(FixFolderTest, AFailedWriteLeavesTheFileAsItWasAndNoCopyBehind) {
  const std::string original = SortLines(3, "\n");
  folder_.Write(kSortFileName, original);
  const FileIdentity before = IdentityOf(folder_, kSortFileName);
  const std::set<std::string> names = NamesIn(folder_.Path());
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit is lowered to 10 bytes, well below the 108 the mended copy needs. The hard
  // limit stays as it was, which lets the process raise the soft one again afterwards.
  const struct rlimit small { 10, limit.rlim_max };
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit holds for the whole process, so nothing but the mend runs under it. It is put back
  // before the checks below, which could otherwise meet it when they write output to a file.
  const Checked fixed = Check(folder_.Path(), true);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_EQ(IdentityOf(folder_, kSortFileName), before);
  EXPECT_EQ(NamesIn(folder_.Path()), names);
  EXPECT_EQ(fixed.err,
            "verdant: bulbs2.dat: not mended, left as it was: cannot write the mended copy: "
            "Disk full\n");
  EXPECT_EQ(fixed.status, 1);
}

TEST_F(FixFolderTest, AFileReplacedMeanwhileIsLeftToItsNewContent) {
  folder_.Write(kSortFileName, SortLines(3, "\n"));
  // The callback runs in the middle of the mend, after the original was opened. Renaming another
  // file over the name gives it a new inode, which is how the mend can tell that its result
  // belongs to content no longer there.
  const MendOutcome outcome = MendDataFile(SortPath(), kSortForms, [&] {
    folder_.Write("replacement", SortLines(2, "\n"));
    fs::rename(folder_.Path() / "replacement", SortPath());
  });
  EXPECT_EQ(outcome.status, MendOutcome::Status::kFailed);
  EXPECT_EQ(outcome.failure, "it was replaced by another file while it was mended");
  EXPECT_EQ(folder_.Read(kSortFileName), SortLines(2, "\n"));
  // Neither a backup nor a half-made copy may be left. The replacement has lone line feeds too,
  // yet it must stay as it is.
  EXPECT_EQ(NamesIn(folder_.Path()),
            (std::set<std::string>{std::string(kSortFileName), std::string(kCulturalFileName)}));
}

// Waits until another open file waits for a flock on the inode: the kernel
// lists a waiter in /proc/locks with "->".
bool AppenderWaitsForTheLock(ino_t inode) {
  // The colon before and the blank after make the match cover the whole inode number: without
  // them, 123 would also match 41235. In /proc/locks the inode is the last part of the
  // device:inode field.
  const std::string inode_field = ":" + std::to_string(inode) + " ";
  // The wait is bounded, so an appender that does not queue for the lock makes the test fail after
  // 20 seconds instead of hanging.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    // Opened anew in each round, because the listing shows the locks as they are when it is read.
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      if (line.find("->") != std::string::npos && line.find("FLOCK") != std::string::npos &&
          line.find(inode_field) != std::string::npos) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The appender opened the file before the mend and writes its line while
// the mend holds the lock: once the lock is let go, the line must go to the
// mended file under the name, not to the original, which is the backup now.
// This holds only if the appender looks again, under its lock, whether its
// descriptor is still the file of that name.
TEST_F(FixFolderTest, ALineAppendedWhileTheMendHoldsTheLockIsInTheMendedFile) {
  const std::string original = SortLines(3, "\n");
  folder_.Write(kSortFileName, original);
  struct stat status {};
  // The inode is read before the mend, while the name still leads to the original file. That is
  // the file the appender has open and whose lock it will wait for.
  ASSERT_EQ(::stat(SortPath().c_str(), &status), 0);
  DataFiles appender(folder_.Path());
  appender.OpenForAppending(kSortFileName);
  const SortRecord added{"Shade", 4, "Added", "Edging", "PERENNIAL"};
  std::optional<std::string> append_failure;
  std::thread appending;
  bool waited = false;
  const MendOutcome outcome = MendDataFile(SortPath(), kSortForms, [&] {
    appending = std::thread([&] {
      // An exception that leaves a thread's function ends the whole program, so the failure is
      // kept as text and compared after the join.
      try {
        appender.AppendSortRecord(added);
        appender.CloseDataFile();
      } catch (const FatalError& failure) {
        append_failure = failure.Message();
      }
    });
    // Returns to the mend only when the appender is seen waiting. Without this the append could
    // come wholly before or after the critical stretch, and the test would pass without having
    // tried it.
    waited = AppenderWaitsForTheLock(status.st_ino);
  });
  // Joined before the assertion below, which returns from the test when it fails: destroying a
  // thread that is still joinable would end the program. The join also makes it sound to read
  // append_failure here.
  appending.join();
  ASSERT_TRUE(waited);
  EXPECT_EQ(append_failure, std::nullopt);
  EXPECT_EQ(outcome.status, MendOutcome::Status::kMended);
  EXPECT_EQ(folder_.Read(kSortFileName),
            kThreeLines + "\"Shade\",4,\"Added\",\"Edging\",\"PERENNIAL\"\r\n");
  // The backup must equal the original without the added line. If the appender had gone on writing
  // to its old descriptor, the line would be here and missing from the mended file.
  EXPECT_EQ(folder_.Read("bulbs2.dat.bak"), original);
}

}  // namespace
}  // namespace verdant
